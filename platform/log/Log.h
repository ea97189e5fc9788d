#pragma once

#include <QLoggingCategory>
#include <QString>

// The debug level of the deliverable this code is linked into: 0 writes no
// debug lines, anything else writes them (a few lines ask for more than 1).
// Each deliverable has its own copy, because the static libraries are linked
// into each one separately and plug-ins keep their symbols to themselves.
extern int myDebug;

// Each folder of the suite logs in a category of its own, named
// "tovana.<folder>" ("tovana.settings", "tovana.shared", "tovana.menuclock",
// "tovana.menubar.server"). A folder with one source that logs defines it
// there; one with several declares it in its <Folder>Log.h and defines it in
// one of them:
//
//   Q_DECLARE_LOGGING_CATEGORY(lcSound)         // sound/SoundLog.h
//   Q_LOGGING_CATEGORY(lcSound, "tovana.sound")  // sound/Sound.cpp
//   tovana::logLine(lcSound(), u"..."_s);
//
// Whatever the category, the same rule decides what is written: plain lines
// and warnings always, debug lines only by myDebug.
namespace tovana {

// A plain log line, written whatever the debug level.
void logLine(const QLoggingCategory& category, const QString& line);

// A debug line, written only when myDebug is above minimumLevel - 1
// (so debugLine(c, text) needs myDebug != 0, debugLine(c, text, 2) needs myDebug >= 2).
void debugLine(const QLoggingCategory& category, const QString& line, int minimumLevel = 1);

inline bool debugEnabled(int minimumLevel = 1)
{
    return minimumLevel <= 1 ? myDebug != 0 : myDebug >= minimumLevel;
}

} // namespace tovana
