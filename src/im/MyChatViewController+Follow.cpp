// The chat screen's follow bar: shown while the signed-in user does not
// follow the peer; following from it tells the peer in a text message.
#include "im/MyChatViewController.h"

#include "im/ChatProfileRequests.h"

#include "account/KXUser.h"
#include "account/KXUserTemp.h"
#include "core/KXAppEngine.h"
#include "core/KXIMManagerProtocol.h"
#include "core/kxconfig.h"
#include "network/KXResponse.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

// Reads the peer's profile and from it puts up or takes down a bar over the message table.
// checkAttention fetches the profile, stores it in m_user and calls attentionView or
// removeAttention, which also move the table's top inset. A tap on the bar's button runs the same
// check with a flag that goes on to attentionRequest, whose success removes the bar and sends a
// chat message. Two handles, where -1 means idle, keep one request of each kind running at a time.
constexpr double kFollowLabelX = 12.5;
constexpr double kFollowLabelFontSize = 15;
constexpr double kFollowButtonWidth = 51;
constexpr double kFollowButtonHeight = 21;
constexpr double kFollowButtonTop = 5;
constexpr double kFollowButtonFontSize = 13;
const QString kFollowBarColorKey = QStringLiteral("B9");
const QString kFollowLabelColorKey = QStringLiteral("T4");
const QString kFollowButtonStyle = QStringLiteral("BT2");
const QString kFollowButtonTitleColorKey = QStringLiteral("T3");
const QString kFollowHint = QStringLiteral("相互关注即可成为好友哦！");
const QString kFollowTitle = QStringLiteral("关注");
const QString kFollowDone = QStringLiteral("关注成功");
const QString kFollowFailed = QStringLiteral("关注失败");
const QString kFollowFriendsText = QStringLiteral("%1关注了你，你们已经是好友了。");
const QString kFollowOneWayText = QStringLiteral("%1关注了你，相互关注可成为好友");
const QString kFollowYes = QStringLiteral("1");

} // namespace

// With `follow` set, the follow request starts once the profile has arrived; if the profile read
// fails, no follow request is made.
void MyChatViewController::checkAttention(bool follow)
{
    // A call made while a profile read is running is dropped, together with its `follow` flag.
    if (m_checkAttentionHandl != -1)
        return;
    const QPointer<MyChatViewController> self(this);
    m_checkAttentionHandl = ChatProfileRequests::userGetOtherUserInfoWithTouserid(
        chatId,
        [self, follow](const KXResponse &response, int) {
            if (!self)
                return;
            const auto reply = response.as<KXUserTemp>();
            // A reply without data keeps the profile already held. If there is none, both tests
            // below are false and the bar is shown.
            if (reply && reply->data)
                self->m_user = reply->data;
            const bool followed = self->m_user && self->m_user->attented_user == kFollowYes;
            const bool black = self->m_user && self->m_user->is_black == kFollowYes;
            if (!followed && !black)
                self->attentionView();
            else
                self->removeAttention();
            self->m_checkAttentionHandl = -1;
            if (follow)
                self->attentionRequest();
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->m_checkAttentionHandl = -1;
        });
}

// Also resets the top inset when no bar is up, so it can be called in either state.
void MyChatViewController::removeAttention()
{
    if (m_attention) {
        m_attention->removeFromSuperview();
        // Deletion waits for the event loop, so a call still running on the bar or its button can
        // finish first.
        m_attention->deleteLater();
    }
    m_attention = nullptr;
    if (m_tableView) {
        ui::EdgeInsets inset = m_tableView->contentInset();
        inset.top = 0;
        m_tableView->setContentInset(inset);
    }
}

void MyChatViewController::attentionView()
{
    if (m_attention || !isViewLoaded())
        return;
    const double w = ui::Screen::bounds().width();
    auto *bar = new ui::View(ui::Rect(0, 0, w, AttentionHeight));
    kxconfig::setConfigBackground(bar, kFollowBarColorKey);
    auto *hint = new ui::Label(ui::Rect(kFollowLabelX, 0, w - kFollowLabelX, AttentionHeight));
    hint->setFont(ui::Font::systemFont(kFollowLabelFontSize));
    hint->setTextColor(KXAppEngine::colorForColorKey(kFollowLabelColorKey));
    hint->setText(kFollowHint);
    bar->addSubview(hint);
    // On a width of 375 the button starts at 375 - 51 - 12.5 = 311.5, leaving the label's 12.5
    // margin on the right. The label runs beneath it, so the button is added after the label.
    auto *button = new ui::Button(
        ui::Rect(w - kFollowButtonWidth - kFollowLabelX, kFollowButtonTop, kFollowButtonWidth, kFollowButtonHeight));
    button->titleLabel()->setFont(ui::Font::systemFont(kFollowButtonFontSize));
    kxconfig::setConfigStyle(button, kFollowButtonStyle);
    kxconfig::setConfigNText(button, kFollowButtonTitleColorKey);
    button->setTitle(kFollowTitle, ui::ControlStateNormal);
    button->addTarget(ui::TouchUpInside, this, [this] { attentionAction(); });
    bar->addSubview(button);
    view()->addSubview(bar);
    m_attention = bar;
    if (m_tableView) {
        ui::EdgeInsets inset = m_tableView->contentInset();
        // The bar lies over the table, so the first rows are pushed down by its height.
        inset.top = AttentionHeight;
        m_tableView->setContentInset(inset);
    }
}

void MyChatViewController::attentionAction() { checkAttention(true); }

void MyChatViewController::attentionRequest()
{
    if (m_attentionHadnl != -1)
        return;
    if (const auto manager = KXAppEngine::imManager())
        manager->checkIMLogin();
    const QPointer<MyChatViewController> self(this);
    // The text rests on the profile read just before.
    const bool followsMe = m_user && m_user->attented_me == kFollowYes;
    m_attentionHadnl = ChatProfileRequests::userSetUserAttentionWithTouserid(
        chatId,
        [self, followsMe](const KXResponse &, int) {
            if (!self)
                return;
            self->removeAttention();
            ui::Toast::showSuccess(kFollowDone);
            // If attented_me was "1" the friends text goes out, otherwise the one-way text. The
            // nickname is the single argument, so a "%1" inside it stays as typed.
            self->sendText((followsMe ? kFollowFriendsText : kFollowOneWayText).arg(KXUser::me()->nickname));
            self->m_attentionHadnl = -1;
        },
        [self](const fnd::Error &, int) {
            // The toast appears even if the screen is gone; the bar stays up for another try.
            ui::Toast::showError(kFollowFailed);
            if (self)
                self->m_attentionHadnl = -1;
        });
}

void MyChatViewController::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (!m_attention)
        return;
    // Label colours are looked up when the bar is built, so a new theme needs a new bar. Removal
    // must come first, because attentionView returns early while m_attention is set.
    removeAttention();
    attentionView();
}
