#include "FontSetting.h"

#include "text/PackedText.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>

namespace {

int weightOnOldScale(int qtWeight)
{
    // Index = nearest hundred - 1, from Thin (100) to Black (900).
    static constexpr int scale[] = {1, 2, 3, 5, 6, 8, 9, 10, 12};
    const int hundred = std::clamp((qtWeight + 50) / 100, 1, 9);
    return scale[hundred - 1];
}

} // namespace

QString FontSetting::traitsText() const
{
    return tovana::formatPacked("Size: %3.3f Trait:%d Weight:%d", static_cast<double>(pointSize), traitMask, weight);
}

FontSetting FontSetting::fromTraitsText(const QString& text)
{
    FontSetting s;
    s.weight = 0;
    tovana::scanPacked(text, "Size: %f Trait:%d Weight:%d", &s.pointSize, &s.traitMask, &s.weight);
    return s;
}

FontSetting FontSetting::fromFont(const QFont& font)
{
    // QFontInfo answers for a font set by pixel size too, and for what was
    // matched rather than what was asked for. Bold as QFont::bold() has it
    // (above Medium); QFontInfo::bold() would count Medium as bold.
    const QFontInfo info(font);
    FontSetting s;
    s.pointSize = static_cast<float>(font.pointSizeF() > 0 ? font.pointSizeF() : info.pointSizeF());
    s.traitMask = (info.italic() ? ItalicTrait : 0) | (info.weight() > QFont::Medium ? BoldTrait : 0);
    s.weight = weightOnOldScale(info.weight());
    return s;
}
