#pragma once

#include <QVariant>
#include <QVariantList>

#include <optional>

// How a downloaded list joins the local one: one option tag per file. The
// locations file takes 20 to 26, the stock portfolio 10 to 12, every other
// file 20.
//
//   10, 20  the remote list as it is
//   11      the local entries, then every remote entry
//   12      the remote entries whose "checked" is true
//   21      the remote locations shown among the floating clocks (slot 11)
//   22      the remote locations shown in the menu (slot 10)
//   23      the remote locations with slot 10 or 11 set
//   24-26   the local entries, then the remote ones of 21, 22 or 23
//
// Only the property-list boolean true counts as set (a number 1 does not).
// Entries are taken whole, in order, and nothing is de-duplicated; an entry
// that cannot be tested (a location of fewer than 12 slots, a stock that is
// no dictionary) is not taken by a filter, and kept when it is a local
// entry of an appending option.
namespace MergeRules {

// Whether the option builds on the local entries (11, 24, 25, 26).
bool startsFromLocal(int tag);
// Whether the option is one of the above.
bool isKnown(int tag);
// The property-list boolean true.
bool isSet(const QVariant& value);
// Whether a remote entry passes the option's test (10, 11 and 20 take all).
bool takes(int tag, const QVariant& entry);

// What a merge gives.
struct Outcome {
    enum class Kind {
        Write,         // list is what the local file becomes
        NoRemoteList,  // the option needs the remote list, and there is none
        UnknownOption, // nothing is written: the local file stays as it is
    };
    Kind kind = Kind::Write;
    QVariantList list;
};

// remote is the downloaded file read as a list (nothing when it did not
// read as one); local the entries the appending options start from.
Outcome merge(int tag, const std::optional<QVariantList>& remote, const QVariantList& local);

// The entries of a locations list the option takes: every one for 20, those
// that pass the flag test for 21 to 26, all of them for any other tag.
qsizetype countLocation(const QVariantList& list, int tag);

} // namespace MergeRules
