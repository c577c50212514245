#pragma once

#include "foundation/WeakDelegate.h"
#include "ui/View.h"
#include "ui/controls/TextInputTraits.h"
#include "ui/text/TextRange.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

namespace ui {

class GrowingTextViewDelegate;
class Label;
class TextView;

// A multi-line input that grows with its text: its height follows the
// height the text needs, between minHeight() and maxHeight(); past the
// maximum the inner text view scrolls. A placeholder shows while the text is
// empty. The inner text view does the editing and is reachable through
// internalTextView() (a face board types into it); its edits, editing and
// return key reach the delegate (GrowingTextViewDelegate.h).
//
// The frame's width and top are the owner's; the view changes only its own
// height (the top edge stays, the owner moves it when the bottom edge must
// stay), announcing the new height to the delegate first.
class GrowingTextView : public View {
    Q_OBJECT

public:
    // The limits start at DefaultMinHeight and DefaultMaxHeight; the frame's
    // height stands until the text, the font, the inset or a limit changes.
    explicit GrowingTextView(const Rect &frame = Rect());
    ~GrowingTextView() override;

    TextView *internalTextView() const { return m_textView; }

    // Held weakly (a QObject delegate is forgotten when it goes).
    GrowingTextViewDelegate *delegate() const;
    void setDelegate(GrowingTextViewDelegate *delegate);

    // Sets the text (no delegate edit calls) and refreshes the height.
    QString text() const;
    void setText(const QString &text);
    bool hasText() const { return !text().isEmpty(); }

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    // Light grey by default.
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);
    // The label that shows the placeholder while the text is empty.
    Label *placeholderLabel() const { return m_placeholderLabel; }

    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    ReturnKeyType returnKeyType() const;
    void setReturnKeyType(ReturnKeyType type);
    bool isEditable() const;
    void setEditable(bool on);
    // Room between the inner text view's bounds and its text (top 8 and
    // bottom 8 by default): a larger top lets the text start lower.
    EdgeInsets textContainerInset() const;
    void setTextContainerInset(const EdgeInsets &inset);

    double minHeight() const { return m_minHeight; }
    void setMinHeight(double height);
    double maxHeight() const { return m_maxHeight; }
    void setMaxHeight(double height);

    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    void scrollRangeToVisible(TextRange range);
    // Fits the height and the placeholder to the text now (edits and
    // setText do it themselves; call it after changing the inner text view
    // directly, as a face board does).
    void refreshHeight();
    // The height the current text asks for, clamped to the limits.
    double measuredHeight() const;

    // The inner text view's first-responder state stands for the view's own.
    bool isFirstResponder() const;
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    static constexpr double DefaultMinHeight = 36;
    static constexpr double DefaultMaxHeight = 93;

protected:
    void layoutSubviews() override;

private:
    void textDidChange();
    void updatePlaceholder();
    // The height the text asks for at the current width, unclamped.
    double neededHeight() const;

    TextView *m_textView = nullptr;
    Label *m_placeholderLabel = nullptr;
    fnd::WeakDelegate<GrowingTextViewDelegate> m_delegate;
    QString m_placeholder;
    QColor m_placeholderColor;
    double m_minHeight = DefaultMinHeight;
    double m_maxHeight = DefaultMaxHeight;
};

} // namespace ui
