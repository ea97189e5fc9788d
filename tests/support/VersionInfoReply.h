#pragma once

#include <QByteArray>

namespace tovana::test {

// A version-information reply as the maker's server sends it: an XML
// property list whose root dictionary holds entries
// ("<key>productVersion</key><string>2.1</string>\n"), declared in encoding.
inline QByteArray versionInfoReply(const QByteArray& entries, const QByteArray& encoding = "UTF-8")
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding
         + "\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
         + entries + "</dict>\n</plist>\n";
}

} // namespace tovana::test
