#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace tovana {
class Bundle;
}

// One settings file Tovana Sync copies: its titles and where it lives here.
struct SyncRow {
    QString titleFormat; // one "%d" for the number of entries
    QString plainTitle;  // where no count is known
    QString localPath;   // "~" expanded and links resolved; empty for a damaged row
    // The file's name in the remote folder: the last component of localPath.
    QString remoteName() const;
    // The title format with its "%d" filled in (the format comes from a
    // resource, so it is never handed to a printf-style formatter).
    QString titleWithCount(qint64 count) const;
};

// The sync list: the resource "SyncList.plist", an array whose row 0 is a
// header and whose later rows are arrays of at least four texts (title
// format, plain title, unused, local path). Row 1 is the locations file and
// row 2 the stock portfolio file; their position chooses their merge option.
// A row that is not such an array keeps its place (so the tags of the rows
// after it stay right) and names no file.
class SyncList {
public:
    SyncList() = default;
    explicit SyncList(const QVariantList& array);
    // The bundle's "SyncList.plist"; empty (logged) when it is missing or damaged.
    static SyncList fromBundle(const tovana::Bundle& bundle);

    // Rows 1 onwards; rows()[r - 1] is row r, whose checkboxes have the tag r - 1.
    const QList<SyncRow>& rows() const { return m_rows; }

    // Whether path names something that is there and is no folder.
    static bool isLocalFile(const QString& path);
    // Expands a leading "~" and resolves symbolic links.
    static QString resolve(const QString& path);

private:
    QList<SyncRow> m_rows;
};
