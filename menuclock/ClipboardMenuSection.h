#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

namespace tovana {
class Bundle;
class ClipboardApplication;
class DesktopServices;
} // namespace tovana

// The clipboard manager's items of the clock menu, just below "Warn me in"
// (tag -98): while it runs in the background the submenus Cut (-92), Copy
// (-91), Paste (-90) and Clip Sets (-93) of its clips and clip sets; while
// it is installed but not running an item that starts it, and when it is
// not installed one that opens its product page (both tag 1). While its own
// window is in front nothing changes.
//
// Entries are tagged kind << 16 | position (kinds: 1 cut, 2 copy, 3 paste,
// 4 clip set); choosing one sends the command to the clipboard manager. The
// peer is asked asynchronously: the items change when it answers, and a
// peer that does not answer leaves the entries as they were. No widget of
// its own; main thread only.
class ClipboardMenuSection final : public QObject {
    Q_OBJECT

public:
    static constexpr int cutItemTag = -92;
    static constexpr int copyItemTag = -91;
    static constexpr int pasteItemTag = -90;
    static constexpr int clipSetsItemTag = -93;
    static constexpr int warnMeInItemTag = -98;
    static constexpr int launchItemTag = 1;
    enum Kind { Launch = 0, Cut = 1, Copy = 2, Paste = 3, ClipSet = 4, CutFirst = 0x11, CopyFirst = 0x12 };

    ClipboardMenuSection(const tovana::Bundle& bundle, tovana::ClipboardApplication& peer,
                         tovana::DesktopServices& desktop, QObject* parent);

    // With enabled, asks the peer and builds or refreshes the items of menu;
    // without, removes them and asks nothing. A request still unanswered is
    // not asked again.
    void update(QMenu* menu, bool enabled);
    // Takes every clipboard item out of menu.
    void remove(QMenu* menu);
    // An entry or the launch item was chosen.
    void choose(QMenu* menu, int tag);

    // A clip's or clip set's title: line breaks as blanks, at most 32
    // characters (never half of one: a surrogate pair or a character with its
    // marks stays whole), "&" shown as itself.
    static QString clipTitle(const QString& text);

signals:
    // The peer's answer has been shown (or found to change nothing).
    void updated();

private:
    void build(QMenu* menu);
    void showContents(QMenu* menu, const QStringList& clips, const QStringList& clipSets);
    void showLaunchItem(QMenu* menu, bool installed);
    QMenu* fillSubmenu(QMenu* menu, int kindBase, const QStringList& texts, int maximum, const QString& title,
                       int tag);
    QString title(const QString& key) const;

    const tovana::Bundle& m_bundle;
    tovana::ClipboardApplication& m_peer;
    tovana::DesktopServices& m_desktop;
    QPointer<QObject> m_request; // lives while a request is unanswered
};
