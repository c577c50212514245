#pragma once

#include "ui/View.h"
#include "ui/controls/TextInputTraits.h"

namespace ui {

// The keyboard area as the phone draws it: rows of letter keys, or the
// digit grid of the number pads. It takes the touches that land on it, so
// they do not reach the screen beneath, as on the phone.
class KeyboardView : public View {
    Q_OBJECT

public:
    explicit KeyboardView(const Rect &frame = Rect());
    ~KeyboardView() override;

    KeyboardType keyboardType() const { return m_type; }
    void setKeyboardType(KeyboardType type);
    // Whether the type shows the digit grid.
    static bool isPad(KeyboardType type);

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;

private:
    void drawLetters(QPainter &painter) const;
    void drawPad(QPainter &painter) const;

    KeyboardType m_type = KeyboardType::Default;
};

} // namespace ui
