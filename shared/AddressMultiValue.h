#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A contact's multi-valued property (its addresses, phone numbers): values
// in order, each under a label such as "home" or "work". Labels need not be
// unique. A plain value type.
class AddressMultiValue {
public:
    struct Entry {
        QString label;
        QVariant value;
    };

    AddressMultiValue() = default;
    AddressMultiValue(std::initializer_list<Entry> entries) : m_entries(entries) {}

    void append(const QString& label, const QVariant& value) { m_entries.append({label, value}); }
    qsizetype count() const { return m_entries.size(); }
    QString labelAt(qsizetype index) const { return m_entries.at(index).label; }
    QVariant valueAt(qsizetype index) const { return m_entries.at(index).value; }

private:
    QList<Entry> m_entries;
};
