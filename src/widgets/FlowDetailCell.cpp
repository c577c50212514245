#include "widgets/FlowDetailCell.h"

#include "layout/Constraints.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

ui::Label *makeLine()
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(FlowDetailCell::FontSize));
    label->setPreferredMaxLayoutWidth(FlowDetailCell::PreferredMaxLayoutWidth);
    return label;
}

} // namespace

FlowDetailCell::FlowDetailCell(const ui::Rect &frame)
    : ui::TableViewCell(frame)
{
    const auto atTopLeft = [this](ui::View *line) {
        addSubview(line);
        ui::constraints::make(line, [this](ui::ConstraintMaker &make) { make.leading().top().equalTo(this); });
    };
    atTopLeft(makeLine());
    atTopLeft(makeLine());
    auto *picture = new ui::ImageView(ui::imageNamed(PictureName));
    addSubview(picture);
    ui::constraints::make(picture, [this](ui::ConstraintMaker &make) {
        make.right().top().equalTo(this);
        make.size().equalTo(ui::Size(PictureSide, PictureSide));
    });
    atTopLeft(makeLine());
}
