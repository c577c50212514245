/*
 * Builds and fills a fixed-height list row for a KXUser. The constructor creates the subviews once
 * through build, and setData then refills them as the row is reused. Both touch targets lead to
 * tapped, which hands the row and a flag to the one block the list has set, so following and
 * opening a profile are left to the list. The follow button's visibility and its state are kept
 * apart: setNeedAttentionBTN decides whether it shows, showState what it says and whether it can
 * be tapped. Two static helpers style buttons that live elsewhere.
 */
#include "usercenter/FansTableViewCell.h"

#include "account/KXUser.h"
#include "widgets/AvatarButton.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxplaceholder.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kFansCellContentKey = QStringLiteral("B2");
const QString kFansCellButtonStyle = QStringLiteral("BT1");
const QString kFansCellDisabledTitleKey = QStringLiteral("T4");
const QString kFansCellNameKey = QStringLiteral("T3");
const QString kFansCellSignatureKey = QStringLiteral("T2");
const QString kFansCellLineKey = QStringLiteral("L3");
const QString kFansCellFollowing = QStringLiteral("1");
const QString kFansCellNotFollowing = QStringLiteral("0");
const QColor kFansCellSelectedBackground(0xe6, 0x3c, 0x3c);

constexpr double kFansAvatarX = 15;
constexpr double kFansAvatarY = 11;
constexpr double kFansAvatarSide = 40;
constexpr double kFansButtonRightInset = 70;
constexpr double kFansButtonY = 15;
constexpr double kFansButtonWidth = 57;
constexpr double kFansButtonHeight = 26;
constexpr double kFansButtonFont = 14;
// Comes to 65: the avatar ends at 55 and 10 points of gap follow. The name and the signature share
// this left edge.
constexpr double kFansTextX = kFansAvatarX + kFansAvatarSide + 10;
constexpr double kFansNameY = 15;
constexpr double kFansNameWidth = 150;
constexpr double kFansNameHeight = 16;
constexpr double kFansNameFont = 15;
constexpr double kFansSignatureY = 37;
constexpr double kFansSignatureRightGap = 10;
constexpr double kFansSignatureHeight = 13;
constexpr double kFansSignatureFont = 13;
constexpr double kFansLineHeight = 0.5;
constexpr double kFansSelectedCorner = 2;
constexpr int kFansAvatarPlaceholder = 2;

} // namespace

FansTableViewCell::FansTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    build();
}

FansTableViewCell::~FansTableViewCell() = default;

void FansTableViewCell::build()
{
    // The screen's width is read once, and the frames below are fixed from it. With a width of 375
    // the follow button runs from x 305 to 362.
    const double s = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, s, Height));
    setBackgroundColor(Qt::transparent);
    kxconfig::setConfigBackground(contentView(), kFansCellContentKey);

    m_avatarButton = new AvatarButton(ui::Rect(kFansAvatarX, kFansAvatarY, kFansAvatarSide, kFansAvatarSide));
    m_avatarButton->addTarget(ui::TouchUpInside, this, [this] { tapped(false); });
    contentView()->addSubview(m_avatarButton);

    m_attentionButton = new ui::Button();
    m_attentionButton->setFrame(
        ui::Rect(s - kFansButtonRightInset, kFansButtonY, kFansButtonWidth, kFansButtonHeight));
    m_attentionButton->titleLabel()->setFont(ui::Font::systemFont(kFansButtonFont));
    m_attentionButton->setTitleColor(Qt::white, ui::ControlStateNormal);
    kxconfig::setConfigStyle(m_attentionButton, kFansCellButtonStyle);
    kxconfig::setConfigDText(m_attentionButton, kFansCellDisabledTitleKey);
    m_attentionButton->addTarget(ui::TouchUpInside, this, [this] { tapped(true); });
    // Starts hidden to agree with m_needAttentionBTN, which starts false; a list that wants the
    // button must call setNeedAttentionBTN(true).
    m_attentionButton->setHidden(true);
    contentView()->addSubview(m_attentionButton);

    m_nicknameLabel = new BaseLabel(ui::Rect(kFansTextX, kFansNameY, kFansNameWidth, kFansNameHeight));
    m_nicknameLabel->setFont(ui::Font::systemFont(kFansNameFont));
    m_nicknameLabel->setTextAlignment(ui::TextAlignment::Left);
    kxconfig::setConfigText(m_nicknameLabel, kFansCellNameKey);
    contentView()->addSubview(m_nicknameLabel);

    // The width stops 10 points short of the follow button, even when that is hidden: on a 375
    // point screen 305 - 65 - 10 gives 230.
    m_signatureLabel = new BaseLabel(ui::Rect(kFansTextX, kFansSignatureY,
                                              (s - kFansButtonRightInset) - kFansTextX - kFansSignatureRightGap,
                                              kFansSignatureHeight));
    m_signatureLabel->setFont(ui::Font::systemFont(kFansSignatureFont));
    m_signatureLabel->setTextAlignment(ui::TextAlignment::Left);
    kxconfig::setConfigText(m_signatureLabel, kFansCellSignatureKey);
    contentView()->addSubview(m_signatureLabel);

    m_bottomLine = new LineView(ui::Rect(0, Height - kFansLineHeight, s, kFansLineHeight));
    m_bottomLine->setConfigBackground(kFansCellLineKey);
    contentView()->addSubview(m_bottomLine);
}

