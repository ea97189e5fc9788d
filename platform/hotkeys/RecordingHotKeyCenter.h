#pragma once

#include "hotkeys/HotKeyCenter.h"

#include <QHash>
#include <QList>
#include <QPointer>

namespace tovana {

// Hot keys for tests: registrations are kept by name and pressed by the test.
class RecordingHotKeyCenter final : public HotKeyCenter {
public:
    struct Registration {
        KeyCombination combination;
        QPointer<QObject> context;
        bool hadContext = false;
        Action action;
    };

    Status registerHotKey(const QString& name, KeyCombination combination, QObject* context, Action action) override
    {
        m_calls.append(name);
        if (m_refused.contains(combination)) {
            m_registrations.remove(name);
            return Status::failure(QStringLiteral("the combination is held by another program"));
        }
        m_registrations.insert(name, {combination, context, context != nullptr, std::move(action)});
        return {};
    }
    void unregisterHotKey(const QString& name) override { m_registrations.remove(name); }

    // Every registerHotKey() call by name, in order, refused ones included.
    const QStringList& calls() const { return m_calls; }
    const QHash<QString, Registration>& registrations() const { return m_registrations; }
    bool isRegistered(const QString& name) const { return m_registrations.contains(name); }
    // Presses the combination registered under name; false when none is.
    bool press(const QString& name)
    {
        const auto found = m_registrations.constFind(name);
        if (found == m_registrations.constEnd() || (found->hadContext && !found->context))
            return false;
        Action action = found->action;
        action();
        return true;
    }
    // Later registrations of combination fail, as if another program held it.
    void refuse(KeyCombination combination) { m_refused.append(combination); }

private:
    QHash<QString, Registration> m_registrations;
    QStringList m_calls;
    QList<KeyCombination> m_refused;
};

} // namespace tovana
