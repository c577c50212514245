#pragma once

#include "ui/controls/Button.h"

// A button with its image on top and its title centred under it.
class COperateCustomButton : public ui::Button {
    Q_OBJECT

public:
    explicit COperateCustomButton(const ui::Rect &frame = ui::Rect());

    static constexpr double ImageTop = 6;

protected:
    void layoutSubviews() override;
};