double FansTableViewCell::cellHeight(const std::any &)
{
    return Height;
}

void FansTableViewCell::setData(std::any record)
{
    // The pointer form of any_cast yields null for a wrong type instead of throwing. The second
    // test catches a right type holding a null pointer, and both return before any member changes,
    // so m_user and the labels keep agreeing.
    const auto *user = std::any_cast<std::shared_ptr<KXUser>>(&record);
    if (!user || !*user)
        return;
    // Copied before the record is moved on to the base class: user points into record and must not
    // be read after the move.
    m_user = *user;
    BaseTableViewCell::setData(std::move(record));
    m_avatarButton->setAvatarUrl(m_user->avatar_small, kxplaceholder::imageWithType(kFansAvatarPlaceholder));
    m_nicknameLabel->setText(m_user->nickname);
    m_signatureLabel->setText(m_user->signature);
    showState(m_user->state);
}

void FansTableViewCell::showState(const QString &state)
{
    // Any other state leaves the button as the row's previous user left it.
    if (state == kFansCellNotFollowing) {
        m_attentionButton->setTitle(FollowTitle, ui::ControlStateNormal);
        m_attentionButton->setEnabled(true);
    } else if (state == kFansCellFollowing) {
        // The title is set for the disabled state because the next step disables the button. The
        // normal title stays as it was, and the branch above sets it again when a reused row needs
        // it.
        m_attentionButton->setTitle(FollowedTitle, ui::ControlStateDisabled);
        m_attentionButton->setEnabled(false);
    }
}

void FansTableViewCell::setNeedAttentionBTN(bool need)
{
    m_needAttentionBTN = need;
    // Touches visibility only, so the title and enabled state last set by showState are still
    // there when the button is shown again.
    m_attentionButton->setHidden(!need);
}

void FansTableViewCell::tapped(bool isAttention)
{
    // Without a block a tap does nothing, so a list may leave it unset.
    if (m_block) {
        // The block may reload this very row: run it from a copy.
        const Block block = m_block;
        block(this, isAttention);
    }
}

void FansTableViewCell::creartUnSelected(ui::Button *button)
{
    if (!button)
        return;
    button->setTitle(FollowTitle, ui::ControlStateNormal);
    button->setTitle(FollowTitle, ui::ControlStateHighlighted);
    button->setTitleColor(Qt::white, ui::ControlStateNormal);
    kxconfig::setConfigStyle(button, kFansCellButtonStyle);
    kxconfig::setConfigDText(button, kFansCellDisabledTitleKey);
}

void FansTableViewCell::creartSelected(ui::Button *button)
{
    if (!button)
        return;
    button->setTitle(FollowedTitle, ui::ControlStateNormal);
    // The colour is applied as a background image, which can be set per control state; clipping is
    // turned on below so that the rounded corners cut the image too.
    button->setBackgroundImage(kximage::ky_imageWithColor(kFansCellSelectedBackground), ui::ControlStateNormal);
    button->setClipsToBounds(true);
    button->setCornerRadius(kFansSelectedCorner);
}

void FansTableViewCell::viewSwitchTheme()
{
    // The button's style and disabled title colour are applied again with the same keys as in
    // build; a key changed in one place must be changed in the other.
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(contentView(), kFansCellContentKey);
    kxconfig::setConfigStyle(m_attentionButton, kFansCellButtonStyle);
    kxconfig::setConfigDText(m_attentionButton, kFansCellDisabledTitleKey);
}
