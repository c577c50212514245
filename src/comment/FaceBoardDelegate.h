#pragma once

namespace ui {
class TextView;
}

// What a face board tells its owner after a key of the board changed the
// bound text (a face typed, a face or a character deleted). Optional: the
// board tells its delegate only when the delegate derives from this.
class FaceBoardDelegate {
public:
    virtual ~FaceBoardDelegate() = default;
    virtual void textViewDidChange(ui::TextView *textView) = 0;
};
