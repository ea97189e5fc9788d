#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The suite's editable lists of texts, kept as property-list arrays under
// the support folders: "WarnMeTimes" (the warn-me durations, each a whole
// number of seconds or "-" for a separator) and the warning titles.
//
// loadWarnMeTitles(listName, defaultPath) reads the first of
//   <user support folder>/<listName>.plist    (map("~/Library/Application Support"))
//   <machine list folder>/<listName>.plist    (the maker's "Tovana" folder)
//   defaultPath                               (the bundle's built-in copy)
// that is an array, and answers its entries as texts (a number entry as its
// decimal text; entries of other kinds are left out). A copy that is there
// but is no array is logged and passed over; when none reads the list is
// empty. Nothing is cached: every call reads again. Any one thread at a time.
QStringList loadWarnMeTitles(const QString& listName, const QString& defaultPath);

// The same copies in the same order, the entries as the array holds them
// (texts and numbers); nothing when none is an array.
std::optional<QVariantList> loadWarnMeList(const QString& listName, const QString& defaultPath);
