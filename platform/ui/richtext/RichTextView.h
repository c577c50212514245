#pragma once

#include "ui/richtext/RichText.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/scroll/ScrollView.h"

namespace ui {

class RichTextContentView;
class RichTextViewDelegate;

// A scrolling view of rich text: its content view lays the text out at the
// view's width and asks the delegate for the attachment and link views; the
// content size follows the text. Points and rectangles are in the view's own
// (content) coordinates.
class RichTextView : public ScrollView {
    Q_OBJECT

public:
    explicit RichTextView(const Rect &frame = Rect());
    ~RichTextView() override;

    RichTextContentView *contentView() const { return m_content; }

    const RichText &richText() const;
    void setRichText(const RichText &text);
    // See RichTextContentView::setRichText.
    void setRichText(const RichText &text, const RichTextLayout &laidOut);
    int numberOfLines() const;
    void setNumberOfLines(int lines);
    RichTextViewDelegate *delegate() const;
    void setDelegate(RichTextViewDelegate *delegate);

    const RichTextLayout &layoutFrame() const;
    // The size the whole text needs at `width` under the line limit.
    Size suggestedSizeForWidth(double width) const;
    Size sizeThatFits(const Size &size) const override;
    int closestCursorIndexToPoint(const Point &point) const;
    Rect caretRectForIndex(int index) const;

protected:
    void layoutSubviews() override;

private:
    void syncContent();

    RichTextContentView *m_content = nullptr;
};

} // namespace ui
