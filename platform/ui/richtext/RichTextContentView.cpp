#include "ui/richtext/RichTextContentView.h"

#include "ui/richtext/RichTextViewDelegate.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

RichTextContentView::RichTextContentView(const Rect &frame) : View(frame) {}

RichTextContentView::~RichTextContentView() = default;

void RichTextContentView::setRichText(const RichText &text)
{
    m_text = text;
    relayout();
}

void RichTextContentView::setNumberOfLines(int lines)
{
    lines = std::max(0, lines);
    if (lines == m_numberOfLines)
        return;
    m_numberOfLines = lines;
    relayout();
}

Size RichTextContentView::suggestedSizeForWidth(double width) const
{
    return RichTextLayout(m_text, width, m_numberOfLines).size();
}

Size RichTextContentView::sizeThatFits(const Size &size) const
{
    return suggestedSizeForWidth(size.width);
}

void RichTextContentView::relayoutIfNeeded()
{
    if (bounds().width() != m_laidOutWidth)
        relayout();
}

void RichTextContentView::layoutSubviews()
{
    relayoutIfNeeded();
}

void RichTextContentView::relayout()
{
    const double width = bounds().width();
    m_laidOutWidth = width;
    m_layout = RichTextLayout(m_text, width, m_numberOfLines);
    for (const QPointer<View> &view : m_customViews)
        if (view && view->superview() == this)
            view->removeFromSuperview();
    m_customViews.clear();
    if (m_delegate) {
        for (const RichTextAttachmentFrame &a : m_layout.attachmentFrames())
            if (View *view = m_delegate->viewForAttachment(*this, a.attachment, a.frame))
                m_customViews.emplace_back(view);
        for (const RichTextLinkRun &run : m_layout.linkRuns())
            if (View *view = m_delegate->viewForLink(*this, run))
                m_customViews.emplace_back(view);
    }
    for (const QPointer<View> &view : m_customViews)
        if (view)
            addSubview(view);
    Rect f = frame();
    f.size.height = m_layout.size().height;
    m_laidOutWidth = f.width();
    setFrame(f);
    setNeedsDisplay();
    if (m_layoutChanged)
        m_layoutChanged();
}

Image RichTextContentView::imageForFrame(const Rect &frame, const RichTextDrawingOptions &options, double scale) const
{
    const int w = std::max(1, int(std::ceil(frame.width() * scale)));
    const int h = std::max(1, int(std::ceil(frame.height() * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    RichTextDrawingOptions glyphsOnly = options;
    glyphsOnly.drawsBoxBackgrounds = false;
    m_layout.draw(painter, Point(-frame.x(), -frame.y()), glyphsOnly);
    painter.end();
    return Image(image, scale);
}

void RichTextContentView::drawRect(QPainter &painter, const Rect &)
{
    m_layout.draw(painter);
}

} // namespace ui
