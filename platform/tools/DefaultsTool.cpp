// tovana-defaults: look at and change the suite's settings domains by hand.
//
//   tovana-defaults read [domain [key]]
//   tovana-defaults write domain key [-string|-int|-float|-bool] value
//   tovana-defaults delete domain key
//   tovana-defaults path [domain]
//
// The domain defaults to the suite's, "com.norvane.Tovana2". Writes go
// through the same merge-under-lock as every deliverable's, so running this
// beside the suite loses none of its keys.
//
// Exit status: 0 on success; 1 when the domain file cannot be read (it is
// damaged, not a regular file, or not readable), a key does not exist or a
// change cannot be saved; 2 for bad arguments.

#include "paths/Paths.h"
#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"
#include "settings/SettingsStore.h"
#include "time/SystemClock.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;
using tovana::SettingsDomain;

namespace {

const QString suiteDomain = u"com.norvane.Tovana2"_s;

int usage()
{
    QTextStream(stderr) << "usage: tovana-defaults read [domain [key]]\n"
                           "       tovana-defaults write domain key [-string|-int|-float|-bool] value\n"
                           "       tovana-defaults delete domain key\n"
                           "       tovana-defaults path [domain]\n";
    return 2;
}

// Prints a value as the XML the domain file holds, without the document
// frame, byte for byte as written there (blank lines inside texts included).
void printValue(QTextStream& out, const QVariant& value)
{
    const auto xml = tovana::PropertyList::toXml(value);
    if (!xml) {
        out << "<unprintable: " << xml.error() << ">\n";
        return;
    }
    // The frame is the writer's own: a fixed head ending in the <plist> line,
    // and "</plist>\n" at the end; no value's text can come before the head.
    static const QByteArray openTag = "<plist version=\"1.0\">\n";
    static const QByteArray closeTag = "</plist>\n";
    const qsizetype bodyStart = xml->indexOf(openTag) + openTag.size();
    const qsizetype bodyEnd = xml->endsWith(closeTag) ? xml->size() - closeTag.size() : xml->size();
    out << QString::fromUtf8(xml->mid(bodyStart, bodyEnd - bodyStart));
}

int cannotRead(const QString& domainName, const QString& problem)
{
    QTextStream(stderr) << "tovana-defaults: cannot read the domain " << domainName << ": " << problem << "\n";
    return 1;
}

std::optional<QVariant> parseTyped(const QString& type, const QString& text)
{
    bool ok = true;
    if (type == u"-string"_s)
        return QVariant(text);
    if (type == u"-int"_s) {
        const qlonglong v = text.toLongLong(&ok);
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    if (type == u"-float"_s) {
        const double v = text.toDouble(&ok); // QString::toDouble is locale-independent
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    if (type == u"-bool"_s) {
        const QString t = text.toLower();
        if (t == u"true"_s || t == u"yes"_s || t == u"1"_s)
            return QVariant(true);
        if (t == u"false"_s || t == u"no"_s || t == u"0"_s)
            return QVariant(false);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (args.isEmpty())
        return usage();
    const QString verb = args.takeFirst();
    const QString domainName = args.isEmpty() ? suiteDomain : args.takeFirst();
    tovana::SettingsStore settings(tovana::Paths::userPreferences(), tovana::SystemClock::system());
    SettingsDomain& domain = settings.domain(domainName);

    if (verb == u"path"_s) {
        out << domain.filePath() << '\n';
        return 0;
    }
    if (verb == u"read"_s) {
        // An empty dictionary or a missing key would be a lie about a file
        // that is there but could not be read.
        if (const std::optional<QString> problem = domain.fileProblem())
            return cannotRead(domainName, *problem);
        if (args.isEmpty()) {
            printValue(out, domain.dictionaryRepresentation());
            return 0;
        }
        const auto value = domain.value(args.first());
        if (!value) {
            QTextStream(stderr) << "The key " << args.first() << " does not exist in " << domainName << "\n";
            return 1;
        }
        printValue(out, *value);
        return 0;
    }
    if (verb == u"write"_s && (args.size() == 2 || args.size() == 3)) {
        const QString key = args.takeFirst();
        const QString type = args.size() == 2 ? args.takeFirst() : u"-string"_s;
        const auto value = parseTyped(type, args.first());
        if (!value) {
            QTextStream(stderr) << "Cannot read " << args.first() << " as " << type.mid(1) << "\n";
            return 2;
        }
        domain.setValue(key, *value);
    } else if (verb == u"delete"_s && args.size() == 1) {
        domain.remove(args.first());
    } else {
        return usage();
    }
    // A tool has no window to keep answering: it may wait for the lock.
    const tovana::Status status = domain.synchroniseBlocking();
    if (!status) {
        QTextStream(stderr) << "Could not save " << domainName << ": " << status.error() << "\n";
        return 1;
    }
    return 0;
}
