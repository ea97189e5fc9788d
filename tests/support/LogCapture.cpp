/*
 * Replaces Qt's global message handler and keeps the text of the suite's messages. The handler is
 * a static function with no object of its own, so it finds the capture through s_current.
 */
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

namespace {

// "tovana" and every category below it ("tovana.notify", "tovana.menubar.client").
bool isSuiteCategory(const char* category)
{
    if (!category || qstrncmp(category, "tovana", 6) != 0)
        return false;
    // The character after the prefix decides: "tovana" and "tovana.menubar" match, "tovanax" does
    // not.
    return category[6] == '\0' || category[6] == '.';
}

} // namespace

void LogCapture::handle(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (s_current && isSuiteCategory(context.category))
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
