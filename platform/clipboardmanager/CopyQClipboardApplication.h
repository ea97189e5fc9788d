#pragma once

#include "clipboardmanager/ClipboardApplication.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>

namespace tovana {

// CopyQ as the clock menu's clipboard manager: its tabs are the clip sets and
// the items of one tab the clips. Every request is one run of its
// command-line client (`copyq eval <script> <arguments>...`), started with an
// argument list, never through a shell, and read when it ends; a client that
// has not ended after `timeLimit` is killed and counts as no answer. The
// scripts are fixed texts of this class; names and positions reach them only
// as arguments.
//
// What CopyQ cannot do: cut the selection of the window in front (cut() only
// logs), or put a copied selection at a chosen position (copy() copies the
// selection, which CopyQ keeps as its newest clip of the clipboard tab).
class CopyQClipboardApplication final : public QObject, public ClipboardApplication {
public:
    // program: the client, a name found on PATH or a path.
    explicit CopyQClipboardApplication(QObject* parent, QString program = QStringLiteral("copyq"),
                                       std::chrono::milliseconds timeLimit = std::chrono::seconds(6));
    ~CopyQClipboardApplication() override;

    QString name() const override { return QStringLiteral("CopyQ"); }
    QUrl productPage() const override;

    void state(QObject* context, StateDone done) override;
    void contents(QObject* context, ContentsDone done) override;
    void cut(int clip) override;
    void copy(int clip) override;
    void paste(int clip) override;
    void chooseClipSet(int clipSet) override;
    void launch() override;

    // A CopyQ tab name as it is shown: "&" marks a shortcut letter, "&&" is
    // one "&".
    static QString shownTabName(const QString& tabName);

private:
    using Finished = std::function<void(bool ok, const QByteArray& output)>;
    // Runs the client with "eval", script and arguments; finished runs with
    // ok when the client ended by itself with status 0.
    void run(const QString& script, const QStringList& arguments, QObject* context, Finished finished);
    QString resolvedProgram() const;

    QString m_program;
    std::chrono::milliseconds m_timeLimit;
    QStringList m_tabs;  // the tab names of the last contents answer, as CopyQ names them
    QString m_currentTab; // the tab whose clips are listed; empty: the first
    bool m_toldCut = false;
};

} // namespace tovana
