/*
 * Lays out and fills a table row that shows a followed room's picture and name beside a reminder
 * switch. The constructor builds the three controls once, from the screen width and the design
 * units; setData then fills them for each record, so a reused cell needs no new layout. The record
 * travels with the switch as its parameter, and the handler installed by setChangeSwitchBlock
 * reads it back from there. The cell changes no reminder state itself; it hands the flip to its
 * block.
 */
#include "match/MyLiveRemindCell.h"

#include "match/KXLiveFocesData.h"
#include "match/LiveDesignUnits.h"

#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "foundation/Log.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Switch.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"


namespace {

const QString kRemindNameKey = QStringLiteral("T3");
const QString kRemindAvatarPlaceholder = QStringLiteral("图片默认占位图");
const QString kRemindOnTint = QStringLiteral("#ff6f29");
const QString kRemindTint = QStringLiteral("#8a959e");
const QString kRemindContrast = QStringLiteral("#8a959e");
constexpr double kRemindAvatarSide = 45;   // hp
constexpr double kRemindAvatarX = 12;      // wp
constexpr double kRemindNameGap = 12;      // wp
// Subtracted from the screen width together with the avatar's right edge. The label starts 12 wp
// after that edge, so it ends 84 - 12 = 72 wp from the right of the screen, 11 wp short of the
// switch, which starts at 11 + 50 = 61 wp.
constexpr double kRemindNameLess = 9 + 45 + 30; // wp
constexpr double kRemindNameHeight = 20;
constexpr double kRemindNameFont = 15;
constexpr double kRemindSwitchRight = 11;  // wp
constexpr double kRemindSwitchWidth = 50;  // wp
constexpr double kRemindSwitchHeight = 25; // hp

} // namespace

MyLiveRemindCell::MyLiveRemindCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    configCellUI();
}

MyLiveRemindCell::~MyLiveRemindCell() = default;

double MyLiveRemindCell::cellHeight(const std::any &)
{
    return livedesign::wp(RowHeight);
}

void MyLiveRemindCell::configCellUI()
{
    using livedesign::hp;
    using livedesign::wp;
    const double width = ui::Screen::bounds().width();
    const double rowHeight = wp(RowHeight);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);

    const double side = hp(kRemindAvatarSide);
    m_avatarImg = new ui::ImageView(ui::Rect(wp(kRemindAvatarX), (rowHeight - side) / 2, side, side));
    m_avatarImg->setCornerRadius(side / 2);
    m_avatarImg->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_avatarImg->setClipsToBounds(true);
    contentView()->addSubview(m_avatarImg);

    const double avatarRight = m_avatarImg->frame().maxX();
    m_authorNameLab = new ui::Label(ui::Rect(avatarRight + wp(kRemindNameGap),
                                             m_avatarImg->frame().y() + (side - kRemindNameHeight) / 2,
                                             width - (avatarRight + wp(kRemindNameLess)), kRemindNameHeight));
    m_authorNameLab->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_authorNameLab, kRemindNameKey);
    m_authorNameLab->setFont(ui::Font::systemFont(kRemindNameFont));
    contentView()->addSubview(m_authorNameLab);

    // The platform switch keeps its own size; the frame gives its place.
    m_notifSwitch = new ui::Switch(ui::Rect(width - wp(kRemindSwitchRight) - wp(kRemindSwitchWidth),
                                            (rowHeight - hp(kRemindSwitchHeight)) / 2, wp(kRemindSwitchWidth), hp(kRemindSwitchHeight)));
    m_notifSwitch->setOnTintColor(QColor(kRemindOnTint));
    m_notifSwitch->setTintColor(QColor(kRemindTint));
    m_notifSwitch->setContrastColor(QColor(kRemindContrast));
    contentView()->addSubview(m_notifSwitch);
}

void MyLiveRemindCell::setData(std::any record)
{
    const auto *room = std::any_cast<std::shared_ptr<KXLiveFocesData>>(&record);
    if (!room || !*room) {
        fnd::log::error(QStringLiteral("数据格式错误"));
        return;
    }
    // The copy must come before the move below: room points into record, which is given away
    // there, while data keeps the object alive for the rest of the method.
    const std::shared_ptr<KXLiveFocesData> data = *room;
    BaseTableViewCell::setData(std::move(record));
    kxwebimage::kx_setImageWithURL(m_avatarImg, QUrl(data->anchor_head_cover),
                                   ui::imageNamed(kRemindAvatarPlaceholder));
    m_authorNameLab->setText(data->anchor_name);
    // Stored under the very type the change handler casts to; with another type the handler would
    // find no room and not call the block.
    m_notifSwitch->setParameter(data);
    m_notifSwitch->setOn(data->isReminded(), false);
}

void MyLiveRemindCell::setChangeSwitchBlock(ChangeSwitchBlock block)
{
    m_changeSwitchBlock = std::move(block);
    const ChangeSwitchBlock handler = m_changeSwitchBlock;
    // The lambda holds its own copy of the block, not the cell. The room is read from the
    // parameter at flip time, so a cell reused for another room reports the new one. An empty
    // block is accepted and ignored.
    m_notifSwitch->setChangeHandler([handler](ui::Switch *sw, const std::any &parameter) {
        const auto *room = std::any_cast<std::shared_ptr<KXLiveFocesData>>(&parameter);
        if (handler && room)
            handler(sw, *room);
    });
}
