/*
 * Builds the screen-effects submenu and carries out its commands. Each command item gets a tag and
 * a connection to choose(), which picks the action by that tag; a module's item also carries the
 * module name as its data. Starting a module may first lead to a question, and then the engine
 * starts only from the callback that receives the answer. Starting failures are written to the log
 * and not reported to the caller.
 */
#include "ScreenEffectsMenuSection.h"

#include "MenuClockLog.h"
#include "ClockSuiteSettings.h"

#include "TovanaPrefs.h"

#include "bundle/Bundle.h"
#include "desktop/DesktopServices.h"
#include "dialogs/QuestionPanel.h"
#include "machine/MachineInfo.h"
#include "machine/ProcessSignals.h"
#include "menubar/MenuItemTag.h"
#include "settings/SettingsDomain.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>

using namespace Qt::StringLiterals;
using MenuClockLog::logLine;

namespace {

const QString warningShownKey = u"WarningEffectOnce"_s;
// The text is also its own key in the strings table, so a changed word here needs the same change
// in the table's keys.
const QString warningText =
    u"If you choose a CPU intensive screen saver (such as Abstract, Cosmos, Forest, and/or Beach) be aware that this "
    u"may use up processor speed. Faster Macs with Quartz Extreme can handle the load but older Macs may find it too "
    u"demanding."_s;

QString escapedForMenu(QString text)
{
    // Qt takes a single "&" in an item's text as the mark of a shortcut letter; "A&B" has to be
    // given as "A&&B" to show as written.
    return text.replace(u'&', u"&&"_s);
}

} // namespace

ScreenEffectsMenuSection::ScreenEffectsMenuSection(const tovana::Bundle& bundle, QString enginePath,
                                                   QList<ScreenEffectFolder> folders, const Services& services,
                                                   QObject* parent)
    : QObject(parent), m_bundle(bundle), m_enginePath(std::move(enginePath)), m_folders(std::move(folders)),
      m_services(services)
{
}

QString ScreenEffectsMenuSection::engineName()
{
    // Stopping finds the engine by this name, while starting uses the path given to the
    // constructor, so the two have to agree.
    return u"ScreenSaverEngine"_s;
}

QString ScreenEffectsMenuSection::title(const QString& key, const QString& fallback) const
{
    return m_bundle.localizedString(key, fallback, SuiteSettings::stringsTable);
}

bool ScreenEffectsMenuSection::warningNeeded(bool shownOnce, std::optional<qint64> memoryBytes,
                                             std::optional<double> speedMHz)
{
    // A reading that is unavailable never asks for the warning. Exactly 256 MB still counts as
    // little, while exactly 500 MHz does not count as slow. On a machine below either limit the
    // warning comes at every start, not just the first.
    const bool littleMemory = memoryBytes && *memoryBytes <= qint64(256) * 1024 * 1024;
    const bool slowProcessor = speedMHz && *speedMHz < 500;
    return !shownOnce || littleMemory || slowProcessor;
}

