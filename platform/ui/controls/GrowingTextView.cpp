/*
 * Wraps an inner text view and a placeholder label in a view that resizes itself to its text. An
 * edit in the inner view first passes the hook that may refuse it, then comes back through
 * textDidChange(), which fits the height before the delegate hears of the change. Text, font,
 * inset and limit setters end in refreshHeight(), the one place that changes the frame and hides
 * or shows the placeholder. Delegate calls may destroy the view or move it, so code that goes on
 * after one checks a QPointer and reads the frame afresh.
 */
#include "ui/controls/GrowingTextView.h"

#include "ui/controls/GrowingTextViewDelegate.h"
#include "ui/controls/TextView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// The inner text view keeps its lines this far from its sides; the
// placeholder starts where the first line does.
constexpr double kGrowingTextViewLinePadding = 5;
const QColor kGrowingTextViewPlaceholderColor(0xc7, 0xc7, 0xcd);
const QString kGrowingTextViewReturn = QStringLiteral("\n");
} // namespace

GrowingTextView::GrowingTextView(const Rect &frame)
    : View(frame)
    , m_placeholderColor(kGrowingTextViewPlaceholderColor)
{
    // An opaque background belongs to the outer view alone; the inner view and the label are given
    // an invalid colour so that it shows through.
    setBackgroundColor(Qt::white);

    m_textView = new TextView(bounds());
    // The outer view paints the background; the inner one only the text.
    m_textView->setBackgroundColor(QColor());
    m_textView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(m_textView);

    // The placeholder is a sibling laid over the text view, not text inside it, so text() and the
    // measured height never include it. With interaction off it is decoration only.
    m_placeholderLabel = new Label();
    m_placeholderLabel->setUserInteractionEnabled(false);
    m_placeholderLabel->setBackgroundColor(QColor());
    m_placeholderLabel->setTextColor(m_placeholderColor);
    m_placeholderLabel->setFont(m_textView->font());
    m_placeholderLabel->setNumberOfLines(1);
    addSubview(m_placeholderLabel);

    // Each hook asks delegate() when it runs, since the delegate is set after construction and may
    // vanish at any time. Without one the answer is yes.
    m_textView->setShouldBeginEditing(this, [this] {
        GrowingTextViewDelegate *d = delegate();
        return !d || d->growingTextViewShouldBeginEditing(*this);
    });
    m_textView->setDidBeginEditing(this, [this] {
        if (GrowingTextViewDelegate *d = delegate())
            d->growingTextViewDidBeginEditing(*this);
    });
    m_textView->setShouldEndEditing(this, [this] {
        GrowingTextViewDelegate *d = delegate();
        return !d || d->growingTextViewShouldEndEditing(*this);
    });
    m_textView->setDidEndEditing(this, [this] {
        if (GrowingTextViewDelegate *d = delegate())
            d->growingTextViewDidEndEditing(*this);
    });
    m_textView->setShouldChangeText(this, [this](TextRange range, const QString &replacement) {
        GrowingTextViewDelegate *d = delegate();
        if (!d)
            return true;
        // The return key is a command first: a delegate that sends on return
        // must not be refused the send because a line break would not fit.
        QPointer<GrowingTextView> self(this);
        if (replacement == kGrowingTextViewReturn && d->growingTextViewShouldReturn(*this))
            return false;
        // The return handler may have destroyed the view or dropped the delegate. A view that is
        // gone refuses the edit; a live view without a delegate accepts it, as it does when none
        // was ever set.
        if (!self || !(d = delegate()))
            return self != nullptr;
        return d->growingTextViewShouldChangeTextInRange(*this, range, replacement);
    });
    m_textView->setDidChange(this, [this] { textDidChange(); });

    // Only the placeholder is settled here. Calling refreshHeight() instead would replace the
    // height given in the frame.
    updatePlaceholder();
}

GrowingTextView::~GrowingTextView() = default;

// --- Delegate ----------------------------------------------------------------------------------

GrowingTextViewDelegate *GrowingTextView::delegate() const
{
    return m_delegate.get();
}

void GrowingTextView::setDelegate(GrowingTextViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

// --- Text --------------------------------------------------------------------------------------

QString GrowingTextView::text() const
{
    return m_textView->text();
}

void GrowingTextView::setText(const QString &text)
{
    m_textView->setText(text);
    // This also updates the placeholder. The two height calls can reach the delegate from here,
    // though the edit calls do not.
    refreshHeight();
}

void GrowingTextView::textDidChange()
{
    // A height call inside refreshHeight() may delete this view, so the guard is needed before the
    // delegate is read again. Fitting first means that growingTextViewDidChange() sees the final
    // height.
    QPointer<GrowingTextView> self(this);
    refreshHeight();
    if (!self)
        return;
    if (GrowingTextViewDelegate *d = delegate())
        d->growingTextViewDidChange(*this);
}

void GrowingTextView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    m_placeholderLabel->setText(placeholder);
    updatePlaceholder();
}

void GrowingTextView::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    m_placeholderLabel->setTextColor(color);
}

void GrowingTextView::updatePlaceholder()
{
    // An empty placeholder hides the label even while there is no text.
    m_placeholderLabel->setHidden(m_placeholder.isEmpty() || !m_textView->text().isEmpty());
}

// --- Look --------------------------------------------------------------------------------------

QFont GrowingTextView::font() const
{
    return m_textView->font();
}

