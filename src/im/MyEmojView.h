#pragma once

#include "im/ChatInputHooks.h"

#include "ui/View.h"
#include "ui/controls/TextView.h"

#include <QPointer>

class MyEmojViewDelegate;
namespace ui {
class Button;
class TextView;
}

// The chat's emoji board: the face keyboard writing into the input bar's
// text, a hairline and a send button that follows the text's emptiness.
class MyEmojView : public ui::View {
    Q_OBJECT

public:
    explicit MyEmojView(const ui::Rect &frame);

    double boardWidth() const { return m_boardWidth; }
    ui::View *faceboard() const { return m_faceboard.view; }
    ui::Button *sendBtn() const { return m_sendBtn; }
    ui::View *borderView() const { return m_borderView; }

    bool hasText() const { return m_hasText; }
    void setHasText(bool hasText);
    ui::TextView *textView() const { return m_textView; }
    void setTextView(ui::TextView *textView);
    // Weak.
    MyEmojViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MyEmojViewDelegate *delegate) { m_delegate = delegate; }

    // Colour keys of the current theme.
    void viewSwitchTheme();
    // The face board's report after a key edited the text.
    void textViewDidChange(ui::TextView *textView);

    static constexpr double SendRowHeight = 40;
    static constexpr double SendWidth = 60;

private:
    void sendAction();

    double m_boardWidth = 0;
    ChatInputHooks::Board m_faceboard;
    bool m_hasText = false;
    MyEmojViewDelegate *m_delegate = nullptr;
    QPointer<ui::TextView> m_textView;
    ui::Button *m_sendBtn = nullptr;
    ui::View *m_borderView = nullptr;
};
