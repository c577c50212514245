#pragma once

#include "ui/controls/Image.h"
#include "ui/controls/TextField.h"

#include <optional>

// A text field that refuses any change making its text longer than
// maxLength, with text insets, a shifted left view, a left picture and a
// return key that closes the keyboard (until an owner takes the return key
// over with its own setShouldReturn).
class KXTextField : public ui::TextField {
    Q_OBJECT

public:
    explicit KXTextField(const ui::Rect &frame = ui::Rect());

    // In UTF-16 units; 0 is no limit.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    // The last typed text within the limit; none until the user first types.
    const std::optional<QString> &oldText() const { return m_oldText; }

    ui::EdgeInsets textEdge() const { return m_textEdge; }
    void setTextEdge(const ui::EdgeInsets &edge);
    ui::Point leftOffset() const { return m_leftOffset; }
    void setLeftOffset(const ui::Point &offset);
    ui::Image leftImage() const { return m_leftImage; }
    // A picture shows in the left view (an image view already there is
    // reused); a null one hides the left view and keeps it.
    void setLeftImage(const ui::Image &image);

    ui::Rect textRectForBounds(const ui::Rect &bounds) const override;
    ui::Rect editingRectForBounds(const ui::Rect &bounds) const override;
    ui::Rect leftViewRectForBounds(const ui::Rect &bounds) const override;

protected:
    virtual void awakeFromNib();

private:
    // Run after every change by the user: an over-long text goes back to the
    // last accepted one, the whole change undone (composing text included).
    void textDidChange();

    int m_maxLength = 0;
    std::optional<QString> m_oldText;
    ui::EdgeInsets m_textEdge;
    ui::Point m_leftOffset;
    ui::Image m_leftImage;
};
