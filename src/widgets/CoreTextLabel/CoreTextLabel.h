#pragma once

#include "widgets/CoreTextLabel/CoreTextFramesetter.h"
#include "widgets/CoreTextLabel/CoreTextLink.h"

#include "ui/View.h"
#include "ui/text/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A view that draws an attributed text in one or more columns, ending the
// last visible line with "…" when the text does not fit. The text comes
// ready-made, as plain text, or from a small HTML subset (paragraphs,
// divisions, line breaks, bold, italic and links); links take their own font
// and colour and call the link block when tapped. Fonts, colours, spacing
// and alignment are read when the text is set; columns at the next drawing.
// Made by class name ("CoreTextLabel") for scripts.
class CoreTextLabel : public ui::View {
    Q_OBJECT

public:
    using LinkPressedBlock = std::function<void(const CoreTextLink &link)>;
    // Where the link block is kept among the label's blocks.
    static const QString BlockKeyLinkPressed;

    explicit CoreTextLabel(const ui::Rect &frame = ui::Rect());
    ~CoreTextLabel() override;

    // --- Text ------------------------------------------------------------
    // Null until a text is set.
    const std::optional<ui::AttributedString> &string() const { return m_string; }
    void setString(std::optional<ui::AttributedString> string);
    // The last HTML set; setting one renders it into string(), with its links.
    const QString &html() const { return m_html; }
    void setHtml(const QString &html);
    // The last plain text set; string() becomes it with the default attributes.
    const QString &text() const { return m_text; }
    void setText(const QString &text);

    // --- Look (created on first read when unset, then kept) ---------------
    QFont font() const;
    void setFont(const QFont &font) { m_font = font; }
    QFont boldFont() const;
    void setBoldFont(const QFont &font) { m_boldFont = font; }
    QFont italicFont() const;
    void setItalicFont(const QFont &font) { m_italicFont = font; }
    // Bold inside italic and italic inside bold; the italic font by default.
    QFont boldItalicFont() const;
    void setBoldItalicFont(const QFont &font) { m_boldItalicFont = font; }
    QFont linkFont() const;
    void setLinkFont(const QFont &font) { m_linkFont = font; }
    QColor textColor() const;
    void setTextColor(const QColor &color) { m_textColor = color; }
    // Each the text colour of the moment it is first read.
    QColor boldTextColor() const;
    void setBoldTextColor(const QColor &color) { m_boldTextColor = color; }
    QColor italicTextColor() const;
    void setItalicTextColor(const QColor &color) { m_italicTextColor = color; }
    QColor boldItalicTextColor() const;
    void setBoldItalicTextColor(const QColor &color) { m_boldItalicTextColor = color; }
    QColor linkTextColor() const;
    void setLinkTextColor(const QColor &color) { m_linkTextColor = color; }
    double defaultFontSize() const { return m_defaultFontSize; }
    void setDefaultFontSize(double size) { m_defaultFontSize = size; }
    // Lines counted when measuring and hit testing; 0 counts them all.
    quint64 numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(quint64 lines) { m_numberOfLines = lines; }
    // Minimum space between lines; a negative value becomes 0 when next used.
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing) { m_lineSpacing = spacing; }
    // 0 draws one column.
    quint64 numberOfColumns() const { return m_numberOfColumns; }
    void setNumberOfColumns(quint64 columns) { m_numberOfColumns = columns; }
    // Left and right inset of each column, with two columns or more.
    double columnMargin() const { return m_columnMargin; }
    void setColumnMargin(double margin) { m_columnMargin = margin; }
    // The phone's numbering: 1 centre, 2 right, 3 justified, 4 natural, others left.
    qint64 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(qint64 alignment) { m_textAlignment = alignment; }
    // Set by measuring when the line count cuts lines off, and by every
    // drawing whose last column holds a line.
    bool textIsTruncated() const { return m_textIsTruncated; }

    // The font, colour and paragraph style of plain text and of HTML runs.
    ui::TextAttributes defaultAttributedStringAttributes();

    // --- Links -------------------------------------------------------------
    // A null block keeps the one there is.
    void setLinkPressedBlock(LinkPressedBlock block);
    void addLink(const QUrl &url, ui::TextRange range);
    // Marks the range of `text` in the link font and colour and keeps the
    // link, when the address is valid and the range lies inside the text.
    void addLink(const QUrl &url, ui::TextRange range, ui::AttributedString &text);
    // The newest link holding the character.
    std::optional<CoreTextLink> linkAtCharacterIndex(int index) const;
    const std::vector<CoreTextLink> &linkArray() const { return m_linkArray; }
    const std::optional<CoreTextLink> &activeLink() const { return m_activeLink; }

    // --- Layout --------------------------------------------------------------
    // The character under a point of the bounds, laid out in one column, or
    // ui::TextRange::NotFound.
    int characterIndexAtPoint(const ui::Point &point) const;
    ui::Size sizeThatFits(const ui::Size &size) const override;
    // Keeps the origin and takes the size the text needs at the current
    // width (the view's own sizeToFit offers the current height instead).
    void sizeToFit();
    QStringList columnFrames() const;
    std::vector<QPainterPath> columnPaths() const;
    // The layout of the current string, made again only when the string
    // changed by value; null without a string.
    const CoreTextFramesetter *framesetter() const;

    // --- HTML ----------------------------------------------------------------
    // Decodes character entities, then renders at the top level.
    ui::AttributedString attributedStringByHTML(const QString &html);
    // Renders inside an element named `parentTag` (empty at the top level),
    // which sets the level's font and colour.
    ui::AttributedString attributedStringByHTML(const QString &html, const QString &parentTag);

    void drawRect(QPainter &painter, const ui::Rect &rect) override;
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;
    void touchesMoved(const ui::TouchSet &touches, const ui::Event &event) override;
    void touchesEnded(const ui::TouchSet &touches, const ui::Event &event) override;
    QString accessibleText() const override;

private:
    void setupInitDefaults();
    std::vector<ui::Rect> columnRects() const;
    ui::TextAttributes attributesWith(const QFont &font, const QColor &color);
    std::optional<CoreTextLink> linkAtPoint(const ui::Point &point) const;
    // Draws the last column's lines, its last line shortened to the column by "…".
    void drawLastColumn(QPainter &painter, const ui::TextFrame &frame, const ui::Rect &column);
    // Applies the link look and answers the link, without keeping it.
    std::optional<CoreTextLink> markLink(const QUrl &url, ui::TextRange range, ui::AttributedString &text);
    ui::AttributedString renderHtml(const QString &html, const QString &parentTag, std::vector<CoreTextLink> &found);

    std::optional<ui::AttributedString> m_string;
    QString m_html;
    QString m_text;
    mutable std::optional<QFont> m_font, m_boldFont, m_italicFont, m_boldItalicFont, m_linkFont;
    mutable std::optional<QColor> m_textColor, m_boldTextColor, m_italicTextColor, m_boldItalicTextColor,
        m_linkTextColor;
    double m_defaultFontSize = 18.0;
    quint64 m_numberOfLines = 0;
    double m_lineSpacing = 0;
    quint64 m_numberOfColumns = 0;
    double m_columnMargin = 0;
    qint64 m_textAlignment = 0;
    mutable bool m_textIsTruncated = false;

    mutable std::unique_ptr<CoreTextFramesetter> m_framesetter;
    std::vector<CoreTextLink> m_linkArray;
    std::map<QString, LinkPressedBlock> m_blocks;
    std::optional<CoreTextLink> m_activeLink;
};
