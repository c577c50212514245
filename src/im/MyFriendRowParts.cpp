/*
 * Builds the common content of a friend row into a cell and returns plain pointers to the pieces.
 * The panel goes into the content view, the picture and both text lines go into the panel, and the
 * button becomes the accessory view. Frames are worked out once, from the screen's width and the
 * picture's size. The caller then fills in the texts, the button's title and its tap handler.
 */
#include "im/MyFriendRowParts.h"

#include "core/BaseLabel.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"

namespace {

const QString kFriendRowPicture = QStringLiteral("tab_contact_nor");
const QColor kFriendRowBackground(247, 247, 241);
const QColor kFriendRowActionColour(0x00, 0x7a, 0xff);

constexpr double kFriendRowFaceX = 10;
constexpr double kFriendRowTextGap = 10;
constexpr double kFriendRowNameY = 7;
constexpr double kFriendRowTextWidth = 200;
constexpr double kFriendRowTextHeight = 20;
constexpr double kFriendRowFont = 16;
constexpr double kFriendRowButtonWidth = 80;
constexpr double kFriendRowButtonHeight = 30;

} // namespace

MyFriendRowParts MyFriendRowParts::build(ui::TableViewCell *cell, double secondY)
{
    MyFriendRowParts parts;
    cell->setBackgroundColor(kFriendRowBackground);
    cell->contentView()->setBackgroundColor(kFriendRowBackground);
    parts.bgView = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), Height));
    cell->contentView()->addSubview(parts.bgView);

    parts.headerFaceView = new ui::ImageView();
    parts.headerFaceView->setImage(ui::imageNamed(kFriendRowPicture));
    // The frame takes the picture's own size, so the image has to be set first. A picture 31 high
    // would sit at (51 - 31) / 2 = 10.
    const ui::Size face = parts.headerFaceView->image().size();
    parts.headerFaceView->setFrame(ui::Rect(kFriendRowFaceX, (Height - face.height) / 2, face.width, face.height));
    parts.bgView->addSubview(parts.headerFaceView);

    // The text starts after the picture: one 30 wide would put it at 10 + 30 + 10 = 50.
    const double textX = parts.headerFaceView->frame().maxX() + kFriendRowTextGap;
    parts.nameLabel = new BaseLabel(ui::Rect(textX, kFriendRowNameY, kFriendRowTextWidth, kFriendRowTextHeight));
    parts.nameLabel->setFont(ui::Font::systemFont(kFriendRowFont));
    parts.nameLabel->setTextColor(Qt::black);
    parts.nameLabel->setBackgroundColor(Qt::transparent);
    parts.nameLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    parts.bgView->addSubview(parts.nameLabel);

    // The line is 20 high, so it stays inside the 51-point panel for a secondY from 0 to 31.
    parts.secondLabel = new BaseLabel(ui::Rect(textX, secondY, kFriendRowTextWidth, kFriendRowTextHeight));
    parts.secondLabel->setFont(ui::Font::systemFont(kFriendRowFont));
    parts.secondLabel->setTextColor(Qt::gray);
    parts.bgView->addSubview(parts.secondLabel);

    parts.button = new ui::Button(ui::Rect(0, 0, kFriendRowButtonWidth, kFriendRowButtonHeight));
    parts.button->setTitleColor(kFriendRowActionColour, ui::ControlStateNormal);
    // With a colour for each state, the caller greys the title just by disabling the button.
    parts.button->setTitleColor(Qt::gray, ui::ControlStateDisabled);
    cell->setAccessoryView(parts.button);
    return parts;
}
