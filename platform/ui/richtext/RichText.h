#pragma once

#include "ui/Geometry.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/text/AttributedString.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

namespace ui {

// A block box of the markup (a `p`, a `div`, the `body`): its margins and
// padding around the paragraphs inside it, and the background it paints over
// its padding box. `parent` is the index of the enclosing box, -1 at the top.
struct RichTextBox {
    int parent = -1;
    EdgeInsets margin;
    EdgeInsets padding;
    // Invalid or fully transparent: none.
    QColor background;
};

// One paragraph: its characters, its line end included (every paragraph of
// rendered HTML ends in "\n"), the innermost box it sits in, and the height
// of its line boxes in points (0: the font's own line height).
struct RichTextParagraph {
    TextRange range;
    int box = -1;
    double lineHeight = 0;
};

// One `a` element's characters. Every element gets an identifier of its own,
// so two neighbouring links with the same address stay two links.
struct RichTextLink {
    TextRange range;
    QString url;
    QString identifier;
};

struct RichTextAttachment {
    int index = 0;
    std::shared_ptr<HtmlAttachment> attachment;
};

// Rendered HTML: attributed text plus what a paragraph-level layout needs
// that the runs do not carry (boxes, line heights) and the links with their
// identifiers. An immutable value whose copies share one body: a text is
// handed to a view, its layout and its record, and each keeps it.
class RichText {
public:
    RichText();
    RichText(AttributedString text, std::vector<RichTextParagraph> paragraphs, std::vector<RichTextBox> boxes,
             std::vector<RichTextLink> links);

    const AttributedString &attributedString() const { return d->text; }
    const QString &string() const { return d->text.string(); }
    int length() const { return d->text.length(); }
    bool isEmpty() const { return d->text.isEmpty(); }

    const std::vector<RichTextParagraph> &paragraphs() const { return d->paragraphs; }
    const std::vector<RichTextBox> &boxes() const { return d->boxes; }
    const std::vector<RichTextLink> &links() const { return d->links; }
    // The link over the character, or null.
    const RichTextLink *linkAt(int index) const;
    // Every HTML attachment in text order.
    std::vector<RichTextAttachment> attachments() const;

private:
    struct Data {
        AttributedString text;
        std::vector<RichTextParagraph> paragraphs;
        std::vector<RichTextBox> boxes;
        std::vector<RichTextLink> links;
    };
    std::shared_ptr<const Data> d;
};

} // namespace ui
