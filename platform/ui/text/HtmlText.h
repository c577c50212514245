#pragma once

#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace ui {

// HTML rendered by Qt's rich-text engine (QTextDocument) into our text
// values. Blocks (paragraphs, divisions, list items, headings) are separated
// by "\n"; a <br> inside a block is U+2028 (a line break within the
// paragraph); entities are decoded.
//
// Attributed: the runs take the markup's fonts (over `font`), colours (over
// `color`), backgrounds, underline and strike-through, block alignment and
// indents, and the address of every <a href> as their link. Pictures are the
// character U+FFFC without an attachment: HTML that shows pictures, embedded
// frames and tappable links goes through ui::HtmlRichTextReader instead.
class HtmlText {
public:
    static AttributedString attributedString(const QString &html, const QFont &font = Font::systemFont(12),
                                             const QColor &color = Qt::black);
    // The characters of the rendered text: blocks separated by "\n",
    // non-breaking spaces as blanks, pictures as U+FFFC.
    static QString plainText(const QString &html);
};

} // namespace ui
