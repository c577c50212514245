#include "widgets/COperateCustomButton.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

COperateCustomButton::COperateCustomButton(const ui::Rect &frame)
    : ui::Button(Type::Custom, frame)
{
}

void COperateCustomButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    const double width = bounds().width();
    const double imageHeight = imageView()->frame().height();
    imageView()->setCenter({width / 2, imageHeight / 2 + ImageTop});
    titleLabel()->setFrame(ui::Rect(0, imageHeight + ImageTop, width, titleLabel()->frame().height()));
    titleLabel()->setTextAlignment(ui::TextAlignment::Center);
}
