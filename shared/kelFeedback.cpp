/*
 * Builds a feedback mail as a mailto address and hands it to the desktop. currentFacts() takes one
 * snapshot of machine, Qt version and time zone, subject() and body() turn it into plain text, and
 * address() checks the recipient, encodes both texts and joins them. The functions share no state:
 * everything travels in the Facts value, and only the facts, the recipient setting and the final
 * hand-over touch the world outside.
 */
#include "kelFeedback.h"

#include "TovanaPrefs.h"

#include "calendar/TimeZones.h"
#include "desktop/DesktopServices.h"
#include "SharedLog.h"
#include "time/Clock.h"

#include <QDateTime>
#include <QSysInfo>
#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QString& text)
{
    // CR LF is reduced to LF first, since the second replacement would otherwise turn it into CR
    // CR LF. "a\r\nb\nc" thus becomes "a\r\nb\r\nc", and each line end is sent as %0D%0A.
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s);
    lines.replace(u'\n', u"\r\n"_s);
    return QUrl::toPercentEncoding(lines);
}

// A local part, "@" and a domain, with nothing that would start a query or
// a fragment of its own.
bool plausibleMailAddress(const QString& to)
{
    const qsizetype at = to.indexOf(u'@');
    // The first test covers both a missing "@" (-1) and an empty local part (0).
    if (at <= 0 || at != to.lastIndexOf(u'@') || at == to.size() - 1)
        return false;
    for (const QChar c : to) {
        if (c.isSpace() || c == u'?' || c == u'#' || c == u'&' || c == u'%' || c == u'/' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace

QString kelFeedback::defaultSupportAddress()
{
    return u"tovana-feedback@norvane.example"_s;
}

QString kelFeedback::supportAddress()
{
    const std::optional<QString> set = CopyAnnotateString(u"SupportEmailAddress"_s);
    return set && !set->isEmpty() ? *set : defaultSupportAddress();
}

kelFeedback::Facts kelFeedback::currentFacts(const QString& product, const QString& version,
                                             const tovana::Clock& clock)
{
    // Zone and instant are read once, so abbreviation and offset describe the same moment even
    // around a daylight saving change.
    const QTimeZone zone = clock.systemTimeZone();
    const QDateTime now = clock.now();
    Facts facts;
    facts.product = product;
    facts.version = version;
    facts.system = QSysInfo::prettyProductName();
    facts.mediaVersion = QString::fromLatin1(qVersion());
    facts.zoneName = QString::fromUtf8(zone.id());
    facts.zoneAbbreviation = tovana::TimeZones::abbreviation(zone, now);
    facts.zoneOffsetSeconds = tovana::TimeZones::offsetSeconds(zone, now);
    return facts;
}

QString kelFeedback::subject(const Facts& facts)
{
    // A subject is one header line: a line end in it would start headers of
    // its own in the mail program.
    QString line = u"%1 %2 Feedback"_s.arg(facts.product, facts.version);
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

QString kelFeedback::body(const Facts& facts)
{
    // asprintf is locale-free, so the offset always has a decimal point.
    const QString hours = QString::asprintf("%2.2f", facts.zoneOffsetSeconds / 3600.0);
    return u"I am using %1 with %2 %3.\n\nMy Local Time Zone: %4 [%5, GMT: %6]\nQt Version: %7\n\n"
           u"Feedback / Bug Report:\n\n"_s
        .arg(facts.system, facts.product, facts.version, facts.zoneName, facts.zoneAbbreviation, hours,
             facts.mediaVersion);
}

QUrl kelFeedback::address(const Facts& facts, const QString& to)
{
    if (!plausibleMailAddress(to))
        return {};
    // Each text is encoded before the separators are added, so an "&" in a product name becomes
    // %26 and cannot begin a field of its own.
    const QByteArray query = "subject=" + encoded(subject(facts)) + "&body=" + encoded(body(facts));
    QUrl url(u"mailto:"_s + to + u'?' + QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

void kelFeedback::kelSendFeedBackViaMail(const QString& version, const QString& product, const tovana::Clock& clock,
                                         tovana::DesktopServices& desktop)
{
    kelSendFeedBackViaMail(version, product, clock, desktop, supportAddress());
}

void kelFeedback::kelSendFeedBackViaMail(const QString& version, const QString& product, const tovana::Clock& clock,
                                         tovana::DesktopServices& desktop, const QString& to)
{
    const QUrl url = address(currentFacts(product, version, clock), to);
    const QString text = url.isValid() ? url.toString(QUrl::FullyEncoded) : to;
    tovana::debugLine(lcShared(), u"URL: %1"_s.arg(text));
    // An invalid address never reaches the desktop, as the first test ends the condition; the log
    // then shows the bare recipient.
    if (!url.isValid() || !desktop.openAddress(url))
        tovana::logLine(lcShared(), u"Bad feedback URL: %1"_s.arg(text));
}
