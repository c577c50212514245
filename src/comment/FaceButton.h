#pragma once

#include "ui/controls/Button.h"

#include <QString>

// One key of the face board. The board attaches the face's code ("[微笑]")
// to the key as its custom object (kxviewlayout::setCustomObj).
class FaceButton : public ui::Button {
    Q_OBJECT

public:
    explicit FaceButton(const ui::Rect &frame = ui::Rect());
    ~FaceButton() override;

    // A number for owners that keep one; the board leaves it alone.
    int buttonIndex() const { return m_buttonIndex; }
    void setButtonIndex(int index) { m_buttonIndex = index; }

    // The attached code; empty when none (or no text) is attached.
    QString faceCode() const;

private:
    int m_buttonIndex = 0;
};