void GrowingTextView::setFont(const QFont &font)
{
    m_textView->setFont(font);
    // The label must share the font or the placeholder would not line up with the first typed
    // line. Layout is asked for explicitly because the label's height depends on the font even
    // when the view's own height stays the same.
    m_placeholderLabel->setFont(font);
    setNeedsLayout();
    refreshHeight();
}

QColor GrowingTextView::textColor() const
{
    return m_textView->textColor();
}

void GrowingTextView::setTextColor(const QColor &color)
{
    // Colour has no effect on the measured size, so unlike setFont() this needs no refresh.
    m_textView->setTextColor(color);
}

ReturnKeyType GrowingTextView::returnKeyType() const
{
    return m_textView->returnKeyType();
}

void GrowingTextView::setReturnKeyType(ReturnKeyType type)
{
    m_textView->setReturnKeyType(type);
}

bool GrowingTextView::isEditable() const
{
    return m_textView->isEditable();
}

void GrowingTextView::setEditable(bool on)
{
    m_textView->setEditable(on);
}

EdgeInsets GrowingTextView::textContainerInset() const
{
    return m_textView->textContainerInset();
}

void GrowingTextView::setTextContainerInset(const EdgeInsets &inset)
{
    m_textView->setTextContainerInset(inset);
    // layoutSubviews() places the label from this inset, and a changed left or right inset may
    // leave the height, and so the frame, untouched.
    setNeedsLayout();
    refreshHeight();
}

// --- Height ------------------------------------------------------------------------------------

void GrowingTextView::setMinHeight(double height)
{
    m_minHeight = height;
    // The limits must stay ordered, as std::clamp is undefined when the low bound exceeds the high
    // one. The limit set last wins: with 36 and 93, a minimum of 120 lifts the maximum to 120.
    m_maxHeight = std::max(m_maxHeight, height);
    refreshHeight();
}

void GrowingTextView::setMaxHeight(double height)
{
    m_maxHeight = height;
    // The mirror case: with 36 and 93, a maximum of 30 pulls the minimum down to 30.
    m_minHeight = std::min(m_minHeight, height);
    refreshHeight();
}

double GrowingTextView::neededHeight() const
{
    // Measures at the outer view's width, not the inner view's, so the result does not depend on
    // layout having run since the last frame change.
    return m_textView->sizeThatFits(Size(bounds().width(), 0)).height;
}

double GrowingTextView::measuredHeight() const
{
    // Only measures; the frame and the delegate are left alone, so an owner can ask ahead of a
    // refresh.
    return std::clamp(neededHeight(), m_minHeight, m_maxHeight);
}

void GrowingTextView::refreshHeight()
{
    updatePlaceholder();
    const double width = bounds().width();
    const double needed = neededHeight();
    // With limits 36 and 93, a need of 20 gives 36, 60 gives 60 and 120 gives 93. The unclamped
    // need is kept for the scroll test at the end.
    const double height = std::clamp(needed, m_minHeight, m_maxHeight);
    // Equal heights skip both delegate calls, so typing within a line does not make the owner lay
    // out again.
    if (height != frame().height()) {
        QPointer<GrowingTextView> self(this);
        if (GrowingTextViewDelegate *d = delegate())
            d->growingTextViewWillChangeHeight(*this, height);
        if (!self)
            return;
        // Read after the delegate call, since the owner may have moved the view there; a copy
        // taken earlier would undo that move.
        Rect f = frame();
        f.size.height = height;
        setFrame(f);
        if (GrowingTextViewDelegate *d = delegate())
            d->growingTextViewDidChangeHeight(*this, height);
        if (!self)
            return;
    }
    // Past the maximum the inner view scrolls: keep the caret in sight. The
    // width is the same unless the delegate changed it.
    if ((bounds().width() == width ? needed : neededHeight()) > height)
        m_textView->scrollRangeToVisible(m_textView->selectedRange());
}

TextRange GrowingTextView::selectedRange() const
{
    return m_textView->selectedRange();
}

void GrowingTextView::setSelectedRange(TextRange range)
{
    m_textView->setSelectedRange(range);
}

void GrowingTextView::scrollRangeToVisible(TextRange range)
{
    m_textView->scrollRangeToVisible(range);
}

void GrowingTextView::layoutSubviews()
{
    m_textView->setFrame(bounds());
    const EdgeInsets inset = m_textView->textContainerInset();
    const double left = inset.left + kGrowingTextViewLinePadding;
    // Padding comes off both sides: 200 wide with no side insets puts the label at 5 with a width
    // of 190. A view narrower than its insets gives 0, not a negative width.
    const double width = std::max(0.0, bounds().width() - left - inset.right - kGrowingTextViewLinePadding);
    m_placeholderLabel->setFrame(
        Rect(left, inset.top, width, std::ceil(Font::lineHeight(m_textView->font()))));
}

// --- Responder ---------------------------------------------------------------------------------

bool GrowingTextView::isFirstResponder() const
{
    // Focus sits in the inner view, so this and the three methods below pass through to it; the
    // outer view keeps no state of its own that could disagree.
    return m_textView->isFirstResponder();
}

bool GrowingTextView::canBecomeFirstResponder() const
{
    return m_textView->canBecomeFirstResponder();
}

bool GrowingTextView::becomeFirstResponder()
{
    return m_textView->becomeFirstResponder();
}

bool GrowingTextView::resignFirstResponder()
{
    return m_textView->resignFirstResponder();
}

} // namespace ui
