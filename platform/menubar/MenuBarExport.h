#pragma once

// The menu-bar interface is one shared library in the server's process, so
// that the server and every plug-in agree on one MenuExtra type. The build
// hides everything else (-fvisibility=hidden); only what carries this mark is
// seen by the server and the plug-ins.
#define TOVANA_MENUBAR_EXPORT __attribute__((visibility("default")))
