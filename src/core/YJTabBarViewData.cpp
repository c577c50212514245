#include "core/YJTabBarViewData.h"

#include "ui/text/Font.h"

YJTabBarViewData::YJTabBarViewData()
    : textFont(ui::Font::systemFont(TextFontSize))
{
}
