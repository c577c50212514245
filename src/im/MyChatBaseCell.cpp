#include "im/MyChatBaseCell.h"

#include "im/BaseCellDelegate.h"
#include "im/GlobalData.h"
#include "im/KeyboardHiding.h"
#include "im/MyFriendModelData.h"
#include "im/MyMsgBaseModel.h"

#include "account/KXUser.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/kxwebimage.h"

#include "foundation/Timer.h"
#include "im/Manager.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

#include "foundation/Log.h"
#include <QUrl>

namespace {

const QString kFailedMark = QStringLiteral("发送失败感叹号");
const QString kFeedbackAvatar = QStringLiteral("客服");
const QString kGuestAvatar = QStringLiteral("游客");
const QString kBubbleFormat = QStringLiteral("%1会话气泡");
constexpr int kAvatarPlaceholderType = 2;
constexpr int kPollMs = 100;
constexpr double kNickRowHeight = 19;
const ui::Rect kNameFrame{67, 0, 200, 14};
constexpr double kNameFontSize = 13;
const QColor kLightGrey = QColor(0xaa, 0xaa, 0xaa);
constexpr double kBubbleLeftCap = 15;
constexpr double kBubbleTopCap = 30;

constexpr int kNoTheme = -1;
constexpr int kOwnAvatar = 0;
constexpr int kPeerAvatar = 1;
constexpr int kFeedbackAvatarKind = 2;

constexpr qint64 kStatusUnset = 0;
constexpr qint64 kStatusSending = 1;
constexpr qint64 kStatusSent = 2;
constexpr qint64 kStatusFailed = 3;

// A record made from a message of the client has its elements; one the
// screen made up (or lost its message) has none.
bool hasMessage(const MyMsgBaseModel &record)
{
    return record.msg.elemCount() > 0 || !record.msg.msgId().isEmpty();
}

// The record holds a copy of its message, made when it was sent; the client
// moves the status of the message it keeps, so that is the one to read.
int currentStatus(const im::Message &message)
{
    if (!message.msgId().isEmpty()) {
        if (const int status = im::Manager::shared().messageStatus(message.msgId()); status > 0)
            return status;
    }
    return message.status();
}

int currentThemeType()
{
    const auto theme = KXAppEngine::themeManager();
    return theme ? theme->themeType() : kNoTheme;
}

} // namespace

MyChatBaseCell::MyChatBaseCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    headView = new ui::ImageView(ui::Rect(0, 0, AvatarSide, AvatarSide));
    headView->setClipsToBounds(true);
    headView->setCornerRadius(AvatarSide / 2);
    headView->setContentMode(ui::ContentMode::ScaleAspectFill);
    bubble = new ui::ImageView(ui::Rect());
    contentView()->addSubview(headView);
    contentView()->addSubview(bubble);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &tap) { bubblePressed(tap); }));
}

MyChatBaseCell::~MyChatBaseCell() = default;

BaseLabel *MyChatBaseCell::nameLable()
{
    if (!m_nameLable) {
        m_nameLable = new BaseLabel(kNameFrame);
        m_nameLable->setFont(ui::Font::systemFont(kNameFontSize));
        m_nameLable->setTextColor(kLightGrey);
        m_nameLable->setOwner(this); // lives with the cell while out of the content view
    }
    return m_nameLable;
}

ui::View *MyChatBaseCell::statusView()
{
    if (!m_statusView) {
        m_statusView = new ui::View(ui::Rect(0, 0, StatusSide, StatusSide));
        m_statusView->setHidden(true);
        // Under the avatar and the bubble, where a row made at once had it.
        contentView()->insertSubviewBelowSubview(m_statusView, headView);
    }
    return m_statusView;
}

ui::ImageView *MyChatBaseCell::failedImageView()
{
    if (!m_failedImageView) {
        m_failedImageView = new ui::ImageView(ui::Rect(0, 0, StatusSide, StatusSide));
        m_failedImageView->setImage(ui::imageNamed(kFailedMark));
        m_failedImageView->setOwner(this);
    }
    return m_failedImageView;
}

