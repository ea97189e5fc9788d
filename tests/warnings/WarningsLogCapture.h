#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the lines of the alarm window's log ("tovana.warnings") and of the
// suite's general one ("tovana") for its lifetime, and keeps every message
// off the console meanwhile. One at a time.
class WarningsLogCapture {
public:
    WarningsLogCapture() : m_previous(qInstallMessageHandler(&WarningsLogCapture::handle)) { s_current = this; }
    ~WarningsLogCapture()
    {
        s_current = nullptr;
        qInstallMessageHandler(m_previous);
    }
    WarningsLogCapture(const WarningsLogCapture&) = delete;
    WarningsLogCapture& operator=(const WarningsLogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& line) const { return m_lines.contains(line); }
    bool containsPart(const QString& part) const
    {
        for (const QString& line : m_lines)
            if (line.contains(part))
                return true;
        return false;
    }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (!s_current || !context.category)
            return;
        if (qstrcmp(context.category, "tovana.warnings") == 0 || qstrcmp(context.category, "tovana") == 0)
            s_current->m_lines << message;
    }

    static inline WarningsLogCapture* s_current = nullptr;
    QtMessageHandler m_previous;
    QStringList m_lines;
};
