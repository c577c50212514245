#pragma once

#include "ui/controls/TextView.h"

#include <optional>

// A text view that refuses any change making its text longer than
// maxLength, the whole change undone (composing text included). Its
// callbacks stay its owner's.
class KXTextView : public ui::TextView {
    Q_OBJECT

public:
    explicit KXTextView(const ui::Rect &frame = ui::Rect());

    // In UTF-16 units; 0 is no limit.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    // The last typed text within the limit; none until the user first types.
    const std::optional<QString> &oldText() const { return m_oldText; }

protected:
    virtual void awakeFromNib();

private:
    void textDidChange();

    int m_maxLength = 0;
    std::optional<QString> m_oldText;
};
