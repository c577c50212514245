#include "ui/text/TextMeasure.h"

#include "ui/text/TextFrame.h"

#include <cmath>

namespace ui {

namespace {

double extent(double side)
{
    return (side <= 0 || !std::isfinite(side) || side > TextMeasure::Unlimited) ? TextMeasure::Unlimited : side;
}

} // namespace

Rect TextMeasure::layoutRect(const Size &within)
{
    return {0, 0, extent(within.width), extent(within.height)};
}

Size TextMeasure::size(const QString &text, const QFont &font, const Size &within, const TextMeasureOptions &options)
{
    return size(AttributedString(text, {.font = font}), within, options);
}

Size TextMeasure::size(const AttributedString &text, const Size &within, const TextMeasureOptions &options)
{
    if (text.isEmpty())
        return {};
    TextFrameOptions frameOptions;
    frameOptions.maximumLines = options.usesLineFragmentOrigin ? options.numberOfLines : 1;
    frameOptions.lineBreakMode = options.lineBreakMode;
    frameOptions.truncatesLastVisibleLine = options.truncatesLastVisibleLine;
    frameOptions.includesFontLeading = options.usesFontLeading;
    frameOptions.firstLineAlwaysFits = true;
    frameOptions.singleLine = !options.usesLineFragmentOrigin;
    const Rect area = options.usesLineFragmentOrigin ? layoutRect(within) : layoutRect({});
    return TextFrame(text, area, frameOptions).usedSize();
}

} // namespace ui
