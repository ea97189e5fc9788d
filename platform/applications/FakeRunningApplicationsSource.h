#pragma once

#include "applications/RunningApplicationsSource.h"

#include <QStringList>

#include <algorithm>

namespace tovana {

// Running applications for tests: the test launches, quits and activates
// them by hand, each announced at once; hide, show and activate requests are
// only recorded ("hide <identifier>", "show <identifier>", "activate
// <identifier>"), and refused when hiding is switched off, as on Wayland.
class FakeRunningApplicationsSource final : public RunningApplicationsSource {
public:
    explicit FakeRunningApplicationsSource(QObject* parent = nullptr) : RunningApplicationsSource(parent) {}

    void start() override
    {
        started = true;
        emit listed();
    }
    QList<LaunchedApplication> launchedApplications() const override { return running; }
    std::optional<LaunchedApplication> activeApplication() const override
    {
        for (const LaunchedApplication& app : running) {
            if (app.identifier == active)
                return app;
        }
        return std::nullopt;
    }
    bool canHideAndShow() const override { return hideAndShow; }
    Status hide(const QString& identifier) override { return record(u"hide ", identifier); }
    Status show(const QString& identifier) override { return record(u"show ", identifier); }
    Status activate(const QString& identifier) override { return record(u"activate ", identifier); }

    // Before start(): in the first list; after it: announced.
    void launch(const LaunchedApplication& application)
    {
        running << application;
        if (started)
            emit applicationLaunched(application);
    }
    void quit(const QString& identifier)
    {
        const auto found = std::find_if(running.begin(), running.end(),
                                        [&](const LaunchedApplication& a) { return a.identifier == identifier; });
        if (found == running.end())
            return;
        const LaunchedApplication gone = *found;
        running.erase(found);
        if (active == identifier)
            active.clear();
        emit applicationTerminated(gone);
    }
    // Empty: nothing is active.
    void setActive(const QString& identifier)
    {
        active = identifier;
        emit activeApplicationChanged();
    }

    QList<LaunchedApplication> running;
    QString active;
    bool hideAndShow = true;
    bool started = false;
    QStringList requests;

private:
    Status record(QStringView what, const QString& identifier)
    {
        if (!hideAndShow && !what.startsWith(u"activate"))
            return Status::failure(QStringLiteral("hiding and showing is not available here"));
        requests << what.toString() + identifier;
        return {};
    }
};

} // namespace tovana
