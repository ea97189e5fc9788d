#pragma once

#include "sound/SoundLog.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <optional>
#include <utility>

namespace tovana {

// A helper program (the sound player, the speech engine) found once: a path
// names it as it is, a bare name is looked for on PATH. The first question
// logs `missing` (with the program's name for %1) when it is not there.
class HelperProgram {
public:
    HelperProgram(QString program, QString missing) : m_program(std::move(program)), m_missing(std::move(missing)) {}

    // The program to start; empty when it is not installed.
    const QString& resolved()
    {
        if (!m_resolved) {
            m_resolved = m_program.contains(u'/') ? (QFileInfo(m_program).isExecutable() ? m_program : QString())
                                                  : QStandardPaths::findExecutable(m_program);
            if (m_resolved->isEmpty())
                logLine(lcSound(), m_missing.arg(m_program));
        }
        return *m_resolved;
    }

private:
    QString m_program;
    QString m_missing;
    std::optional<QString> m_resolved;
};

} // namespace tovana
