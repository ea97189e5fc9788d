#pragma once

#include <QString>
#include <QVariantList>

namespace tovana {

// Fills in a message format that may come from a strings table or another
// outside source, so it is never handed to printf: "%d" and "%i" take the
// next number among the arguments, "%@" the next text (any argument that is
// not a number), "%%" is a percent sign. Numbers and texts keep their own
// order, so a translation may put the text before the number ("%@ %d").
// Any other "%" sequence, and a directive with no argument of its kind left,
// stays as written, and extra arguments are ignored, so a translated text
// with too few or too many directives still reads sensibly.
QString fillFormat(const QString& format, const QVariantList& arguments);

} // namespace tovana
