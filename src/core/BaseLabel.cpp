#include "core/BaseLabel.h"

BaseLabel::BaseLabel(const ui::Rect &frame)
    : ui::Label(frame)
{
    BaseLabel::awakeFromNib();
}

void BaseLabel::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
}