QAction* ScreenEffectsMenuSection::build(QMenu* menu, int tag)
{
    if (!menu)
        return nullptr;
    const QString topTitle = title(u"Desktop Screen Effects"_s, u"Desktop Screen Effects"_s);
    // The menu owns the item from here on, but the item is not among the menu's actions until it
    // is inserted at the end.
    auto* top = new QAction(topTitle, menu);
    tovana::setMenuTag(top, tag);
    auto* submenu = new QMenu(topTitle, menu);
    top->setMenu(submenu);

    const QString startTitle = title(u"Start as Desktop"_s, u"Start"_s);
    QAction* start = submenu->addAction(startTitle);
    tovana::setMenuTag(start, startItemTag);
    // With the section as context, the connection ends when either the section or the item is
    // destroyed, so the captured pointers are valid whenever the handler runs.
    connect(start, &QAction::triggered, this, [this, start] { choose(start); });
    auto* modules = new QMenu(startTitle, submenu);
    // The modules are read while the menu is built; one installed later appears only after the
    // next build.
    for (const QString& name : ScreenEffectModules::list(m_folders)) {
        QAction* module = modules->addAction(escapedForMenu(name));
        // The visible text may have doubled ampersands, so the plain name is kept apart for
        // starting the program.
        module->setData(name);
        tovana::setMenuTag(module, moduleItemTag);
        connect(module, &QAction::triggered, this, [this, module] { choose(module); });
    }
    start->setMenu(modules);

    for (const auto& [key, itemTag] : {std::pair{u"Stop"_s, stopItemTag},
                                       std::pair{u"Screen Effect Preferences"_s, preferencesItemTag}}) {
        QAction* item = submenu->addAction(title(key, key));
        tovana::setMenuTag(item, itemTag);
        connect(item, &QAction::triggered, this, [this, item] { choose(item); });
    }

    // The submenu goes right after the calendar item or, without one, after the fixed item.
    QAction* anchor = tovana::itemWithTag(menu, calendarItemTag);
    if (!anchor)
        anchor = tovana::itemWithTag(menu, fixedItemTag);
    const QList<QAction*> items = menu->actions();
    // An anchor at index 3 puts the submenu before the item now at 4. Without an anchor it comes
    // first, and after an anchor in last place the null below makes insertAction() append.
    const qsizetype at = anchor ? items.indexOf(anchor) + 1 : 0;
    menu->insertAction(at < items.size() ? items.at(at) : nullptr, top);
    return top;
}

void ScreenEffectsMenuSection::choose(const QAction* item)
{
    const int tag = tovana::menuTag(item);
    switch (tag) {
    // No module is named here, so the choice is left to the engine.
    case startItemTag: startEngine(ScreenEffectModules::engineArguments(std::nullopt), u"the current module"_s); break;
    case stopItemTag: m_services.processes.terminateAll(engineName()); break;
    case preferencesItemTag: openPreferences(); break;
    case moduleItemTag: startModule(item->data().toString()); break;
    default: logLine(u"Bad id %1"_s.arg(tag)); break;
    }
}

void ScreenEffectsMenuSection::startModule(const QString& name)
{
    tovana::SettingsDomain& suite = tovana::SettingsDomain::named(appTovanaPrefs);
    // A missing setting counts as not yet shown.
    const bool shownOnce = suite.boolean(warningShownKey).value_or(false);
    if (!warningNeeded(shownOnce, m_services.machine.physicalMemory(), m_services.machine.processorSpeed())) {
        startEngine(ScreenEffectModules::engineArguments(name), name);
        return;
    }
    // Recorded before the question is asked, so an answer of Cancel also uses up the first-time
    // warning.
    suite.setValue(warningShownKey, true);
    // A failed save is only logged and the question is still asked.
    if (const tovana::Status saved = suite.synchronise(); !saved)
        logLine(u"WarningEffectOnce was not saved: %1"_s.arg(saved.error()));
    // The name is copied into the callback because the caller's string may be gone when the answer
    // comes. Any answer but Yes starts nothing.
    m_services.questions.ask(name, title(warningText, warningText), title(u"Continue"_s, u"Continue"_s),
                             title(u"Cancel"_s, u"Cancel"_s), this, [this, name](tovana::QuestionPanel::Answer answer) {
                                 if (answer == tovana::QuestionPanel::Answer::Yes)
                                     startEngine(ScreenEffectModules::engineArguments(name), name);
                             });
}

// `what` serves the log line only; the engine sees nothing but the arguments.
void ScreenEffectsMenuSection::startEngine(const QStringList& arguments, const QString& what)
{
    if (const tovana::Status started = m_services.desktop.startProgram(m_enginePath, arguments); !started)
        logLine(u"the screen effect %1 was not started: %2"_s.arg(what, started.error()));
}

void ScreenEffectsMenuSection::openPreferences()
{
    // The first program found is the only one tried: if it fails to start, the second is not
    // attempted.
    for (const QString& program : {u"xscreensaver-settings"_s, u"xscreensaver-demo"_s}) {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            continue;
        if (const tovana::Status opened = m_services.desktop.startProgram(path, {}); !opened)
            logLine(u"the screen-saver settings were not opened: %1"_s.arg(opened.error()));
        return;
    }
    // Reached only when neither program is on the search path.
    logLine(u"no screen-saver settings program is installed (xscreensaver-settings)"_s);
}
