#pragma once

#include "AlarmPresentation.h"
#include "TovanaWarningsServices.h"

#include "bundle/Bundle.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class AlarmSoundRepeater;

// What the alarm window does with each due alarm, without the window: it
// speaks it, writes its header and message into the window's text (several
// alarms pile up in one text, in the order they came), opens its document or
// web address and plays its sound. The window shows the text as runs of plain
// text with their own font and colours; nothing in a title or a message is
// ever read as markup.
//
// The flags, the sound and its repeats belong to the latest alarm; the text
// keeps every alarm since launch or since the last clear.
//
// The services must outlive the engine. Main thread only.
class WarnmeEngine : public QObject {
    Q_OBJECT

public:
    enum class Font {
        Header,  // the bold system font at 14 points
        Message, // the user's standard font at 12 points
        Plain,   // the text view's own font (error lines)
    };
    // A stretch of the text. Colours that are not valid leave the view's own.
    struct Run {
        QString text;
        Font font = Font::Plain;
        QColor foreground;
        QColor background;
        friend bool operator==(const Run&, const Run&) = default;
    };

    // strings is the bundle whose "Localizable" table holds the window's
    // texts (this application's own).
    WarnmeEngine(const TovanaWarningsServices& services, tovana::Bundle strings, QObject* parent = nullptr);
    ~WarnmeEngine() override;

    // Presents one alarm: userInfo is the record of "Tovana-WarnmeFired", or
    // anything else for an alarm without one (see AlarmPresentation).
    void newWarnme(const QVariant& userInfo);

    // Writes a header for now: the date and time, then the title (the given
    // one, else the "TimerTitle" setting). append adds it at the end of the
    // text; otherwise it replaces the whole text. A title used becomes the
    // window's title.
    void dateMessage(bool append, const std::optional<QString>& title);
    // Appends the text, else the "TimerMessages" setting; nothing when there
    // is neither.
    void updateMessage(const std::optional<QString>& text);
    // Appends a line break and format (one "%@", filled with path), and logs it.
    void AddErrorStringToMessageWindow(const QString& path, const QString& format);
    // Opens path as the latest alarm asks (nothing unless it opens something).
    void openApp(const std::optional<QString>& path);
    // Empties the text.
    void clearAllMsg();

    // Stops the sound and its repeats.
    void stopSound();

    const QList<Run>& runs() const { return m_runs; }
    QString plainText() const;
    // The latest title used, empty before the first.
    QString windowTitle() const { return m_windowTitle; }
    AlarmSoundRepeater& sound() { return *m_sound; }

    // Localised text of the window for an English key: the key itself when
    // the table has none.
    QString localized(const QString& key) const;

signals:
    // Runs added at the end of the text.
    void textAppended(const QList<WarnmeEngine::Run>& runs);
    // The whole text was replaced (emptied by a clear).
    void textReplaced(const QList<WarnmeEngine::Run>& runs);
    void titleChanged(const QString& title);
    // The latest alarm shows its text: the window comes up and to the front.
    void showRequested();

private:
    void append(const QList<Run>& runs);

    TovanaWarningsServices m_services;
    tovana::Bundle m_strings;
    AlarmPresentation m_current;
    QList<Run> m_runs;
    QString m_windowTitle;
    AlarmSoundRepeater* m_sound; // child
};
