#include "ui/text/HtmlText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace ui {

namespace {

TextAlignment alignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return TextAlignment::Center;
    if (alignment & Qt::AlignRight)
        return TextAlignment::Right;
    if (alignment & Qt::AlignJustify)
        return TextAlignment::Justified;
    if (alignment & Qt::AlignLeft)
        return TextAlignment::Left;
    return TextAlignment::Natural;
}

TextAttributes attributesOf(const QTextCharFormat &format, const QFont &font, const QColor &color,
                            const ParagraphStyle &paragraph)
{
    TextAttributes a;
    a.font = format.font().resolve(font);
    a.foregroundColor = format.foreground().style() != Qt::NoBrush ? format.foreground().color() : color;
    if (format.background().style() != Qt::NoBrush)
        a.backgroundColor = format.background().color();
    if (format.fontUnderline())
        a.underline = UnderlineStyle::Single;
    if (format.fontStrikeOut())
        a.strikethrough = UnderlineStyle::Single;
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        a.link = format.anchorHref();
    a.paragraphStyle = paragraph;
    return a;
}

} // namespace

AttributedString HtmlText::attributedString(const QString &html, const QFont &font, const QColor &color)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(html);
    AttributedString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat blockFormat = block.blockFormat();
        ParagraphStyle paragraph;
        if (blockFormat.hasProperty(QTextFormat::BlockAlignment))
            paragraph.alignment = alignmentOf(blockFormat.alignment());
        paragraph.headIndent = blockFormat.leftMargin();
        paragraph.firstLineHeadIndent = blockFormat.leftMargin() + blockFormat.textIndent();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                out.append(fragment.text(), attributesOf(fragment.charFormat(), font, color, paragraph));
        }
        // The separator ends its block and carries the block's style.
        if (block.next().isValid())
            out.append(QStringLiteral("\n"), attributesOf(block.charFormat(), font, color, paragraph));
    }
    return out;
}

QString HtmlText::plainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace ui
