#pragma once

namespace ui {
class TextView;
}

// The input bar's side of the emoji board: both calls are required.
class MyEmojViewDelegate {
public:
    virtual ~MyEmojViewDelegate() = default;
    virtual void sendEmoj() = 0;
    virtual void emojTextViewDidChanged(ui::TextView *textView) = 0;
};
