/*
 * Fills part of a menu from what the clipboard program reports: an item to launch or download it,
 * or submenus of its clips and clip sets. update() asks for the program's state and, if it runs in
 * the background, then for its contents; both answers arrive in callbacks, and updated() follows
 * once the exchange ends. m_request stands for the exchange under way and keeps update() from
 * starting a second one. Each entry carries a tag that packs kind and index, which choose()
 * unpacks to call the program.
 */
#include "ClipboardMenuSection.h"

#include "MenuClockLog.h"
#include "ClockSuiteSettings.h"

#include "bundle/Bundle.h"
#include "clipboardmanager/ClipboardApplication.h"
#include "desktop/DesktopServices.h"
#include "menubar/MenuItemTag.h"

#include <QAction>
#include <QMenu>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;
using MenuClockLog::debugLine;
using MenuClockLog::logLine;

namespace {

constexpr qsizetype longestTitle = 32;
const char* const launchItemName = "clipboardApplicationItem";

QString escapedForMenu(QString text)
{
    // QMenu takes a single ampersand as a shortcut mark, so "R&D" must be passed as "R&&D" to show
    // as typed.
    return text.replace(u'&', u"&&"_s);
}

// Puts item one past the "Warn me in" item, or at the top without one.
void insertBelowWarnMeIn(QMenu* menu, QAction* item)
{
    const QList<QAction*> items = menu->actions();
    QAction* anchor = tovana::itemWithTag(menu, ClipboardMenuSection::warnMeInItemTag);
    const qsizetype at = anchor ? items.indexOf(anchor) + 1 : 0;
    // When the anchor is the last item there is none to insert before, and a null position
    // appends.
    menu->insertAction(at < items.size() ? items.at(at) : nullptr, item);
}

QAction* launchItem(const QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        if (item->objectName() == QLatin1StringView(launchItemName))
            return item;
    }
    return nullptr;
}

} // namespace

ClipboardMenuSection::ClipboardMenuSection(const tovana::Bundle& bundle, tovana::ClipboardApplication& peer,
                                           tovana::DesktopServices& desktop, QObject* parent)
    : QObject(parent), m_bundle(bundle), m_peer(peer), m_desktop(desktop)
{
}

QString ClipboardMenuSection::title(const QString& key) const
{
    // This is plain text replacement, not a printf format, so other percent signs in a translation
    // stay as they are.
    return m_bundle.localizedString(key, u"string"_s, SuiteSettings::stringsTable).replace(u"%@"_s, m_peer.name());
}

QString ClipboardMenuSection::clipTitle(const QString& text)
{
    QString flat = text;
    for (QChar& c : flat) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    if (flat.size() > longestTitle) {
        // The last boundary between characters (as a reader sees them) at
        // or before the limit.
        QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, flat);
        // The limit counts UTF-16 units. A flag emoji of four units at 30 to 33 has position 32
        // inside it, so the cut moves back to 30.
        boundaries.setPosition(longestTitle);
        if (!boundaries.isAtBoundary())
            boundaries.toPreviousBoundary();
        flat.truncate(std::max<qsizetype>(boundaries.position(), 0));
    }
    // Escaping comes after the cut; done earlier, doubled ampersands would use up the limit and a
    // pair could be split.
    return escapedForMenu(flat);
}

void ClipboardMenuSection::update(QMenu* menu, bool enabled)
{
    if (!menu)
        return;
    if (!enabled) {
        delete m_request; // an answer still coming is not shown
        remove(menu);
        return;
    }
    // The call is dropped, not queued, and emits nothing itself; updated() comes from the exchange
    // already running.
    if (m_request)
        return;
    debugLine(u"UpdateSnipvault info..."_s);
    build(menu);
}

void ClipboardMenuSection::build(QMenu* menu)
{
    auto* request = new QObject(this);
    m_request = request;
    // The menu may be destroyed before an answer comes, so the callbacks hold a guarded pointer
    // and test it before use.
    QPointer<QMenu> target(menu);
    m_peer.state(request, [this, request, target](tovana::ClipboardApplication::State state) {
        using State = tovana::ClipboardApplication::State;
        // With the program frontmost the menu stays as it is. Like every other way out of the
        // exchange, this one deletes request and emits updated(), so that a later update() can ask
        // again.
        if (!target || state == State::Frontmost) {
            delete request;
            emit updated();
            return;
        }
        if (state != State::InBackground) {
            showLaunchItem(target, state == State::NotRunning);
            delete request;
            emit updated();
            return;
        }
        m_peer.contents(request, [this, request, target](const auto& contents) {
            delete request;
            if (!contents)
                logLine(u"SendSnipvaultMenuRequestEvent err=%1"_s.arg(u"no answer from %1"_s.arg(m_peer.name())));
            else if (target)
                showContents(target, contents->clips.mid(0, 100), contents->clipSets.mid(0, 100));
            emit updated();
        });
    });
}

