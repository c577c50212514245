#include "widgets/RightImageButton.h"

#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

RightImageButton::RightImageButton(const ui::Rect &frame)
    : ui::Button(Type::Custom, frame)
{
}

QFont RightImageButton::titleFont() const
{
    if (!m_titleFont)
        m_titleFont = ui::Font::systemFont(DefaultTitleFontSize);
    return *m_titleFont;
}

ui::Size RightImageButton::titleSize() const
{
    ui::TextMeasureOptions options;
    options.usesLineFragmentOrigin = true;
    options.usesFontLeading = true;
    options.truncatesLastVisibleLine = true;
    return ui::TextMeasure::size(currentTitle(), titleFont(), frame().size, options);
}

ui::Rect RightImageButton::titleRectForContentRect(const ui::Rect &contentRect) const
{
    const ui::Size title = titleSize();
    const ui::Size image = currentImage().size();
    return ui::Rect((contentRect.width() - image.width - title.width) / 2,
                    (contentRect.height() - title.height) / 2, title.width, title.height);
}

ui::Rect RightImageButton::imageRectForContentRect(const ui::Rect &contentRect) const
{
    if (m_titleImgSpace <= 0)
        m_titleImgSpace = DefaultTitleImgSpace;
    const ui::Size title = titleSize();
    const ui::Size image = currentImage().size();
    return ui::Rect(title.width + (contentRect.width() - image.width - title.width) / 2 + m_titleImgSpace,
                    (contentRect.height() - image.height) / 2, image.width, image.height);
}
