#pragma once

#include "ToDoServices.h"

#include <QObject>

#include <memory>

namespace tovana {
class VCardFolderAddressBook;
class WorkspaceServices;
} // namespace tovana

// The real services of one to-do extra, made by the plug-in factory
// (VeskMenu::create), which makes it a child of the extra so that what is
// the extra's own (its workspace services, its address book) goes with it:
// the server's own settings domain, the suite domain of the process's
// store, and the process's clock, alerts, panels, keyboard, notifications,
// desktop, sound, clipboard, printing and default applications. Main thread
// only.
class VeskMenuSystemServices final : public QObject {
public:
    VeskMenuSystemServices();
    ~VeskMenuSystemServices() override;

    ToDoServices& services() { return *m_services; }

private:
    std::unique_ptr<tovana::WorkspaceServices> m_workspace;
    std::unique_ptr<tovana::VCardFolderAddressBook> m_addressBook;
    std::unique_ptr<ToDoServices> m_services;
};
