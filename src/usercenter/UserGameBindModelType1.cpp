/*
 * Draws one choice as a square picture with its name beneath and a mark in the picture's lower
 * right corner while it is chosen. Content and state are separate: setData leaves the selection
 * alone, so a tile given another choice keeps its old mark until setBorderSelect is called.
 */
#include "usercenter/UserGameBindModelType1.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kPictureTileBorderKey = QStringLiteral("L4");
const QString kPictureTileNameKey = QStringLiteral("T1");
const QString kPictureTileChosenNameKey = QStringLiteral("T7");
const QString kPictureTileMarkPicture = QStringLiteral("游戏角色选中");

constexpr double kPictureTileNameGap = 5;
constexpr double kPictureTileNameHeight = 18;
constexpr double kPictureTileFont = 12;
constexpr double kPictureTileMarkSide = 18;

} // namespace

UserGameBindModelType1::UserGameBindModelType1(const ui::Rect &frame) : ui::CollectionViewCell(frame)
{
    awakeFromNib();
}

void UserGameBindModelType1::awakeFromNib()
{
    m_imageView = new ui::ImageView();
    m_imageView->setCornerRadius(CornerRadius);
    m_imageView->setBorderWidth(BorderWidth);
    m_imageView->setBorderColor(KXAppEngine::colorForColorKey(kPictureTileBorderKey));
    m_imageView->setClipsToBounds(true);
    contentView()->addSubview(m_imageView);
    m_nameLabel = new ui::Label();
    m_nameLabel->setFont(ui::Font::systemFont(kPictureTileFont));
    m_nameLabel->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(m_nameLabel);
    m_selectedMark = new ui::ImageView();
    contentView()->addSubview(m_selectedMark);
    // Comes last because it uses the label and the mark, and it gives the name its first color.
    setBorderSelect(false);
}

void UserGameBindModelType1::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    // Everything follows from the width. At 80 the picture is 80 by 80, the name runs from 85 to
    // 103 and the mark starts at 62, so the tile should be at least its width plus 23 high.
    m_imageView->setFrame(ui::Rect(0, 0, w, w));
    m_nameLabel->setFrame(ui::Rect(0, w + kPictureTileNameGap, w, kPictureTileNameHeight));
    m_selectedMark->setFrame(ui::Rect(w - kPictureTileMarkSide, w - kPictureTileMarkSide, kPictureTileMarkSide,
                                      kPictureTileMarkSide));
}

void UserGameBindModelType1::setData(const std::shared_ptr<UserBindGameRoleModelData> &data)
{
    // Null data still goes through the loader, with an empty address and the placeholder type, and
    // empties the name, so the former choice's text doesn't remain.
    kxwebimage::kx_setImageWithURL(m_imageView, data ? data->icon_ossdata : QString(), PlaceholderType);
    m_nameLabel->setText(data ? data->name : QString());
}

void UserGameBindModelType1::setBorderSelect(bool selected)
{
    m_selected = selected;
    kxconfig::setConfigText(m_nameLabel, selected ? kPictureTileChosenNameKey : kPictureTileNameKey);
    m_selectedMark->setImage(selected ? ui::imageNamed(kPictureTileMarkPicture) : ui::Image());
    m_selectedMark->setHidden(!selected);
}
