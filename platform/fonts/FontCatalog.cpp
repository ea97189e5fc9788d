#include "fonts/FontCatalog.h"

#include <QByteArray>
#include <QRawFont>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tovana {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

QString stringOf(const FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

int intOf(const FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

// Installed faces whose object equals value (fontconfig compares listing
// strings without regard to case). Listing, unlike matching, never adds
// substitutes.
FontSet listFaces(std::initializer_list<std::pair<const char*, QString>> match)
{
    if (!FcInit())
        return {};
    Pattern pattern(FcPatternCreate());
    for (const auto& [object, value] : match)
        FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(value.toUtf8().constData()));
    ObjectSet objects(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr));
    return FontSet(FcFontList(nullptr, pattern.get(), objects.get()));
}

bool hasValue(const FcPattern* pattern, const char* object, const QString& wanted)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
        if (value && QString::fromUtf8(reinterpret_cast<const char*>(value)).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

FontCatalog::Face faceOf(const FcPattern* pattern)
{
    FontCatalog::Face face{stringOf(pattern, FC_FAMILY), stringOf(pattern, FC_STYLE), stringOf(pattern, FC_POSTSCRIPT_NAME)};
    // OpenType weights are the CSS hundreds that Qt's weights follow.
    face.weight = std::clamp(FcWeightToOpenType(intOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR)), 1, 1000);
    switch (intOf(pattern, FC_SLANT, FC_SLANT_ROMAN)) {
    case FC_SLANT_ITALIC:
        face.style = QFont::StyleItalic;
        break;
    case FC_SLANT_OBLIQUE:
        face.style = QFont::StyleOblique;
        break;
    default:
        break;
    }
    return face;
}

} // namespace

std::optional<FontCatalog::Face> FontCatalog::find(const QString& name)
{
    if (name.trimmed().isEmpty())
        return std::nullopt;

    if (const FontSet byPostScript = listFaces({{FC_POSTSCRIPT_NAME, name}})) {
        for (int i = 0; i < byPostScript->nfont; ++i) {
            // Checked again here: what fontconfig treats as equal is its
            // business, what the suite calls the same name is ours.
            if (hasValue(byPostScript->fonts[i], FC_POSTSCRIPT_NAME, name))
                return faceOf(byPostScript->fonts[i]);
        }
    }

    const FontSet byFamily = listFaces({{FC_FAMILY, name}});
    if (!byFamily)
        return std::nullopt;
    const FcPattern* best = nullptr;
    int bestScore = 0;
    for (int i = 0; i < byFamily->nfont; ++i) {
        const FcPattern* face = byFamily->fonts[i];
        if (!hasValue(face, FC_FAMILY, name))
            continue;
        // Upright first, then normal width (a family often lists its
        // condensed faces under its own name too), then normal weight.
        const int score = (intOf(face, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN ? 100000 : 0)
            + std::abs(intOf(face, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL) * 1000
            + std::abs(intOf(face, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR);
        if (!best || score < bestScore) {
            best = face;
            bestScore = score;
        }
    }
    if (!best)
        return std::nullopt;
    return faceOf(best);
}

std::optional<QFont> FontCatalog::font(const QString& name, double pointSize)
{
    const std::optional<Face> face = find(name);
    if (!face)
        return std::nullopt;
    QFont f(face->family);
    // The style name picks the exact face; weight and slant only describe it.
    f.setWeight(QFont::Weight(face->weight));
    f.setStyle(face->style);
    if (!face->styleName.isEmpty())
        f.setStyleName(face->styleName);
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    return f;
}

QString FontCatalog::postScriptName(const QFont& font)
{
    // The raw font is what Qt resolved the request to, after its own
    // substitution, so the name stored is the name of what the user saw.
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid()) {
        if (const FontSet faces = listFaces({{FC_FAMILY, raw.familyName()}, {FC_STYLE, raw.styleName()}})) {
            for (int i = 0; i < faces->nfont; ++i) {
                const QString postScript = stringOf(faces->fonts[i], FC_POSTSCRIPT_NAME);
                if (!postScript.isEmpty())
                    return postScript;
            }
        }
    }
    return font.family();
}

} // namespace tovana
