/*
 * Shows the invitation screen and opens the share sheet with the user's invitation text. Loading
 * builds the widgets once with fixed frames and then applies the theme's pictures and colours; a
 * theme switch repeats that second step on the same widgets. A tap on the button gathers the share
 * words, the application name and the current user's id at that moment, so nothing about the user
 * is kept in the screen.
 */
#include "account/KXInviteFriendVC.h"

#include "account/KXUser.h"
#include "account/ShareSheet.h"

#include "core/KXAppEngine.h"

#include "foundation/ClassRegistry.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

#include <QVariant>
#include <QVariantMap>

namespace {

// The constant exists for its initialiser, which registers the class under this text while the
// program's static objects are set up. Its value is not read, hence maybe_unused.
[[maybe_unused]] const bool kInviteFriendVCRegistered =
    fnd::ClassRegistry::registerClass<KXInviteFriendVC, ui::ViewController>(QStringLiteral("KXInviteFriendVC"));

// The T and BT1 keys are looked up in the theme by applyLook; APP_FULL_NAME is a system
// configuration key, and the last three are keys inside the share words' dictionary.
const QString kInviteFriendExplainKey = QStringLiteral("T3");
const QString kInviteFriendRewardKey = QStringLiteral("T1");
const QString kInviteFriendDisabledTitleKey = QStringLiteral("T4");
const QString kInviteFriendButtonKey = QStringLiteral("BT1_normal");
const QString kInviteFriendAppNameKey = QStringLiteral("APP_FULL_NAME");
const QString kInviteFriendWordsTitle = QStringLiteral("title");
const QString kInviteFriendWordsUrl = QStringLiteral("url");
const QString kInviteFriendWordsComment = QStringLiteral("inviteComment");

// The screen's fixed layout and texts.
const QString kInviteFriendLine1 = QStringLiteral("把助手推荐给一起开黑的好友");
const QString kInviteFriendLine2 = QStringLiteral("好友注册时填写你的邀请码");
const QString kInviteFriendLine3 = QStringLiteral("你的用户ID就是你的邀请码");
const QString kInviteFriendButtonTitle = QStringLiteral("立即邀请");
// The vertical positions depend on each other: the picture ends at 240, the lines start at 262,
// 288 and 314, the last one ends at 334, and the button covers 360 to 404. A taller picture or a
// larger step needs the later values moved too.
constexpr double kInviteFriendPictureHeight = 240;
constexpr double kInviteFriendFirstLine = 262;
constexpr double kInviteFriendLineStep = 26;
constexpr double kInviteFriendLineHeight = 20;
constexpr double kInviteFriendLineFontSize = 14;
constexpr double kInviteFriendRewardFontSize = 15;
constexpr double kInviteFriendButtonTop = 360;
constexpr double kInviteFriendButtonMargin = 30;
constexpr double kInviteFriendButtonHeight = 44;
constexpr double kInviteFriendButtonRadius = 4;
constexpr double kInviteFriendButtonFontSize = 17;

// Returns a label with no parent and no theme colour; buildViews has to add it to the view and
// applyLook has to colour it.
ui::Label *inviteFriendLine(double y, double width, double fontSize, const QString &text)
{
    auto *label = new ui::Label(ui::Rect(0, y, width, kInviteFriendLineHeight));
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    return label;
}

} // namespace

KXInviteFriendVC::KXInviteFriendVC() = default;

KXInviteFriendVC::~KXInviteFriendVC() = default;

void KXInviteFriendVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Must come before applyLook, which uses the widget pointers without checking them.
    buildViews();
    setTitle(Title);
    applyLook();
}

void KXInviteFriendVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The theme can change before the view is loaded, when the widget pointers are still null.
    // Nothing is lost by skipping then, as viewDidLoad applies the look itself.
    if (isViewLoaded())
        applyLook();
}

