#pragma once

#include <QString>

class TypeaheadTableView;

// What a TypeaheadTableView's delegate does with the text typed into it so
// far: finds the row it names (SortingDelegate selects the first row of the
// sort column that the text does not sort after). A table without one
// drops what is typed.
class TypeaheadDelegate {
public:
    virtual ~TypeaheadDelegate() = default;

    virtual void typeAheadString(const QString& typed, TypeaheadTableView& table) = 0;

protected:
    TypeaheadDelegate() = default;
    TypeaheadDelegate(const TypeaheadDelegate&) = default;
    TypeaheadDelegate& operator=(const TypeaheadDelegate&) = default;
};
