/*
 * Turns each due alarm into coloured text runs, speech, an opened target and sound, and reports
 * changes by signals that a window can follow. newWarnme() reads the alarm into m_current first,
 * since openApp() consults it later, then speaks, writes, opens and plays in that order. Text goes
 * into m_runs through append(), except when dateMessage() replaces it or clearAllMsg() empties it;
 * the signal follows the change, so a slot calling runs() sees the new text. Formats, colours and
 * fallback texts are read from the settings at each use rather than kept.
 */
#include "WarnmeEngine.h"

#include "AlarmOpening.h"
#include "AlarmSoundRepeater.h"
#include "WarningsLog.h"
#include "WarnmeHeader.h"
#include "WarnmeSettings.h"

#include "AlarmRecord.h"

#include "desktop/DesktopServices.h"
#include "settings/SettingsDomain.h"
#include "sound/SpeechService.h"
#include "text/FormatText.h"
#include "time/Clock.h"
#include "workspace/WorkspaceServices.h"

#include <QDir>
#include <QLocale>

using namespace Qt::StringLiterals;
using warnings::logLine;

namespace {

const QString stringsTable = u"Localizable"_s;

} // namespace

// Copying services copies its references, not the services themselves. The repeater is a child, so
// QObject deletes it with the engine.
WarnmeEngine::WarnmeEngine(const TovanaWarningsServices& services, tovana::Bundle strings, QObject* parent)
    : QObject(parent), m_services(services), m_strings(std::move(strings)),
      m_sound(new AlarmSoundRepeater(services.sound, services.clock, this))
{
}

WarnmeEngine::~WarnmeEngine() = default;

QString WarnmeEngine::localized(const QString& key) const
{
    return m_strings.localizedString(key, {}, stringsTable);
}

QString WarnmeEngine::plainText() const
{
    QString text;
    for (const Run& run : m_runs)
        text += run.text;
    return text;
}

void WarnmeEngine::newWarnme(const QVariant& userInfo)
{
    // Whatever the main application stored last: the header formats, the
    // colours, and the settings of an alarm without a record.
    if (const tovana::Status synced = m_services.settings.synchronise(); !synced)
        logLine(u"The alarm settings were not re-read: %1"_s.arg(synced.error()));
    m_current = AlarmPresentation::read(userInfo, m_services.settings);

    if (m_current.speakAlarm)
        m_services.speech.speak(m_current.spokenText());

    if (m_current.isSet) {
        dateMessage(true, m_current.title);
        updateMessage(m_current.message);
        const QDateTime now = m_services.clock.now();
        if (m_current.missedWhileSleeping(now)) {
            const QTimeZone zone = m_services.clock.systemTimeZone();
            const QString fired = WarnmeHeader::defaultDateText(m_current.fireDate, zone);
            logLine(u"in the past - %1"_s.arg(fired));
            const QString line = tovana::fillFormat(localized(u"\n(while sleeping alarm missed at %@) \n"_s), {fired});
            const WarnmeColours colours = WarnmeColours::read(m_services.settings);
            append({{line, Font::Message, colours.text, colours.textBackground}});
        }
        // Emitted after the writing, so the window comes up with the header, the message and any
        // missed-alarm line already in the text.
        emit showRequested();
    }

    if (m_current.isOpenSet)
        openApp(m_current.openPath);

    // The else branch matters when alarms follow each other: without it the previous alarm's
    // repeats could go on under one that has no sound.
    if (!m_current.soundPath.isEmpty())
        m_sound->playSound(m_current.soundPath, m_current.cntSound);
    else
        m_sound->dropRepeats();
}

