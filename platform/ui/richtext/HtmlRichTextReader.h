#pragma once

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <limits>

namespace ui {

struct HtmlRichTextOptions {
    // Pictures and frames larger than this are scaled down to fit, keeping
    // their proportions; object placeholders keep the size they ask for.
    Size maximumImageSize{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    // The face where the markup names none (or names one that is not
    // installed): empty for the system font.
    QString defaultFontFamily;
    double defaultFontSize = 12;
    QColor defaultTextColor = Qt::black;
    // Links without a colour of their own are underlined in it.
    QColor defaultLinkColor = QColor(0x00, 0x00, 0xEE);
};

// HTML as the rich-text views show it: text with the inline CSS the
// application's markup uses (color, background and background-color with
// rgba(), font-size, font-family, font-weight, font-style, text-decoration,
// text-align, line-height, padding, margin, display), `img`, `iframe` and
// `object` elements as attachments keeping every attribute, and `a` elements
// as links whose target is the `href` text unchanged.
//
// Every block (`p`, `div`, `body`, headings, list items) that holds content
// is one paragraph ending in "\n"; `br` is U+2028 inside it. Whitespace
// collapses as in a browser. Blocks have no default margins: the markup says
// what it wants. A reader of outside input: anything malformed reads as a
// browser would read it, never as an error.
class HtmlRichTextReader {
public:
    static RichText read(const QByteArray &utf8, const HtmlRichTextOptions &options = {});
    static RichText read(const QString &html, const HtmlRichTextOptions &options = {});
    // An identifier no other link of this process has, read or built.
    static QString newLinkIdentifier();
};

} // namespace ui
