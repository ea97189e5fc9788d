#include "LogCapture.h"

#include "log/Log.h"

namespace tovana::test {

LogCapture* LogCapture::s_current = nullptr;

LogCapture::LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handle))
{
    s_current = this;
}

LogCapture::~LogCapture()
{
    s_current = nullptr;
    qInstallMessageHandler(m_previous);
}

void LogCapture::handle(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // The suite's own categories: "tovana" and each folder's "tovana.<folder>".
    if (s_current && context.category
        && (qstrcmp(context.category, "tovana") == 0 || qstrncmp(context.category, "tovana.", 7) == 0))
        s_current->m_lines << message;
}

ScopedDebugLevel::ScopedDebugLevel(int level) : m_previous(myDebug)
{
    myDebug = level;
}

ScopedDebugLevel::~ScopedDebugLevel()
{
    myDebug = m_previous;
}

} // namespace tovana::test
