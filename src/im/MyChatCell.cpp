#include "im/MyChatCell.h"

#include "im/IMNotifications.h"
#include "im/MyChatModel.h"
#include "im/MyGroupInfoModel.h"

#include "core/BaseLabel.h"

#include "foundation/Bundle.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kChatRowHeadPicture = QStringLiteral("IMhead.png");
const QString kChatRowEllipsis = QStringLiteral("...");
const QString kChatRowManyUnread = QStringLiteral("99+");
const QString kChatRowTimePattern = QStringLiteral("MM月dd HH:mm");
const QColor kChatRowBackground(247, 247, 241);
const QColor kChatRowBadgeColour(Qt::red);

constexpr quint64 kChatRowMostUnread = 99;
constexpr double kChatRowTitleFont = 13;
constexpr double kChatRowBadgeWidth = 30;
constexpr double kChatRowBadgeFirstWidth = 35;
constexpr double kChatRowBadgeHeight = 20;
constexpr double kChatRowBadgeRight = 35;
constexpr double kChatRowBadgeFont = 16;
constexpr double kChatRowBadgeCorner = 5;
constexpr double kChatRowTimeWidth = 90;
constexpr double kChatRowTimeHeight = 20;
constexpr double kChatRowTimeLeft = 130;
constexpr double kChatRowTimeFont = 13;

} // namespace

MyChatCell::MyChatCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    contentView()->setBackgroundColor(kChatRowBackground);
    textLabel()->setFont(ui::Font::systemFont(kChatRowTitleFont));
    detailTextLabel()->setTextColor(Qt::gray);
    m_groupObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        this, imnotify::GroupInfoChange, {}, nullptr, [this](const fnd::Notification &n) { groupInfoChange(n); });
}

MyChatCell::~MyChatCell() { fnd::NotificationCenter::defaultCenter().removeObserver(m_groupObserver); }

double MyChatCell::cellHeight(const std::any &) { return Height; }

QString MyChatCell::shortened(const QString &text)
{
    qsizetype end = 0;
    for (int characters = 0; characters < TitleLength && end < text.size(); ++characters) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return end >= text.size() ? text : text.left(end) + kChatRowEllipsis;
}

QString MyChatCell::badgeText(quint64 unread)
{
    if (unread == 0)
        return {};
    return unread > kChatRowMostUnread ? kChatRowManyUnread : QString::number(unread);
}

QString MyChatCell::timeText(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(kChatRowTimePattern) : QString();
}

BaseLabel *MyChatCell::badgeView()
{
    if (!m_badgeView) {
        m_badgeView = new BaseLabel(ui::Rect(0, 0, kChatRowBadgeFirstWidth, kChatRowBadgeHeight));
        m_badgeView->setBackgroundColor(kChatRowBadgeColour);
        m_badgeView->setTextColor(Qt::white);
        m_badgeView->setFont(ui::Font::systemFont(kChatRowBadgeFont));
        m_badgeView->setTextAlignment(ui::TextAlignment::Center);
        m_badgeView->setNumberOfLines(1);
        m_badgeView->setCornerRadius(kChatRowBadgeCorner);
        m_badgeView->setClipsToBounds(true);
        addSubview(m_badgeView);
    }
    return m_badgeView;
}

BaseLabel *MyChatCell::timeView()
{
    if (!m_timeView) {
        m_timeView = new BaseLabel(ui::Rect(0, 0, kChatRowTimeWidth, kChatRowTimeHeight));
        m_timeView->setTextColor(Qt::gray);
        m_timeView->setFont(ui::Font::systemFont(kChatRowTimeFont));
        m_timeView->setTextAlignment(ui::TextAlignment::Right);
        addSubview(m_timeView);
    }
    return m_timeView;
}

void MyChatCell::setData(std::any record)
{
    const auto *row = std::any_cast<std::shared_ptr<MyChatModel>>(&record);
    m_model = row ? *row : nullptr;
    BaseTableViewCell::setData(std::move(record));
    if (!m_model)
        return;
    imageView()->setImage(m_model->type == 1 ? ui::imageNamed(kChatRowHeadPicture) : ui::Image());
    showTitle(fnd::Bundle::localizedString(m_model->title.isEmpty() ? m_model->chatId : m_model->title));
    detailTextLabel()->setText(shortened(m_model->detailInfo));
    badgeView()->setText(badgeText(m_model->unreadCount));
    timeView()->setText(timeText(m_model->latestTimestamp));
    setNeedsLayout();
}

void MyChatCell::showTitle(const QString &title) { textLabel()->setText(shortened(title)); }

void MyChatCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const double w = frame().width();
    const double h = frame().height();
    BaseLabel *badge = badgeView();
    badge->setFrame(ui::Rect(w - kChatRowBadgeRight, (h - kChatRowBadgeHeight) / 2,
                             kChatRowBadgeWidth, kChatRowBadgeHeight));
    badge->setHidden(!m_model || m_model->unreadCount == 0);
    timeView()->setFrame(ui::Rect(w - kChatRowTimeLeft, (h - kChatRowTimeHeight) / 2, kChatRowTimeWidth,
                                  kChatRowTimeHeight));
    // Above the content view, which the base layout may have raised.
    bringSubviewToFront(badge);
    bringSubviewToFront(m_timeView);
}

void MyChatCell::groupInfoChange(const fnd::Notification &notification)
{
    if (!m_model || m_model->type != 2)
        return;
    const auto group = notification.userInfo.value(imnotify::DataKey).value<std::shared_ptr<MyGroupInfoModel>>();
    if (!group || group->groupId != m_model->chatId)
        return;
    m_model->title = group->groupTitle;
    showTitle(m_model->title);
}
