#include "push/VZMessageCell.h"

#include "push/MessageTipView.h"
#include "push/VZNotifyListData.h"

#include "im/MyChatModel.h"
#include "im/MyFriendModelData.h"

#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxthemecolor.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kMessageRowNameKey = QStringLiteral("T3");
const QString kMessageRowSummaryKey = QStringLiteral("T1");
const QString kMessageRowTimeKey = QStringLiteral("T2");
const QString kMessageRowLineKey = QStringLiteral("L3");
const QString kMessageRowBackgroundKey = QStringLiteral("B2");
const QString kMessageRowAnnouncement = QStringLiteral("announcement");
const QString kMessageRowReminder = QStringLiteral("notification");
const QString kMessageRowManyUnread = QStringLiteral("99+");

constexpr quint64 kMessageRowMostUnread = 98;
constexpr int kMessageRowBadgeColourType = 0;
constexpr double kMessageRowHeadSide = 45;
constexpr double kMessageRowHeadLeft = 12;
constexpr double kMessageRowTextLeft = 69;
constexpr double kMessageRowNameTop = 14;
constexpr double kMessageRowSummaryTop = 39;
constexpr double kMessageRowLineHeight = 18;
constexpr double kMessageRowTimeWidth = 90;
constexpr double kMessageRowRightInset = 12;
constexpr double kMessageRowNameFont = 15;
constexpr double kMessageRowSummaryFont = 13;
constexpr double kMessageRowTimeFont = 11;
constexpr double kMessageRowBadgeOverlap = 15;
constexpr double kMessageRowBadgeTop = 8;
constexpr double kMessageRowBadgeSide = 20;

ui::Label *rowLabel(double font, ui::TextAlignment alignment = ui::TextAlignment::Left)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(font));
    label->setTextAlignment(alignment);
    label->setNumberOfLines(1);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace

VZMessageCell::VZMessageCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    build();
}

VZMessageCell::~VZMessageCell() = default;

double VZMessageCell::cellHeight(const std::any &) { return Height; }

void VZMessageCell::build()
{
    ui::View *content = contentView();
    m_headImage = new ui::ImageView(ui::Rect(kMessageRowHeadLeft, (Height - kMessageRowHeadSide) / 2,
                                             kMessageRowHeadSide, kMessageRowHeadSide));
    m_nameLabel = rowLabel(kMessageRowNameFont);
    m_messageLabel = rowLabel(kMessageRowSummaryFont);
    m_timeLable = rowLabel(kMessageRowTimeFont, ui::TextAlignment::Right);
    m_lineView = new LineView();
    for (ui::View *part : std::initializer_list<ui::View *>{m_headImage, m_nameLabel, m_messageLabel, m_timeLable,
                                                            m_lineView})
        content->addSubview(part);
    kxviewlayout::setIsCircle(m_headImage, true);

    m_tipView = new MessageTipView(ui::Rect(m_headImage->frame().maxX() - kMessageRowBadgeOverlap, kMessageRowBadgeTop,
                                            kMessageRowBadgeSide, kMessageRowBadgeSide));
    m_tipView->setBgColor(kxthemecolor::colorWithType(kMessageRowBadgeColourType));
    content->addSubview(m_tipView);
    // Taps go to the row, whichever part they land on.
    for (ui::View *part : content->subviews())
        part->setUserInteractionEnabled(false);
    viewSwitchTheme();
    setBackgroundColor(Qt::transparent);
    setAutoHighlightedView(content);
}

void VZMessageCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    const double textWidth = width - kMessageRowTextLeft - kMessageRowRightInset;
    m_timeLable->setFrame(ui::Rect(width - kMessageRowRightInset - kMessageRowTimeWidth, kMessageRowNameTop,
                                   kMessageRowTimeWidth, kMessageRowLineHeight));
    m_nameLabel->setFrame(ui::Rect(kMessageRowTextLeft, kMessageRowNameTop, textWidth - kMessageRowTimeWidth,
                                   kMessageRowLineHeight + 2));
    m_messageLabel->setFrame(ui::Rect(kMessageRowTextLeft, kMessageRowSummaryTop, textWidth, kMessageRowLineHeight));
    m_lineView->setFrame(ui::Rect(0, Height - LineView::LineWidth, width, LineView::LineWidth));
}

void VZMessageCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigText(m_nameLabel, kMessageRowNameKey);
    kxconfig::setConfigText(m_messageLabel, kMessageRowSummaryKey);
    kxconfig::setConfigText(m_timeLable, kMessageRowTimeKey);
    kxconfig::setConfigBackground(m_lineView, kMessageRowLineKey);
    kxconfig::setConfigBackground(contentView(), kMessageRowBackgroundKey);
}

QString VZMessageCell::unreadText(quint64 unreadCount)
{
    return unreadCount > kMessageRowMostUnread ? kMessageRowManyUnread : QString::number(unreadCount);
}

void VZMessageCell::setData(std::any record)
{
    BaseTableViewCell::setData(record);
    if (const auto *group = std::any_cast<std::shared_ptr<VZNotifyListData>>(&record); group && *group)
        showGroup(**group);
    else if (const auto *chat = std::any_cast<std::shared_ptr<MyChatModel>>(&record); chat && *chat)
        showChat(**chat);
}

void VZMessageCell::showGroup(const VZNotifyListData &group)
{
    m_nameLabel->setText(group.title);
    m_messageLabel->setText(group.content);
    // Group counts come as the server sends them: no "99+" here.
    m_tipView->setInfoString(group.unread);
    m_timeLable->setText(kxdate::formatteStringSince1970(group.create_time.toLongLong()));
    if (group.type == kMessageRowAnnouncement)
        m_headImage->setImage(ui::imageNamed(AnnouncementPicture));
    else if (group.type == kMessageRowReminder)
        m_headImage->setImage(ui::imageNamed(ReminderPicture));
}

void VZMessageCell::showChat(const MyChatModel &chat)
{
    const QString avatar = chat.chatInfo ? chat.chatInfo->avatar : QString();
    if (KXCommons::judgeNil(avatar))
        m_headImage->setImage(kxplaceholder::imageWithType(KXPlaceholderTypeSmallAvatar));
    else
        kxwebimage::kx_setImageWithURL(m_headImage, avatar, KXPlaceholderTypeSmallAvatar);
    const QString nickname = chat.chatInfo ? chat.chatInfo->nickname : QString();
    m_nameLabel->setText(nickname.isEmpty() ? chat.chatId : nickname);
    m_messageLabel->setText(chat.detailInfo);
    m_tipView->setInfoString(unreadText(chat.unreadCount));
    m_timeLable->setText(chat.latestTimestamp.isValid() ? kxdate::formatteStringByDays(chat.latestTimestamp, false)
                                                        : QString());
}
