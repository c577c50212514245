/*
 * Draws one choice as its name in a rounded tile whose content view itself carries the fill and
 * the outline. setData changes only the text and setBorderSelect only the look, so either may be
 * called without the other, and new data does not reset the selection.
 */
#include "usercenter/UserGameBindModelType2.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kTextTileBorderKey = QStringLiteral("BT3_normal_border");
const QString kTextTileLineKey = QStringLiteral("L4");
const QString kTextTileNameKey = QStringLiteral("T3");
const QString kTextTileChosenNameKey = QStringLiteral("T4");
const QString kTextTileChosenFillKey = QStringLiteral("BT1_normal");

constexpr double kTextTileFont = 14;
constexpr double kTextTileInset = 4;

} // namespace

UserGameBindModelType2::UserGameBindModelType2(const ui::Rect &frame) : ui::CollectionViewCell(frame)
{
    awakeFromNib();
}

void UserGameBindModelType2::awakeFromNib()
{
    contentView()->setCornerRadius(CornerRadius);
    contentView()->setClipsToBounds(true);
    contentView()->setBackgroundColor(Qt::transparent);
    contentView()->setBorderColor(KXAppEngine::colorForColorKey(kTextTileBorderKey));
    m_nameLabel = new ui::Label();
    m_nameLabel->setFont(ui::Font::systemFont(kTextTileFont));
    m_nameLabel->setTextAlignment(ui::TextAlignment::Center);
    // A name too long for the tile is drawn smaller rather than at the fixed size of 14.
    m_nameLabel->setAdjustsFontSizeToFitWidth(true);
    contentView()->addSubview(m_nameLabel);
    setBorderSelect(false);
}

void UserGameBindModelType2::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    // The inset applies on both sides: a tile 80 wide leaves 80 - 2 * 4 = 72 for the name.
    m_nameLabel->setFrame(ui::Rect(kTextTileInset, 0, bounds.width() - 2 * kTextTileInset, bounds.height()));
}

void UserGameBindModelType2::setData(const std::shared_ptr<UserBindGameRoleModelData> &data)
{
    m_nameLabel->setText(data ? data->name : QString());
}

void UserGameBindModelType2::setBorderSelect(bool selected)
{
    m_selected = selected;
    if (selected) {
        kxconfig::setConfigText(m_nameLabel, kTextTileChosenNameKey);
        kxconfig::setConfigBackground(contentView(), kTextTileChosenFillKey);
        // The filled look has no outline. The other branch must therefore set the width again, not
        // just the color, or a deselected tile would stay without its border.
        contentView()->setBorderWidth(0);
    } else {
        kxconfig::setConfigText(m_nameLabel, kTextTileNameKey);
        contentView()->setBorderWidth(BorderWidth);
        contentView()->setBorderColor(KXAppEngine::colorForColorKey(kTextTileLineKey));
        kxconfig::setConfigBackground(contentView(), QString());
        // Set after the configured background so that the transparent color is the last one
        // applied and the fill of the chosen state is gone.
        contentView()->setBackgroundColor(Qt::transparent);
    }
}
