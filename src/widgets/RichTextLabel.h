#pragma once

#include "ui/View.h"
#include "ui/controls/Image.h"
#include "ui/text/AttributedString.h"
#include "ui/text/TextFrame.h"

#include <QColor>
#include <QFont>
#include <QVariant>

#include <optional>
#include <vector>

// A block of text for list cells: small mark pictures (pinned, featured,
// picture, video) set in front of the first line, and the first occurrence
// of one substring in its own colour. The text flows in the bounds around
// the strip the pictures take. The height measure sizes rows before drawing
// (it wraps by words with 4 points between lines, whatever the label's own
// break mode). No touch handling.
class RichTextLabel : public ui::View {
    Q_OBJECT

public:
    explicit RichTextLabel(const ui::Rect &frame = ui::Rect());

    // Its own attributes stay where the drawing sets none.
    const ui::AttributedString &text() const { return m_text; }
    void setText(const ui::AttributedString &text);
    // The system font of 14 points; its size also sizes the pictures.
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    // The layout engine's break mode numbers; 4 (truncate the tail) by default.
    quint8 linkBreakMode() const { return m_linkBreakMode; }
    void setLinkBreakMode(quint8 mode);
    const std::vector<ui::Image> &imagesArray() const { return m_imagesArray; }
    void setImagesArray(std::vector<ui::Image> images);
    QString highlightString() const { return m_highlightString; }
    void setHighlightString(const QString &text);
    // An invalid colour sets black.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    // Yellow by default.
    QColor highlightStringColor() const { return m_highlightStringColor; }
    void setHighlightStringColor(const QColor &color);

    // The height `text` (any value: nothing, null and empty collections are
    // the empty text) needs in `width` with `imageCount` pictures in front.
    static double labelHeightWithText(const QVariant &text, const QFont &font, qint64 width, qint64 imageCount = 0);

    // The text as it is drawn now: laid out in the bounds around the
    // pictures' strip, coloured and highlighted. Laid out once and kept
    // while nothing it is made from changes.
    ui::TextFrame drawnTextFrame() const;
    // Where picture i is drawn, in own coordinates.
    ui::Rect imageRect(int index) const;

    static constexpr double ImageGap = 6;

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;
    void didMoveToSuperview() override;

private:
    ui::AttributedString styledText() const;
    const ui::TextFrame &laidOutText() const;

    ui::AttributedString m_text;
    QFont m_font;
    quint8 m_linkBreakMode = 4;
    std::vector<ui::Image> m_imagesArray;
    QString m_highlightString;
    QColor m_textColor = Qt::black;
    QColor m_highlightStringColor = Qt::yellow;
    // A row repaints its title on every scrolled frame; laying it out each
    // time cost more than drawing it.
    mutable std::optional<ui::TextFrame> m_frame;
    mutable ui::Size m_frameSize;
};
