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

#include "plist/PropertyList.h"
#include "settings/SettingsDomain.h"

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

// Prints a value as the XML the domain file holds, without the document frame.
void printValue(QTextStream& out, const QVariant& value)
{
    const auto xml = tovana::PropertyList::toXml(value);
    if (!xml) {
        out << "<unprintable: " << xml.error() << ">\n";
        return;
    }
    QStringList lines = QString::fromUtf8(*xml).split(u'\n');
    // Drop the declaration, the DOCTYPE and the <plist> wrapper.
    lines.removeIf([](const QString& l) {
        return l.startsWith(u"<?xml"_s) || l.startsWith(u"<!DOCTYPE"_s) || l.startsWith(u"<plist"_s)
            || l == u"</plist>"_s || l.isEmpty();
    });
    out << lines.join(u'\n') << '\n';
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
    SettingsDomain& domain = SettingsDomain::named(domainName);

    if (verb == u"path"_s) {
        out << domain.filePath() << '\n';
        return 0;
    }
    if (verb == u"read"_s) {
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
    const tovana::Status status = domain.synchronise();
    if (!status) {
        QTextStream(stderr) << "Could not save " << domainName << ": " << status.error() << "\n";
        return 1;
    }
    return 0;
}
