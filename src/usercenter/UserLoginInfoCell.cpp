/*
 * Holds two complete faces, one for signed out and one for signed in, and shows one of them at a
 * time. Both are built once with fixed frames from the screen's width; setData then switches
 * between them by the login state and fills the signed-in face from the user record. Taps on that
 * face go through run to the callback stored for the touched part. Colors are applied to both
 * faces together, at construction and at every theme change.
 */
#include "usercenter/UserLoginInfoCell.h"

#include "account/KXUser.h"
#include "widgets/AvatarButton.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxscan.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

namespace {

const QString kLoginInfoContentKey = QStringLiteral("B2");
const QString kLoginInfoPromptKey = QStringLiteral("T1");
const QString kLoginInfoNameKey = QStringLiteral("T7");
const QString kLoginInfoCountKey = QStringLiteral("T1");
const QString kLoginInfoDividerKey = QStringLiteral("L2");
const QString kLoginInfoAttentions = QStringLiteral("关注");
const QString kLoginInfoFans = QStringLiteral("粉丝");
const QString kLoginInfoAttentionsFormat = QStringLiteral("关注  %1");
const QString kLoginInfoFansFormat = QStringLiteral("粉丝  %1");

constexpr double kLoginInfoAvatarX = 15;
constexpr double kLoginInfoAvatarY = 20;
constexpr double kLoginInfoAvatarSide = 60;
// 15 + 60 + 15 = 90, the left edge of the prompt, the name and the first count.
constexpr double kLoginInfoTextX = kLoginInfoAvatarX + kLoginInfoAvatarSide + 15;
constexpr double kLoginInfoNameY = 26;
constexpr double kLoginInfoNameHeight = 20;
constexpr double kLoginInfoNameFont = 16;
constexpr double kLoginInfoCountY = 56;
constexpr double kLoginInfoCountWidth = 90;
constexpr double kLoginInfoCountHeight = 24;
constexpr double kLoginInfoCountFont = 13;
constexpr double kLoginInfoDividerWidth = 0.5;
constexpr double kLoginInfoDividerInset = 5;
constexpr double kLoginInfoPromptHeight = 20;
constexpr double kLoginInfoPromptFont = 16;
constexpr int kLoginInfoAvatarPlaceholder = 2;

// Only an empty count is replaced; any other text is shown as it came, without being read as a
// number.
QString countOf(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("0") : value;
}

} // namespace

UserLoginInfoCell::UserLoginInfoCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    build();
}

UserLoginInfoCell::~UserLoginInfoCell() = default;

double UserLoginInfoCell::cellHeight(const std::any &)
{
    return Height;
}

void UserLoginInfoCell::build()
{
    const double w = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, w, Height));
    setBackgroundColor(Qt::transparent);
    buildSignedOut(w);
    buildSignedIn(w);
    // Needs both faces, since it uses labels, buttons and the divider without null checks.
    applyColors();
    // A new cell shows the login prompt until setData has looked at the login state.
    m_loginBgView->setHidden(true);
}

void UserLoginInfoCell::buildSignedOut(double w)
{
    m_unLoginBgView = new ui::View(ui::Rect(0, 0, w, Height));
    // The whole face is the login prompt: its taps reach the row.
    m_unLoginBgView->setUserInteractionEnabled(false);
    auto *avatar = new ui::Button();
    avatar->setFrame(ui::Rect(kLoginInfoAvatarX, kLoginInfoAvatarY, kLoginInfoAvatarSide, kLoginInfoAvatarSide));
    // The button serves as a plain picture here, as the face it belongs to takes no touches.
    avatar->setImage(ui::imageNamed(SignedOutAvatar), ui::ControlStateNormal);
    m_unLoginBgView->addSubview(avatar);
    m_promptLabel = new BaseLabel(ui::Rect(kLoginInfoTextX, (Height - kLoginInfoPromptHeight) / 2,
                                           w - kLoginInfoTextX, kLoginInfoPromptHeight));
    m_promptLabel->setFont(ui::Font::systemFont(kLoginInfoPromptFont));
    m_promptLabel->setText(LoginPrompt);
    m_unLoginBgView->addSubview(m_promptLabel);
    contentView()->addSubview(m_unLoginBgView);
}