void KXInviteFriendVC::buildViews()
{
    // The width is read once, and the frames made from it are not recalculated later in this
    // class.
    const double width = view()->bounds().width();
    m_bgImageView = new ui::ImageView(ui::Rect(0, 0, width, kInviteFriendPictureHeight));
    view()->addSubview(m_bgImageView);
    m_infoLabel1 = inviteFriendLine(kInviteFriendFirstLine, width, kInviteFriendLineFontSize, kInviteFriendLine1);
    m_infoLabel2 = inviteFriendLine(kInviteFriendFirstLine + kInviteFriendLineStep, width, kInviteFriendLineFontSize,
                                    kInviteFriendLine2);
    m_infoLabel3 = inviteFriendLine(kInviteFriendFirstLine + 2 * kInviteFriendLineStep, width,
                                    kInviteFriendRewardFontSize, kInviteFriendLine3);
    view()->addSubview(m_infoLabel1);
    view()->addSubview(m_infoLabel2);
    view()->addSubview(m_infoLabel3);

    // The margin is taken off both sides: on a view 375 wide the button starts at 30 and is 315
    // wide.
    m_inviteButton = new ui::Button(ui::Button::Type::Custom,
                                    ui::Rect(kInviteFriendButtonMargin, kInviteFriendButtonTop,
                                             width - 2 * kInviteFriendButtonMargin, kInviteFriendButtonHeight));
    m_inviteButton->setCornerRadius(kInviteFriendButtonRadius);
    m_inviteButton->setClipsToBounds(true);
    m_inviteButton->setTitle(kInviteFriendButtonTitle, ui::ControlStateNormal);
    // White is set once here and not in applyLook, so the normal title keeps it across theme
    // switches; the disabled title colour follows the theme.
    m_inviteButton->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_inviteButton->titleLabel()->setFont(ui::Font::systemFont(kInviteFriendButtonFontSize));
    m_inviteButton->addTarget(ui::TouchUpInside, this, [this] { inviteAction(); });
    view()->addSubview(m_inviteButton);
}

// Colours and images are copied into the widgets as plain values, so the method has to run again
// after each theme change. It creates no widgets and can be repeated freely.
void KXInviteFriendVC::applyLook()
{
    m_bgImageView->setImage(ui::imageNamed(BackgroundPicture));
    m_infoLabel1->setTextColor(KXAppEngine::colorForColorKey(kInviteFriendExplainKey));
    m_infoLabel2->setTextColor(KXAppEngine::colorForColorKey(kInviteFriendExplainKey));
    m_infoLabel3->setTextColor(KXAppEngine::colorForColorKey(kInviteFriendRewardKey));
    m_inviteButton->setBackgroundColor(Qt::transparent);
    m_inviteButton->setTitleColor(KXAppEngine::colorForColorKey(kInviteFriendDisabledTitleKey),
                                  ui::ControlStateDisabled);
    m_inviteButton->setBackgroundImage(ui::Image(KXAppEngine::imageForColorKey(kInviteFriendButtonKey)),
                                       ui::ControlStateNormal);
}

void KXInviteFriendVC::inviteAction()
{
    // The optional is empty when the configuration has no share words; the tap then ends without a
    // sheet or a message.
    const std::optional<QVariantMap> words = KXAppEngine::dictionaryForSystemKey(ShareSheet::ShareWordsSystemKey);
    if (!words)
        return;
    // The three-argument form of arg fills the places in one pass, so a "%1" inside the comment
    // text stays as it is. With id 1001, name A and comment B the result is
    // "邀请码：1001,快来下载AVoxabo，B".
    const QString text = InvitationText.arg(KXUser::me()->user_id,
                                            KXAppEngine::stringForSystemKey(kInviteFriendAppNameKey),
                                            words->value(kInviteFriendWordsComment).toString());
    // The empty QVariant stands in the image's place, so no picture is passed. A title or url
    // missing from the words becomes an empty string.
    ShareSheet::showWithTypeImageTitleContentUrl(KXShareContentTypeInvitation, QVariant(),
                                                 words->value(kInviteFriendWordsTitle).toString(), text,
                                                 words->value(kInviteFriendWordsUrl).toString());
}
