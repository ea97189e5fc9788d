#pragma once

#include <QString>

#include <optional>

namespace tovana {

// What a notification is about, and what an observer narrows its registration
// to. One of:
//  - nothing (the default);
//  - an object of this process, compared by address only and never
//    dereferenced, so the address of an object that is gone is still a safe
//    filter;
//  - a text, compared by value (the only kind that crosses to other
//    processes, and where "no object" and the empty text are different).
//
// A text converts implicitly so that post(name, u"1 2 3"_s) reads naturally;
// an address must be spelled NotificationObject(this), so that a character
// literal can never slip in as an address.
class NotificationObject {
public:
    NotificationObject() = default;
    NotificationObject(const QString& text) : m_kind(Kind::Text), m_text(text) {}
    // A null pointer gives "nothing".
    explicit NotificationObject(const void* identity)
        : m_kind(identity ? Kind::Identity : Kind::None), m_identity(identity) {}
    // No text gives "nothing".
    static NotificationObject fromText(const std::optional<QString>& text)
    {
        return text ? NotificationObject(*text) : NotificationObject();
    }

    bool isNone() const { return m_kind == Kind::None; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isIdentity() const { return m_kind == Kind::Identity; }

    // The text, or std::nullopt for nothing and for an address.
    std::optional<QString> text() const { return isText() ? std::optional<QString>(m_text) : std::nullopt; }
    // The address, or nullptr for nothing and for a text.
    const void* identity() const { return m_identity; }

    friend bool operator==(const NotificationObject& a, const NotificationObject& b)
    {
        return a.m_kind == b.m_kind && a.m_identity == b.m_identity && a.m_text == b.m_text;
    }

private:
    enum class Kind { None, Identity, Text };
    Kind m_kind = Kind::None;
    const void* m_identity = nullptr;
    QString m_text;
};

} // namespace tovana