void WarnmeEngine::dateMessage(bool appendIt, const std::optional<QString>& title)
{
    const tovana::SettingsDomain& settings = m_services.settings;
    const QString dateFormat =
        WarnmeSettings::text(settings, u"CustomDate"_s).value_or(WarnmeHeader::defaultDateFormat);
    const QString timeFormat =
        WarnmeSettings::text(settings, u"CustomTime"_s).value_or(WarnmeHeader::defaultTimeFormat);
    std::optional<QString> used = title;
    if (!used)
        used = WarnmeSettings::text(settings, AlarmKey::TimerTitle);
    // The setting stands in only for a missing title. A given but empty title is not replaced by
    // it: it ends up as none, so the header has no ": " part and the window keeps its former
    // title.
    if (used && used->isEmpty())
        used.reset();
    const WarnmeHeader::Text header = WarnmeHeader::make(m_services.clock.now(), m_services.clock.systemTimeZone(),
                                                         dateFormat, timeFormat, used, QLocale());
    if (used) {
        m_windowTitle = *used;
        emit titleChanged(m_windowTitle);
    }

    // The leading line break keeps a white background, the date and time
    // their own colour, and the rest the header's.
    const WarnmeColours colours = WarnmeColours::read(settings);
    const QString full = header.text();
    // dateEnd splits the text. With the date line "\nFri 07:30" and the title "Tea", dateEnd is
    // 10, and the runs are the line break, the 9 characters "Fri 07:30" and the rest, ": Tea\n".
    // The test below keeps out an empty run when the date line is only the line break.
    const qsizetype dateEnd = header.dateLine.size();
    QList<Run> runs;
    runs.append({full.left(1), Font::Header, colours.header, QColor(Qt::white)});
    if (dateEnd > 1)
        runs.append({full.mid(1, dateEnd - 1), Font::Header, colours.time, colours.headerBackground});
    runs.append({full.mid(dateEnd), Font::Header, colours.header, colours.headerBackground});

    if (appendIt) {
        append(runs);
        return;
    }
    m_runs = runs;
    emit textReplaced(m_runs);
}

void WarnmeEngine::updateMessage(const std::optional<QString>& text)
{
    const std::optional<QString> message =
        text ? text : WarnmeSettings::text(m_services.settings, AlarmKey::TimerMessages);
    // As with titles, a given but empty text does not fall back to the setting; nothing is
    // appended and no signal goes out.
    if (!message || message->isEmpty())
        return;
    const WarnmeColours colours = WarnmeColours::read(m_services.settings);
    append({{*message, Font::Message, colours.text, colours.textBackground}});
}

void WarnmeEngine::AddErrorStringToMessageWindow(const QString& path, const QString& format)
{
    const QString error = tovana::fillFormat(format, {path});
    append({{u"\n"_s + error, Font::Plain, {}, {}}});
    logLine(error);
}

void WarnmeEngine::openApp(const std::optional<QString>& path)
{
    logLine(u"pathToFile = %1"_s.arg(path.value_or(u"(none)"_s)));
    if (!m_current.isOpenSet || !path || path->isEmpty())
        return;
    const AlarmOpening::Plan plan = AlarmOpening::plan(*path, QDir::homePath());
    switch (plan.way) {
    case AlarmOpening::Way::Nothing:
        return;
    case AlarmOpening::Way::WebAddress:
        // The window shows the path as the alarm gave it, while the service's own reason goes to
        // the debug log.
        if (const tovana::Status opened = m_services.desktop.openAddress(plan.address); !opened) {
            warnings::debugLine(opened.error());
            AddErrorStringToMessageWindow(*path, localized(AlarmOpening::errorOpeningURL));
        }
        break;
    case AlarmOpening::Way::RefusedAddress:
        logLine(u"Only http and https addresses are opened: %1"_s.arg(*path));
        AddErrorStringToMessageWindow(*path, localized(AlarmOpening::errorOpeningURL));
        break;
    case AlarmOpening::Way::Application:
        if (const tovana::Result<qint64> started = m_services.workspace.openApplication(plan.path); !started) {
            warnings::debugLine(started.error());
            AddErrorStringToMessageWindow(*path, localized(AlarmOpening::errorOpening));
        }
        break;
    case AlarmOpening::Way::FileOrFolder:
        if (const tovana::Status opened = m_services.desktop.open(plan.path); !opened) {
            warnings::debugLine(opened.error());
            AddErrorStringToMessageWindow(*path, localized(AlarmOpening::errorOpening));
        }
        break;
    case AlarmOpening::Way::BadPath:
        AddErrorStringToMessageWindow(*path, localized(AlarmOpening::errorOpening));
        break;
    }
    // Every way except Nothing ends here, even after a failure, so this line records an attempt,
    // not a success.
    logLine(u"opening: %1"_s.arg(*path));
}

void WarnmeEngine::clearAllMsg()
{
    // The window title, the current alarm and its sound stay as they are.
    m_runs.clear();
    emit textReplaced(m_runs);
}

void WarnmeEngine::stopSound()
{
    m_sound->stop();
}

void WarnmeEngine::append(const QList<Run>& runs)
{
    m_runs += runs;
    emit textAppended(runs);
}