ui::ActivityIndicator *MyChatBaseCell::sendingView()
{
    if (!m_sendingView) {
        m_sendingView = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
        m_sendingView->setFrame(statusView()->bounds());
        m_sendingView->setColor(kLightGrey);
        // It spins from the moment a sending record shows it (showSpinner), not
        // for every row that never sends.
        m_sendingView->setOwner(this);
    }
    return m_sendingView;
}

double MyChatBaseCell::nickViewHeightWithType(qint64 type, bool msgIn)
{
    return msgIn && type != 1 ? kNickRowHeight : 0;
}

ui::Image MyChatBaseCell::bubbleImage(bool incoming) const
{
    return ui::imageNamed(kBubbleFormat.arg(incoming ? QStringLiteral("左") : QStringLiteral("右")));
}

void MyChatBaseCell::setContent(const std::shared_ptr<MyMsgBaseModel> &record)
{
    model = record;
    if (!model)
        return;
    chatType = model->chatType;
    inMsg = model->inMsg;
    loadAvatar();
    if (model->status == kStatusUnset)
        model->status = kStatusSending;
    if (model->friendNick.isEmpty()) {
        if (const auto friendInfo = GlobalData::shareInstance().getFriendInfo(model->friendUserName))
            model->friendNick = friendInfo->nickname;
        if (model->friendNick.isEmpty())
            model->friendNick = model->friendUserName;
    }
    if (inMsg && chatType != 1)
        nameLable()->setText(model->friendNick);
    updateStatusView();
    setNeedsLayout();
}

// A reused row given a record of the same sender keeps the avatar it shows:
// asking again for the same address (or for no address, the placeholder
// alone) in the same theme would show the same picture. A load that has not
// brought its picture is asked again, as before.
void MyChatBaseCell::loadAvatar()
{
    const int kind = !inMsg ? kOwnAvatar : isFeedback ? kFeedbackAvatarKind : kPeerAvatar;
    const auto me = inMsg ? nullptr : KXUser::me();
    const QString address = kind == kOwnAvatar ? (me ? me->avatar_small : QString())
                            : kind == kPeerAvatar ? model->avatar
                                                  : QString();
    const int theme = currentThemeType();
    AvatarAsked &asked = m_avatarAsked;
    if (asked.valid && asked.kind == kind && asked.address == address && asked.theme == theme &&
        (asked.shown || address.isEmpty()))
        return;
    asked = AvatarAsked{true, kind, address, theme, false, asked.generation + 1};
    if (kind == kFeedbackAvatarKind) {
        headView->setImage(ui::imageNamed(kFeedbackAvatar));
        asked.shown = true;
        return;
    }
    QPointer<MyChatBaseCell> cell(this);
    const quint64 generation = asked.generation;
    const auto shown = [cell, generation](const img::LoadResult &result) {
        if (cell && cell->m_avatarAsked.generation == generation && !result.image.isNull())
            cell->m_avatarAsked.shown = true;
    };
    if (kind == kPeerAvatar)
        kxwebimage::kx_setImageWithURL(headView, address, kAvatarPlaceholderType, shown);
    else
        kxwebimage::kx_setImageWithURL(headView, QUrl(address), ui::imageNamed(kGuestAvatar), shown);
}

void MyChatBaseCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    contentView()->setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), frame().height()));
    if (m_nameLable && m_nameLable->superview())
        m_nameLable->removeFromSuperview();
    const double width = contentView()->bounds().width();
    if (inMsg) {
        headView->setFrame(ui::Rect(AvatarInset, AvatarTop, AvatarSide, AvatarSide));
        if (chatType != 1) {
            contentView()->addSubview(nameLable());
            ui::Rect f = m_nameLable->frame();
            m_nameLable->setFrame(ui::Rect(f.x(), headView->frame().y(), f.width(), f.height()));
        }
    } else {
        headView->setFrame(ui::Rect(width - AvatarInset - AvatarSide, AvatarTop, AvatarSide, AvatarSide));
    }
    placeBubbleImage();
}

