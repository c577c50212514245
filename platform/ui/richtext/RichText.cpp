#include "ui/richtext/RichText.h"

namespace ui {

RichText::RichText(AttributedString text, std::vector<RichTextParagraph> paragraphs, std::vector<RichTextBox> boxes,
                   std::vector<RichTextLink> links)
    : m_text(std::move(text)), m_paragraphs(std::move(paragraphs)), m_boxes(std::move(boxes)),
      m_links(std::move(links))
{
}

const RichTextLink *RichText::linkAt(int index) const
{
    for (const RichTextLink &link : m_links)
        if (link.range.contains(index))
            return &link;
    return nullptr;
}

std::vector<RichTextAttachment> RichText::attachments() const
{
    std::vector<RichTextAttachment> out;
    for (const AttributedString::Run &run : m_text.runs()) {
        auto html = std::dynamic_pointer_cast<HtmlAttachment>(run.attributes.attachment);
        if (!html)
            continue;
        for (int i = run.range.location; i < run.range.end(); ++i)
            if (m_text.string()[i] == QChar(0xFFFC))
                out.push_back({i, html});
    }
    return out;
}

} // namespace ui
