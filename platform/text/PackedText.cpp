/*
 * Prints and scans with the C library's varargs functions while a scope object holds the calling
 * thread in the C locale. The scope's destructor puts the previous locale back on return.
 */
#include "text/PackedText.h"

#include <QByteArray>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace tovana {
namespace {

// The C locale as a locale object, made once; uselocale() switches only the
// calling thread, so other threads keep their own numeric settings.
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

} // namespace

QString formatPacked(const char* format, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    // The first vsnprintf() uses up its argument list, so measuring runs on a copy and args stays
    // fresh for the real output.
    va_list probe;
    va_copy(probe, args);
    const int needed = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    QString out;
    if (needed > 0) {
        // The extra byte holds the terminating zero: "%d %d" with 3 and 12 needs 4 characters and
        // a buffer of 5.
        QByteArray buffer(needed + 1, Qt::Uninitialized);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        buffer.truncate(needed);
        out = QString::fromUtf8(buffer);
    }
    va_end(args);
    return out;
}

int scanPacked(const QString& text, const char* format, ...)
{
    const QByteArray bytes = text.toUtf8();
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    const int fields = std::vsscanf(bytes.constData(), format, args);
    va_end(args);
    // vsscanf() returns a negative EOF when the text ends before the first field.
    return fields < 0 ? 0 : fields;
}

} // namespace tovana
