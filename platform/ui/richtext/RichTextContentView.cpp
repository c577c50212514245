/*
 * Shows a rich text by keeping a layout of it, along with the subviews its delegate supplies for
 * attachments and links. A new text, line limit or width leads to relayout(), which replaces the
 * layout and subviews and then fits the view's height to the result. Drawing and image export only
 * read that layout.
 */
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

void RichTextContentView::setRichText(const RichText &text, const RichTextLayout &laidOut)
{
    m_text = text;
    relayout(&laidOut);
}

void RichTextContentView::setNumberOfLines(int lines)
{
    // Negative limits count as 0, so setting -3 on a view whose limit is 0 changes nothing.
    lines = std::max(0, lines);
    if (lines == m_numberOfLines)
        return;
    m_numberOfLines = lines;
    relayout();
}

Size RichTextContentView::suggestedSizeForWidth(double width) const
{
    // The current layout is always of this text and line limit (both lay
    // out again when set): at its width it is the answer, and a list asks
    // right after showing the text.
    if (std::max(0.0, width) == m_layout.width())
        return m_layout.size();
    // Another width gets a temporary layout; the view's own layout and subviews stay untouched.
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

void RichTextContentView::relayout(const RichTextLayout *laidOut)
{
    const double width = bounds().width();
    // Recorded before the delegate is called, so a relayoutIfNeeded() made from there at the same
    // width does not start over.
    m_laidOutWidth = width;
    // The owner's layout serves when it is of this text at this width and limit.
    const bool fits = laidOut && laidOut->width() == std::max(0.0, width) && laidOut->maximumLines() == m_numberOfLines
                      && laidOut->text().attributedString() == m_text.attributedString()
                      && laidOut->text().paragraphs().size() == m_text.paragraphs().size();
    m_layout = fits ? *laidOut : RichTextLayout(m_text, width, m_numberOfLines);
    // The delegate's owner may have deleted a view or moved it elsewhere; QPointer reads null for
    // the first, and the superview check leaves the second alone.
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
    // Only the height follows the layout; origin and width are kept.
    Rect f = frame();
    f.size.height = m_layout.size().height;
    m_laidOutWidth = f.width();
    setFrame(f);
    setNeedsDisplay();
    // Called last, so the listener sees the new layout, subviews and frame.
    if (m_layoutChanged)
        m_layoutChanged();
}

Image RichTextContentView::imageForFrame(const Rect &frame, const RichTextDrawingOptions &options, double scale) const
{
    return m_layout.imageForFrame(frame, options, scale);
}

void RichTextContentView::drawRect(QPainter &painter, const Rect &)
{
    m_layout.draw(painter);
}

} // namespace ui
