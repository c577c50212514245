/*
 * Lays out one announcement row and rebuilds its bubble for each record it is given. The
 * constructor makes the icon and the date label once; setData replaces only the bubble, choosing
 * its class by the record's type. The link handler is kept in the cell because bubbles come and
 * go, and each new one receives it. cellHeight works from the record alone, so it has to agree
 * with the sizes the bubble classes give themselves.
 */
#include "push/VZSystemMessageCell.h"

#include "push/VZMessageCell.h"
#include "push/VZSystemMessageImageArr.h"
#include "push/VZSystemMessageListData.h"
#include "push/VZSystemMessageTextView.h"

#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QDateTime>

namespace {

using Record = std::shared_ptr<VZSystemMessageListData>;

const QString kDateKey = QStringLiteral("T2");
const QString kDatePattern = QStringLiteral("yyyy-MM-dd");

constexpr double kIconSide = 40;
constexpr double kIconLeft = 8.0 / 375;
constexpr double kBubbleLeft = 62.0 / 375;
constexpr double kBubbleTop = 44;
constexpr double kDateTop = 16;
constexpr double kDateHeight = 22;
constexpr double kDateFont = 11;
// 44 equals the bubble's top offset, so a text row ends at its bubble's lower edge, while 59
// leaves 15 free below the pictures. A text bubble 58 high makes a row of 102.
constexpr double kTextRowExtra = 44;
constexpr double kImageRowExtra = 59;
constexpr double kOtherRowHeight = 100;

Record recordOf(const std::any &item)
{
    // The pointer form of any_cast gives null instead of throwing when the item is empty or holds
    // another type, so callers only test for an empty record.
    const auto *record = std::any_cast<Record>(&item);
    return record ? *record : Record();
}

} // namespace

VZSystemMessageCell::VZSystemMessageCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double w = ui::Screen::bounds().width();
    m_icon = new ui::Button(ui::Rect(w * kIconLeft, kBubbleTop, kIconSide, kIconSide));
    m_icon->setImage(ui::imageNamed(VZMessageCell::AnnouncementPicture), ui::ControlStateNormal);
    m_icon->setAdjustsImageWhenHighlighted(false);
    contentView()->addSubview(m_icon);
    m_dateLabel = new ui::Label(ui::Rect(0, kDateTop, w, kDateHeight));
    m_dateLabel->setFont(ui::Font::systemFont(kDateFont));
    m_dateLabel->setTextAlignment(ui::TextAlignment::Center);
    m_dateLabel->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_dateLabel, kDateKey);
    contentView()->addSubview(m_dateLabel);
}

VZSystemMessageCell::~VZSystemMessageCell() = default;

double VZSystemMessageCell::cellHeight(const std::any &item)
{
    const Record record = recordOf(item);
    if (!record)
        return kOtherRowHeight;
    if (record->type == TextType)
        return VZSystemMessageTextView::bubbleSize(*record).height + kTextRowExtra;
    if (record->type == ImageType)
        return VZSystemMessageImageArr::bubbleHeight(*record) + kImageRowExtra;
    return kOtherRowHeight;
}

void VZSystemMessageCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    if (!m_icon)
        return;
    m_icon->setImage(ui::imageNamed(VZMessageCell::AnnouncementPicture), ui::ControlStateNormal);
    // setData takes its argument by value, so the base class can overwrite its stored item while
    // this copy is in use.
    if (const std::any *record = data())
        setData(*record);
}

void VZSystemMessageCell::setLinkSelect(LinkSelect select)
{
    m_linkSelect = std::move(select);
    if (m_bubble)
        m_bubble->setLinkSelect(m_linkSelect);
}

void VZSystemMessageCell::setData(std::any item)
{
    BaseTableViewCell::setData(item);
    // Deleting the old bubble also clears the QPointer, so the early returns below leave m_bubble
    // null, not dangling.
    delete m_bubble.data();
    const Record record = recordOf(item);
    if (!record)
        return;
    // Text that is not a number converts to 0 and shows the epoch's date. The day is that of the
    // local time zone: "86400" is 1970-01-02 in UTC.
    m_dateLabel->setText(QDateTime::fromSecsSinceEpoch(record->create_time.toLongLong()).toString(kDatePattern));
    VZSystemMessageBGView *bubble = nullptr;
    if (record->type == TextType)
        bubble = new VZSystemMessageTextView(record);
    else if (record->type == ImageType)
        bubble = new VZSystemMessageImageArr(record);
    if (!bubble)
        return;
    const double w = ui::Screen::bounds().width();
    bubble->setFrame(ui::Rect(w * kBubbleLeft, kBubbleTop, bubble->frame().width(), bubble->frame().height()));
    bubble->setLinkSelect(m_linkSelect);
    contentView()->addSubview(bubble);
    m_bubble = bubble;
}
