#pragma once

#include "push/VZSystemMessageBGView.h"

class VZSystemMessageListData;

namespace ui {
class Label;
}

// The bubble of a "textlink" announcement: its text, and its link text below.
class VZSystemMessageTextView : public VZSystemMessageBGView {
    Q_OBJECT

public:
    // At the origin, as large as bubbleSize() says.
    explicit VZSystemMessageTextView(const std::shared_ptr<VZSystemMessageListData> &record);
    ~VZSystemMessageTextView() override;

    // Wide texts (more than 30 high) take 268/375 of the screen, short ones
    // the wider of text and link text plus 28; the height holds the text,
    // the link text and, when there is one, the link button.
    static ui::Size bubbleSize(const VZSystemMessageListData &record);
    ui::Label *textLabel() const { return m_textLabel; }

private:
    ui::Label *m_textLabel = nullptr;
};