void UserLoginInfoCell::buildSignedIn(double w)
{
    m_loginBgView = new ui::View(ui::Rect(0, 0, w, Height));
    m_userInfoButton = new ui::Button();
    // Covers the whole face and is added first, so the avatar and the two count buttons lie above
    // it and receive their own taps; it gets the touches that fall elsewhere.
    m_userInfoButton->setFrame(ui::Rect(0, 0, w, Height));
    // The lambda reads the member when the tap happens, so the callback can be set or replaced
    // after the cell was built.
    m_userInfoButton->addTarget(ui::TouchUpInside, this, [this] { run(m_userDetailInfo); });
    m_loginBgView->addSubview(m_userInfoButton);

    m_avatarButton =
        new AvatarButton(ui::Rect(kLoginInfoAvatarX, kLoginInfoAvatarY, kLoginInfoAvatarSide, kLoginInfoAvatarSide));
    m_avatarButton->addTarget(ui::TouchUpInside, this, [this] { run(m_modifyUserInfo); });
    m_loginBgView->addSubview(m_avatarButton);

    // The right margin equals the avatar's left one: at a width of 375 the name gets 375 - 90 - 15
    // = 270.
    m_nameLabel = new BaseLabel(ui::Rect(kLoginInfoTextX, kLoginInfoNameY, w - kLoginInfoTextX - kLoginInfoAvatarX,
                                         kLoginInfoNameHeight));
    m_nameLabel->setFont(ui::Font::systemFont(kLoginInfoNameFont));
    m_loginBgView->addSubview(m_nameLabel);

    m_attentionsButton = new ui::Button();
    m_attentionsButton->setFrame(ui::Rect(kLoginInfoTextX, kLoginInfoCountY, kLoginInfoCountWidth, kLoginInfoCountHeight));
    m_attentionsButton->setTitle(kLoginInfoAttentions, ui::ControlStateNormal);
    m_attentionsButton->addTarget(ui::TouchUpInside, this, [this] { run(m_userAttentions); });
    m_fansButton = new ui::Button();
    m_fansButton->setFrame(ui::Rect(kLoginInfoTextX + kLoginInfoCountWidth, kLoginInfoCountY, kLoginInfoCountWidth,
                                    kLoginInfoCountHeight));
    m_fansButton->setTitle(kLoginInfoFans, ui::ControlStateNormal);
    m_fansButton->addTarget(ui::TouchUpInside, this, [this] { run(m_userFans); });
    for (ui::Button *button : {m_attentionsButton, m_fansButton}) {
        button->titleLabel()->setFont(ui::Font::systemFont(kLoginInfoCountFont));
        m_loginBgView->addSubview(button);
    }
    // Stands on the edge where the two count buttons meet, 90 + 90 = 180. The inset of 5 at both
    // ends makes it 24 - 10 = 14 high, starting at 61.
    m_divider = new LineView(ui::Rect(kLoginInfoTextX + kLoginInfoCountWidth, kLoginInfoCountY + kLoginInfoDividerInset,
                                      kLoginInfoDividerWidth, kLoginInfoCountHeight - 2 * kLoginInfoDividerInset));
    m_loginBgView->addSubview(m_divider);
    contentView()->addSubview(m_loginBgView);
}

// Colors the hidden face as well, so switching faces in setData needs no further color work.
void UserLoginInfoCell::applyColors()
{
    kxconfig::setConfigBackground(contentView(), kLoginInfoContentKey);
    kxconfig::setConfigText(m_promptLabel, kLoginInfoPromptKey);
    kxconfig::setConfigText(m_nameLabel, kLoginInfoNameKey);
    kxconfig::setConfigNText(m_attentionsButton, kLoginInfoCountKey);
    kxconfig::setConfigNText(m_fansButton, kLoginInfoCountKey);
    m_divider->setConfigBackground(kLoginInfoDividerKey);
}

void UserLoginInfoCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    applyColors();
}

void UserLoginInfoCell::setData(std::any record)
{
    const auto *user = std::any_cast<std::shared_ptr<KXUser>>(&record);
    // The face depends on the login state, not on the record, and is switched before the record is
    // checked. A sign-out therefore shows the prompt even when no user is passed.
    const bool signedIn = KXUser::isLogin();
    m_loginBgView->setHidden(!signedIn);
    m_unLoginBgView->setHidden(signedIn);
    // Covers a record of another type, an empty one and a null user. The signed-in face then keeps
    // its former texts, and the base class does not get the record.
    if (!user || !*user)
        return;
    BaseTableViewCell::setData(record);
    const KXUser &shown = **user;
    m_avatarButton->setAvatarUrl(shown.avatar, kxplaceholder::imageWithType(kLoginInfoAvatarPlaceholder));
    m_avatarButton->setAvatarCover(kxscan::leadingInteger<qint64>(shown.userLogoFrameId));
    m_nameLabel->setText(shown.nickname);
    // From here on the title carries the number instead of the bare word set at construction; an
    // empty count gives "关注  0".
    m_attentionsButton->setTitle(kLoginInfoAttentionsFormat.arg(countOf(shown.attentions)), ui::ControlStateNormal);
    m_fansButton->setTitle(kLoginInfoFansFormat.arg(countOf(shown.fans)), ui::ControlStateNormal);
}

void UserLoginInfoCell::run(const Block &block)
{
    if (block) {
        // The argument refers to a member of the cell. A handler may replace that callback or
        // bring about the cell's end while it runs, so a local copy keeps the called function
        // alive, and nothing of the cell is used after the call.
        const Block copy = block;
        copy();
    }
}
