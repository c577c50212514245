/*
 * Puts text and line spacing into one attributed string, so a call replaces the label's whole
 * content and its paragraph style together.
 */
#include "herodb/SpacedText.h"

#include "ui/text/AttributedString.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"

namespace herodbtext {

void setSpacedText(ui::Label *label, const QString &text, double lineSpacing)
{
    if (!label)
        return;
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = lineSpacing;
    paragraph.lineBreakMode = ui::LineBreakMode::CharWrap;
    label->setAttributedText(ui::AttributedString(text, ui::TextAttributes{.paragraphStyle = paragraph}));
}

} // namespace herodbtext
