#include "ui/richtext/RichText.h"

#include <algorithm>

namespace ui {

RichText::RichText(AttributedString text, std::vector<RichTextParagraph> paragraphs, std::vector<RichTextBox> boxes,
                   std::vector<RichTextLink> links)
    : m_text(std::move(text)), m_paragraphs(std::move(paragraphs)), m_boxes(std::move(boxes)),
      m_links(std::move(links))
{
}

RichText::RichText(const AttributedString &text) : m_text(text)
{
    const QString &s = text.string();
    int start = 0;
    for (int i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != u'\n')
            continue;
        const int end = std::min(int(s.size()), i + 1);
        if (end > start)
            m_paragraphs.push_back({{start, end - start}});
        start = end;
    }
    int linkNumber = 0;
    for (const AttributedString::Run &run : text.runs()) {
        if (run.attributes.link)
            m_links.push_back({run.range, *run.attributes.link, QStringLiteral("link-%1").arg(++linkNumber)});
    }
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
