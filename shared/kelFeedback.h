#pragma once

#include <QString>
#include <QUrl>

namespace tovana {
class Clock;
class DesktopServices;
} // namespace tovana

// The feedback e-mail: a "mailto:" address whose subject and body tell the
// product, its version, the system, the media framework (Qt here, since
// Qt's multimedia is what plays the suite's sounds) and the local time zone,
// handed to the user's mail program.
class kelFeedback {
public:
    // What the mail reports.
    struct Facts {
        QString product;          // "Tovana 2"
        QString version;          // the bundle's short version, "2.1"
        QString system;           // "Debian GNU/Linux 12"
        QString mediaVersion;     // Qt's version, "6.4.2"
        QString zoneName;         // "America/New_York"
        QString zoneAbbreviation; // "EST"
        int zoneOffsetSeconds = 0; // east of Greenwich, daylight saving included
    };

    // The support address the mail goes to when the settings name none.
    static QString defaultSupportAddress();
    // The setting "SupportEmailAddress" of the suite domain (a text, read
    // when the mail is composed), or defaultSupportAddress() when the setting
    // is absent, empty or not a text.
    static QString supportAddress();

    // The facts of this machine at the clock's now: the system's name and
    // version from /etc/os-release (through QSysInfo), Qt's run-time version
    // and the clock's system time zone.
    static Facts currentFacts(const QString& product, const QString& version, const tovana::Clock& clock);

    // The subject (one line: line ends become blanks) and the body (lines
    // end with "\n"), unescaped.
    static QString subject(const Facts& facts);
    static QString body(const Facts& facts);

    // "mailto:<to>?subject=...&body=...": both texts in UTF-8, every byte
    // other than letters, digits and "-._~" percent-encoded, and line ends
    // sent as CR LF, as mail addresses want them. Invalid when to is not a
    // plausible mail address.
    static QUrl address(const Facts& facts, const QString& to);

    // Composes the mail for version of product, to the support address of
    // the settings (supportAddress()), and hands it to the desktop; an
    // address the desktop refuses logs "Bad feedback URL: <address>".
    static void kelSendFeedBackViaMail(const QString& version, const QString& product, const tovana::Clock& clock,
                                       tovana::DesktopServices& desktop);
    // The same to the address to.
    static void kelSendFeedBackViaMail(const QString& version, const QString& product, const tovana::Clock& clock,
                                       tovana::DesktopServices& desktop, const QString& to);
};