void ClipboardMenuSection::showLaunchItem(QMenu* menu, bool installed)
{
    const QString shown = escapedForMenu(title(installed ? u"launchsnipvault"_s : u"downloadsnipvault"_s));
    // An item that already shows this text is kept, so repeated updates do not add copies.
    if (QAction* existing = launchItem(menu); existing && existing->text() == shown)
        return;
    auto* item = new QAction(shown, menu);
    item->setObjectName(QLatin1StringView(launchItemName));
    tovana::setMenuTag(item, launchItemTag);
    if (installed) {
        QPointer<QMenu> target(menu);
        connect(item, &QAction::triggered, this, [this, target] { choose(target, launchItemTag); });
    } else {
        item->setData(m_peer.productPage());
        connect(item, &QAction::triggered, this, [this, item] {
            if (const tovana::Status opened = m_desktop.openAddress(item->data().toUrl()); !opened)
                logLine(u"the page of %1 was not opened: %2"_s.arg(m_peer.name(), opened.error()));
        });
    }
    insertBelowWarnMeIn(menu, item);
}

void ClipboardMenuSection::showContents(QMenu* menu, const QStringList& clips, const QStringList& clipSets)
{
    // Each new holder goes directly below the same anchor and pushes the earlier ones down, so a
    // first fill reads cut, copy, paste, clip sets from the top.
    fillSubmenu(menu, ClipSet << 16, clipSets, 99, title(u"clipsets"_s), clipSetsItemTag);
    fillSubmenu(menu, Paste << 16, clips, 99, title(u"paste"_s), pasteItemTag);
    fillSubmenu(menu, Copy << 16, clips, 10, title(u"copy"_s), copyItemTag);
    fillSubmenu(menu, Cut << 16, clips, 10, title(u"cut"_s), cutItemTag);
}

QMenu* ClipboardMenuSection::fillSubmenu(QMenu* menu, int kindBase, const QStringList& texts, int maximum,
                                         const QString& submenuTitle, int tag)
{
    if (submenuTitle.isEmpty())
        return nullptr;
    QMenu* submenu = nullptr;
    // An existing submenu is emptied and refilled rather than replaced, which keeps its place in
    // the menu.
    if (QAction* item = tovana::itemWithTag(menu, tag); item && item->menu()) {
        submenu = item->menu();
        const QList<QAction*> entries = submenu->actions();
        for (QAction* entry : entries) {
            submenu->removeAction(entry);
            entry->deleteLater();
        }
        item->setEnabled(true);
        logLine(u"Update Snipvault Submenu %1"_s.arg(submenuTitle));
    } else {
        submenu = new QMenu(escapedForMenu(submenuTitle), menu);
        auto* holder = new QAction(escapedForMenu(submenuTitle), menu);
        tovana::setMenuTag(holder, tag);
        holder->setMenu(submenu);
        insertBelowWarnMeIn(menu, holder);
    }
    QPointer<QMenu> target(menu);
    const auto addEntry = [&](const QString& text, int entryTag) {
        QAction* entry = submenu->addAction(text);
        tovana::setMenuTag(entry, entryTag);
        connect(entry, &QAction::triggered, this, [this, target, entryTag] { choose(target, entryTag); });
    };
    // After the loop, added is also the index of the extra entry: 3 with three clips, 10 with
    // twelve clips and a maximum of 10.
    int added = 0;
    for (; added < texts.size() && added < maximum; ++added)
        addEntry(clipTitle(texts.at(added)), kindBase + added);
    // The Cut and Copy submenus end with an entry for a new clip.
    if (maximum == 10)
        addEntry(escapedForMenu(submenuTitle), kindBase + added);
    return submenu;
}

void ClipboardMenuSection::choose(QMenu* menu, int tag)
{
    logLine(u"menuSelectedSnipvault %1"_s.arg(tag, 0, 16));
    // A tag of (Paste << 16) + 5 gives kind Paste and index 5. Submenus hold at most 99 listed
    // entries, so the index fits the low byte.
    const int kind = tag >> 16;
    const int index = tag & 0xFF;
    switch (kind) {
    case Launch: m_peer.launch(); break;
    case Cut: m_peer.cut(index); break;
    case Copy: m_peer.copy(index); break;
    case Paste: m_peer.paste(index); break;
    case ClipSet: m_peer.chooseClipSet(index); break;
    case CutFirst: m_peer.cut(0); break;
    case CopyFirst: m_peer.copy(0); break;
    default: break;
    }
    // The launch item gives way to what the started program shows.
    if (tag < 0x10000 && menu) {
        // Unlike update(), build() does not check for a running exchange, so the old one is ended
        // first.
        delete m_request;
        remove(menu);
        build(menu);
    }
}

void ClipboardMenuSection::remove(QMenu* menu)
{
    if (!menu)
        return;
    debugLine(u"RemoveSnipvaultMenu"_s);
    // removeAction() must come before the next search: deleteLater() leaves the item alive for
    // now, and the loop would find it again forever. Deletion is deferred because choose() can get
    // here from this item's own triggered signal.
    while (QAction* item = launchItem(menu)) {
        menu->removeAction(item);
        item->deleteLater();
    }
    for (const int tag : {pasteItemTag, copyItemTag, cutItemTag, clipSetsItemTag}) {
        if (QAction* item = tovana::itemWithTag(menu, tag)) {
            menu->removeAction(item);
            // An action does not own its submenu, which would otherwise live on as a child of the
            // menu.
            if (item->menu())
                item->menu()->deleteLater();
            item->deleteLater();
        }
    }
}