// A reused row keeps its bubble picture while the side and the theme stay
// the same: looking the picture up again on every layout gives the same one.
void MyChatBaseCell::placeBubbleImage()
{
    const int theme = currentThemeType();
    if (m_bubbleShown && m_bubbleIncoming == inMsg && m_bubbleTheme == theme)
        return;
    bubble->setImage(bubbleImage(inMsg).stretchable(kBubbleLeftCap, kBubbleTopCap));
    m_bubbleShown = true;
    m_bubbleIncoming = inMsg;
    m_bubbleTheme = theme;
}

void MyChatBaseCell::placeStatusView()
{
    if (!model || model->status == kStatusSent)
        return;
    const ui::Rect b = bubble->frame();
    const double y = b.y() + (b.height() - StatusSide) / 2;
    const double x = inMsg ? b.x() + b.width() + StatusGap : b.x() - StatusGap - StatusSide;
    statusView()->setFrame(ui::Rect(x, y, StatusSide, StatusSide));
}

void MyChatBaseCell::showSpinner()
{
    statusView()->setHidden(false);
    ui::ActivityIndicator *spinner = sendingView();
    if (spinner->superview() != m_statusView)
        m_statusView->addSubview(spinner);
    spinner->setHidden(false);
    if (!spinner->isAnimating())
        spinner->startAnimating();
    spinner->setOwner(this);
    if (m_failedImageView && m_failedImageView->superview())
        m_failedImageView->removeFromSuperview();
}

void MyChatBaseCell::showFailedMark()
{
    statusView()->setHidden(false);
    if (failedImageView()->superview() != m_statusView)
        m_statusView->addSubview(m_failedImageView);
    if (m_sendingView && m_sendingView->superview())
        m_sendingView->removeFromSuperview();
}

void MyChatBaseCell::clearStatus()
{
    if (!m_statusView)
        return;
    if (m_sendingView && m_sendingView->superview())
        m_sendingView->removeFromSuperview();
    if (m_failedImageView && m_failedImageView->superview())
        m_failedImageView->removeFromSuperview();
    m_statusView->setHidden(true);
}

void MyChatBaseCell::updateStatusView()
{
    if (model && model->status == kStatusFailed) {
        showFailedMark();
    } else if (model && model->status == kStatusSending) {
        // Each poll ends itself; the cell keeps none of them.
        auto *timer = new fnd::Timer(this);
        timer->start(kPollMs, true, [this, timer] { updateProgress(timer); });
    } else {
        clearStatus();
    }
}

void MyChatBaseCell::updateProgress(fnd::Timer *timer)
{
    const auto end = [timer] {
        timer->stop();
        timer->deleteLater();
    };
    if (!model || !hasMessage(*model)) {
        statusView()->setHidden(true);
        end();
        return;
    }
    model->status = currentStatus(model->msg);
    if (model->status == kStatusSending) {
        if (model->preStatus == kStatusSending || model->preStatus == kStatusFailed)
            showSpinner();
    } else {
        end();
        if (model->status == kStatusFailed) {
            statusView()->setHidden(false);
            if (model->preStatus != kStatusFailed)
                showFailedMark();
        } else {
            clearStatus();
        }
    }
    model->preStatus = model->status;
}

void MyChatBaseCell::bubblePressed(ui::GestureRecognizer &)
{
    fnd::log::debug(QStringLiteral("MyChatBaseCell.cpp bubblePressed"));
    KeyboardHiding::hideAlong(this);
}

void MyChatBaseCell::handleTap(const ui::Point &where)
{
    if (headView->frame().contains(where)) {
        if (delegate && delegate->respondsToGoUserInfo())
            delegate->goUserInfo(inMsg);
        return;
    }
    sendFailed();
}

void MyChatBaseCell::sendFailed()
{
    if (model && model->status == kStatusFailed && delegate && delegate->respondsToSendFailedMessage())
        delegate->sendFailedMessage(*model);
}

ui::View *MyChatBaseCell::showMenuView() const
{
    return bubble;
}
