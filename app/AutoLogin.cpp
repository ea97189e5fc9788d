/*
 * Looks up the login item that starts a given program and has the source remove it.
 * RemoveAutoLogin() lists the items once and IsAutoLaunch() answers with an index into that same
 * list, so the index is meaningful only together with it.
 */
#include "AutoLogin.h"

#include "AppLog.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace AutoLogin {

qsizetype IsAutoLaunch(const QList<LoginItemSource::Item>& items, const QString& path, const Printer& print)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const LoginItemSource::Item& item = items.at(i);
        if (!item.readable) {
            // Counts from 1, while the message for a missing program counts from 0: the third item
            // is "#3" here and "2" there.
            print(u"\n element #%1 of %2 of tCFArrayRef is NULL."_s.arg(i + 1).arg(items.size()));
            continue;
        }
        if (!item.program) {
            print(u"\n 'path' key missing from tiledataCFDictionaryRef for element %1."_s.arg(i));
            print(u"\n %1"_s.arg(item.file));
            continue;
        }
        // The search goes on after a match, so matches at 1 and 4 give 4.
        if (item.program->compare(path, Qt::CaseSensitive) == 0)
            found = i;
    }
    return found;
}

int RemoveAutoLogin(LoginItemSource& source, const QString& applicationPath, const Printer& print)
{
    if (applicationPath.isEmpty()) {
        print(u"\n CFURLCopyFileSystemPath failed (appPathCFStringRef == NULL)."_s);
        return 0;
    }
    const tovana::Result<QList<LoginItemSource::Item>> items = source.items();
    if (!items) {
        tovana::debugLine(lcApp(), u"No login items to look at: %1"_s.arg(items.error()));
        return 0;
    }
    const qsizetype index = IsAutoLaunch(*items, applicationPath, print);
    // Finding no entry counts as success.
    if (index < 0)
        return 0;
    if (const tovana::Status removed = source.remove(items->at(index)); !removed) {
        tovana::logLine(lcApp(), u"The login item %1 stays: %2"_s.arg(items->at(index).file, removed.error()));
        print(u"\nCFPreferencesAppSynchronize failure.!"_s);
        return 1;
    }
    return 0;
}

void printToStandardOutput(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // The texts begin with a line break instead of ending in one, so a line-buffered output would
    // hold back the latest.
    std::fflush(stdout);
}

} // namespace AutoLogin
