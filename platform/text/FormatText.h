#pragma once

#include <QString>
#include <QVariantList>

namespace tovana {

// Fills in a message format that may come from a strings table or another
// outside source, so it is never handed to printf: "%d" and "%i" take the
// next argument as a whole number, "%@" takes it as text, "%%" is a percent
// sign. Any other "%" sequence, and a directive with no argument left, stays
// as written, and extra arguments are ignored, so a translated text with too
// few or too many directives still reads sensibly.
QString fillFormat(const QString& format, const QVariantList& arguments);

} // namespace tovana
