/*
 * Answers lookup, store and clear from a plain list of key and password pairs. Each call wraps its
 * work in a lambda that answer() queues, so neither the list nor a handler is touched before the
 * caller has returned. Calls run in the order they were made, so a lookup made after a store finds
 * what it stored.
 */
#pragma once

#include "secrets/SecretProvider.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace tovana {

// A keyring in memory for tests; an unavailable one fails every call, as
// where no secret service runs.
class FakeSecretProvider final : public QObject, public SecretProvider {
public:
    explicit FakeSecretProvider(bool available = true) : m_available(available) {}

    void lookup(const SecretKey& key, QObject* context, Found done) override
    {
        answer(context, [this, key, done] {
            if (!m_available)
                return done(Status::failure(QStringLiteral("no secret service")), std::nullopt);
            for (const auto& [stored, password] : m_passwords)
                if (stored == key)
                    return done({}, password);
            done({}, std::nullopt);
        });
    }
    void store(const SecretKey& key, const QString&, const QString& password, QObject* context, Done done) override
    {
        answer(context, [this, key, password, done] {
            if (!m_available)
                return done(Status::failure(QStringLiteral("no secret service")));
            // Removing first keeps one entry per key; a password stored again moves to the end of
            // the list.
            m_passwords.removeIf([&](const auto& entry) { return entry.first == key; });
            m_passwords.append({key, password});
            done({});
        });
    }
    void clear(const SecretKey& key, QObject* context, Done done) override
    {
        answer(context, [this, key, done] {
            if (!m_available)
                return done(Status::failure(QStringLiteral("no secret service")));
            m_passwords.removeIf([&](const auto& entry) { return entry.first == key; });
            done({});
        });
    }

    // Read when a queued answer runs, so a change also reaches calls already waiting.
    void setAvailable(bool available) { m_available = available; }
    const QList<std::pair<SecretKey, QString>>& passwords() const { return m_passwords; }

private:
    template <typename Answer>
    void answer(QObject* context, Answer answer)
    {
        QPointer<QObject> guard(context);
        // Queued on the provider itself, so calls still waiting are dropped when it is destroyed.
        // A null context leaves the guard empty, and then nothing runs.
        QMetaObject::invokeMethod(
            this, [guard, answer = std::move(answer)] { if (guard) answer(); }, Qt::QueuedConnection);
    }

    bool m_available;
    QList<std::pair<SecretKey, QString>> m_passwords;
};

} // namespace tovana
