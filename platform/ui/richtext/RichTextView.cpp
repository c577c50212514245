#include "ui/richtext/RichTextView.h"

#include "ui/richtext/RichTextContentView.h"

namespace ui {

RichTextView::RichTextView(const Rect &frame) : ScrollView(frame)
{
    m_content = new RichTextContentView(Rect(0, 0, frame.width(), 0));
    m_content->setLayoutChanged([this] { setContentSize({bounds().width(), m_content->frame().height()}); });
    addSubview(m_content);
}

RichTextView::~RichTextView() = default;

const RichText &RichTextView::richText() const { return m_content->richText(); }

void RichTextView::setRichText(const RichText &text)
{
    syncContent();
    m_content->setRichText(text);
}

void RichTextView::setRichText(const RichText &text, const RichTextLayout &laidOut)
{
    syncContent();
    m_content->setRichText(text, laidOut);
}

int RichTextView::numberOfLines() const { return m_content->numberOfLines(); }
void RichTextView::setNumberOfLines(int lines) { m_content->setNumberOfLines(lines); }
RichTextViewDelegate *RichTextView::delegate() const { return m_content->delegate(); }
void RichTextView::setDelegate(RichTextViewDelegate *delegate) { m_content->setDelegate(delegate); }
const RichTextLayout &RichTextView::layoutFrame() const { return m_content->layoutFrame(); }

Size RichTextView::suggestedSizeForWidth(double width) const { return m_content->suggestedSizeForWidth(width); }
Size RichTextView::sizeThatFits(const Size &size) const { return suggestedSizeForWidth(size.width); }

int RichTextView::closestCursorIndexToPoint(const Point &point) const
{
    const Point origin = m_content->frame().origin;
    return layoutFrame().closestCharacterIndex(point - origin);
}

Rect RichTextView::caretRectForIndex(int index) const
{
    const Point origin = m_content->frame().origin;
    return layoutFrame().caretRect(index).offsetBy(origin.x, origin.y);
}

// The content view takes the view's width; its height is the text's.
void RichTextView::syncContent()
{
    Rect f = m_content->frame();
    if (f.width() == bounds().width())
        return;
    f.size.width = bounds().width();
    m_content->setFrame(f);
}

void RichTextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    syncContent();
    m_content->relayoutIfNeeded();
}

} // namespace ui
