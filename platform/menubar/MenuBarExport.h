#pragma once

// The menu-bar interface is one shared library in the server's process, so
// that the server and every plug-in agree on one MenuExtra type.
#define TOVANA_MENUBAR_EXPORT __attribute__((visibility("default")))
