/*
 * Holds rendered text in one constant body that copies share, so copying moves no text and needs
 * no detaching. Lookups scan that body on each call.
 */
#include "ui/richtext/RichText.h"

namespace ui {

RichText::RichText()
{
    // Every empty text shares one body, made once.
    static const std::shared_ptr<const Data> empty = std::make_shared<const Data>();
    d = empty;
}

RichText::RichText(AttributedString text, std::vector<RichTextParagraph> paragraphs, std::vector<RichTextBox> boxes,
                   std::vector<RichTextLink> links)
    : d(std::make_shared<const Data>(
          Data{std::move(text), std::move(paragraphs), std::move(boxes), std::move(links)}))
{
}

const RichTextLink *RichText::linkAt(int index) const
{
    // The first match in list order wins; an index outside every link gives null.
    for (const RichTextLink &link : d->links)
        if (link.range.contains(index))
            return &link;
    return nullptr;
}

std::vector<RichTextAttachment> RichText::attachments() const
{
    std::vector<RichTextAttachment> out;
    for (const AttributedString::Run &run : d->text.runs()) {
        auto html = std::dynamic_pointer_cast<HtmlAttachment>(run.attributes.attachment);
        if (!html)
            continue;
        // A run may span several characters, so each U+FFFC in it yields an entry with its own
        // index, sharing the run's attachment.
        for (int i = run.range.location; i < run.range.end(); ++i)
            if (d->text.string()[i] == QChar(0xFFFC))
                out.push_back({i, html});
    }
    return out;
}

} // namespace ui
