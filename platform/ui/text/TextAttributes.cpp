#include "ui/text/TextAttributes.h"

namespace ui {

bool TextAttributes::isEmpty() const
{
    return *this == TextAttributes();
}

void TextAttributes::merge(const TextAttributes &other)
{
    if (other.font)
        font = other.font;
    if (other.foregroundColor)
        foregroundColor = other.foregroundColor;
    if (other.backgroundColor)
        backgroundColor = other.backgroundColor;
    if (other.paragraphStyle)
        paragraphStyle = other.paragraphStyle;
    if (other.kern)
        kern = other.kern;
    if (other.underline)
        underline = other.underline;
    if (other.strikethrough)
        strikethrough = other.strikethrough;
    if (other.link)
        link = other.link;
    if (other.attachment)
        attachment = other.attachment;
}

void TextAttributes::remove(TextAttribute key)
{
    switch (key) {
    case TextAttribute::Font: font.reset(); break;
    case TextAttribute::ForegroundColor: foregroundColor.reset(); break;
    case TextAttribute::BackgroundColor: backgroundColor.reset(); break;
    case TextAttribute::ParagraphStyle: paragraphStyle.reset(); break;
    case TextAttribute::Kern: kern.reset(); break;
    case TextAttribute::Underline: underline.reset(); break;
    case TextAttribute::Strikethrough: strikethrough.reset(); break;
    case TextAttribute::Link: link.reset(); break;
    case TextAttribute::Attachment: attachment.reset(); break;
    }
}

} // namespace ui
