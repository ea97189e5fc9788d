#pragma once

#include "applications/FakeMimeDefaultApplication.h"
#include "clipboard/RecordingClipboard.h"
#include "contacts/RecordingAddressBook.h"
#include "print/RecordingPrintService.h"

// The services of the to-do window that the document and the requests do
// not use, for tests that make the whole ToDoServices.
struct ToDoExtraFakes {
    tovana::RecordingClipboard clipboard;
    tovana::RecordingPrintService print;
    tovana::RecordingAddressBook addressBook;
    tovana::FakeMimeDefaultApplication defaultApplications;
};
