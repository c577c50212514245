/*
 * Covers the application's window with a card that shows an account's name and picture above two
 * buttons, one for logging in and one for changing the account. The static entry point builds the
 * card, fills it and adds it to the delegate's window, while the constructor creates the subviews
 * first and then ties them together with constraints. A tap runs the caller's block, if there is
 * one, and then closes the card, which is found again in the window by its view tag.
 */
#include "account/UserLoginView.h"

#include "core/KXAppDelegateWindow.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"

#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/text/Font.h"

namespace {

// Lengths as fractions of the screen width (375-point values in comments).
constexpr double kUserLoginSideInset = 1.0 / 15;      // 25
// A fraction of the width although it is a height: a 414-point screen gives a card about 340
// points high.
constexpr double kUserLoginCardHeight = 0.821333;     // 308
constexpr double kUserLoginTitleTop = 0.074667;       // 28
constexpr double kUserLoginTitleSide = 0.032;         // 12
constexpr double kUserLoginAvatarTop = 0.064;         // 24
constexpr double kUserLoginAvatarSide = 0.253333;     // 95
constexpr double kUserLoginNameTop = 0.026667;        // 10
constexpr double kUserLoginButtonHeight = 0.133333;   // 50
// This value, the corner radius and the font sizes below are plain points; they are not multiplied
// by the width, so they stay the same on every screen.
constexpr double kUserLoginLineHeight = 0.5;
constexpr double kUserLoginCornerRadius = 5;
constexpr double kUserLoginTitleFont = 16;
constexpr double kUserLoginNameFont = 15;
constexpr double kUserLoginButtonFont = 16;
// The avatar placeholder's type.
constexpr int kUserLoginAvatarPlaceholder = 1;

// Looked up afresh for showing and for hiding; null when there is no delegate or it has no window
// yet.
ui::Window *userLoginDelegateWindow()
{
    const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current();
    return delegate ? delegate->window() : nullptr;
}

} // namespace

UserLoginView::UserLoginView(const ui::Rect &frame) : ui::View(frame)
{
    // hidenSelf finds the card through this tag, so a card without it would stay on screen after a
    // tap.
    setTag(ViewTag);
    kxconfig::setConfigBackground(this, QStringLiteral("B14"));
    // The order matters: makeConstraints refers to the subviews that buildParts creates.
    buildParts();
    makeConstraints();
}

UserLoginView::~UserLoginView() = default;

// Returns null when there is no window; nothing is shown then and both blocks are dropped without
// being called.
UserLoginView *UserLoginView::showLoginViewWithData(const QVariant &data, const QString &leftName,
                                                    const QString &rightName, Block longinBlock, Block changeAccount)
{
    ui::Window *window = userLoginDelegateWindow();
    if (!window)
        return nullptr;
    auto *card = new UserLoginView(window->bounds());
    card->setData(data);
    card->setLogin(std::move(longinBlock));
    card->setChangeAccount(std::move(changeAccount));
    // The left name labels the change-account button and the right name the login button, though
    // the two are stacked, with login on top.
    card->setLeftBtnName(leftName);
    card->setRightBtnName(rightName);
    window->addSubview(card);
    return card;
}

void UserLoginView::buildParts()
{
    const double w = ui::Screen::bounds().width();
    m_contentView = new ui::View();
    kxconfig::setConfigBackground(m_contentView, QStringLiteral("B2"));
    m_contentView->setCornerRadius(kUserLoginCornerRadius);
    addSubview(m_contentView);

    m_titleLabel = new BaseLabel();
    m_titleLabel->setText(Title);
    m_titleLabel->setFont(ui::Font::systemFont(kUserLoginTitleFont));
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    kxconfig::setConfigText(m_titleLabel, QStringLiteral("T3"));
    m_contentView->addSubview(m_titleLabel);

    const double avatar = kUserLoginAvatarSide * w;
    // The view gets its final size at once, 95 by 95 on a 375-point screen, so it is not empty
    // when the circle is set up; the constraint later repeats the same side.
    m_headImageView = new ui::ImageView(ui::Rect(0, 0, avatar, avatar));
    // An account without a picture still shows a face.
    m_headImageView->setImage(kxplaceholder::imageWithType(kUserLoginAvatarPlaceholder));
    kxviewlayout::setIsCircle(m_headImageView, true);
    m_headImageView->setClipsToBounds(true);
    m_headImageView->setBorderWidth(1);
    m_headImageView->setBorderColor(KXAppEngine::colorForColorKey(QStringLiteral("T7")));
    m_contentView->addSubview(m_headImageView);

    m_nameLabel = new BaseLabel();
    m_nameLabel->setFont(ui::Font::systemFont(kUserLoginNameFont));
    kxconfig::setConfigText(m_nameLabel, QStringLiteral("T3"));
    m_contentView->addSubview(m_nameLabel);

    m_changeBtn = new ui::Button();
    m_changeBtn->titleLabel()->setFont(ui::Font::systemFont(kUserLoginButtonFont));
    kxconfig::setConfigNText(m_changeBtn, QStringLiteral("T2"));
    // The stored block is read at the tap, not here, so it can be set after the card is built.
    m_changeBtn->addTarget(ui::TouchUpInside, this, [this] { changeAccountBtnClicked(); });
    m_contentView->addSubview(m_changeBtn);
    m_loginBtn = new ui::Button();
    m_loginBtn->titleLabel()->setFont(ui::Font::systemFont(kUserLoginButtonFont));
    kxconfig::setConfigNText(m_loginBtn, QStringLiteral("T7"));
    m_loginBtn->addTarget(ui::TouchUpInside, this, [this] { loginBtnClicked(); });
    m_contentView->addSubview(m_loginBtn);

    m_lowerLine = new LineView();
    kxconfig::setConfigBackground(m_lowerLine, QStringLiteral("L3"));
    m_contentView->addSubview(m_lowerLine);
    m_upperLine = new LineView();
    kxconfig::setConfigBackground(m_upperLine, QStringLiteral("L3"));
    m_contentView->addSubview(m_upperLine);
}

void UserLoginView::makeConstraints()
{
    // W is the screen's width when the card is made, as the fractions are of it.
    const double w = ui::Screen::bounds().width();
    ui::constraints::make(m_contentView, [&](ui::ConstraintMaker &make) {
        make.center().equalTo(this);
        make.left().right().equalTo(this).inset(kUserLoginSideInset * w);
        make.height().equalTo(kUserLoginCardHeight * w);
    });
    ui::constraints::make(m_titleLabel, [&](ui::ConstraintMaker &make) {
        make.centerX().equalTo(m_contentView);
        make.top().equalTo(m_contentView).offset(kUserLoginTitleTop * w);
        // The title stays centred and keeps at least this margin on both sides. On a 375-point
        // screen the card is 325 wide, leaving the title at most 301; longer text is shrunk by the
        // font adjustment set in buildParts.
        make.left().greaterThanOrEqualTo(m_contentView).offset(kUserLoginTitleSide * w);
        make.right().lessThanOrEqualTo(m_contentView).offset(-kUserLoginTitleSide * w);
    });
    ui::constraints::make(m_headImageView, [&](ui::ConstraintMaker &make) {
        make.centerX().equalTo(m_contentView);
        make.top().equalTo(ui::bottomOf(m_titleLabel)).offset(kUserLoginAvatarTop * w);
        make.width().height().equalTo(kUserLoginAvatarSide * w);
    });
    ui::constraints::make(m_nameLabel, [&](ui::ConstraintMaker &make) {
        make.centerX().equalTo(m_contentView);
        make.top().equalTo(ui::bottomOf(m_headImageView)).offset(kUserLoginNameTop * w);
    });
    // The lower part is stacked upwards from the card's bottom edge. With a card 308 high, this
    // button spans 258 to 308, the lower line starts at 257.5, the login button at 207.5 and the
    // upper line at 207.
    ui::constraints::make(m_changeBtn, [&](ui::ConstraintMaker &make) {
        make.left().right().bottom().equalTo(m_contentView);
        make.height().equalTo(kUserLoginButtonHeight * w);
    });
    ui::constraints::make(m_lowerLine, [&](ui::ConstraintMaker &make) {
        make.left().right().equalTo(m_contentView);
        make.height().equalTo(kUserLoginLineHeight);
        make.bottom().equalTo(ui::topOf(m_changeBtn));
    });
    ui::constraints::make(m_loginBtn, [&](ui::ConstraintMaker &make) {
        make.left().right().equalTo(m_contentView);
        make.height().equalTo(kUserLoginButtonHeight * w);
        make.bottom().equalTo(ui::topOf(m_lowerLine));
    });
    ui::constraints::make(m_upperLine, [&](ui::ConstraintMaker &make) {
        make.left().right().equalTo(m_contentView);
        make.height().equalTo(kUserLoginLineHeight);
        make.bottom().equalTo(ui::topOf(m_loginBtn));
    });
}

void UserLoginView::setData(const QVariant &data)
{
    // Anything but a map is ignored, leaving the name and picture as they were.
    if (data.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap account = data.toMap();
    m_nameLabel->setText(account.value(QStringLiteral("nickname")).toString());
    // The small picture is preferred; a missing or empty entry falls back to the full one.
    QString address = account.value(QStringLiteral("avatar_small")).toString();
    if (address.isEmpty())
        address = account.value(QStringLiteral("avatar")).toString();
    // With neither address the current picture stays, which on a new card is the placeholder from
    // buildParts.
    if (!address.isEmpty())
        kxwebimage::kx_setImageWithURL(m_headImageView, address, kUserLoginAvatarPlaceholder);
}

void UserLoginView::setLeftBtnName(const QString &name)
{
    m_leftBtnName = name;
    m_changeBtn->setTitle(name, ui::ControlStateNormal);
}

void UserLoginView::setRightBtnName(const QString &name)
{
    m_rightBtnName = name;
    m_loginBtn->setTitle(name, ui::ControlStateNormal);
}

// The block runs while the card is still in the window, and the card closes afterwards; with no
// block set, the tap only closes it. loginBtnClicked keeps the same order.
void UserLoginView::changeAccountBtnClicked()
{
    if (m_changeAccount)
        m_changeAccount();
    hidenSelf();
}

void UserLoginView::loginBtnClicked()
{
    if (m_login)
        m_login();
    hidenSelf();
}

void UserLoginView::hidenSelf()
{
    ui::Window *window = userLoginDelegateWindow();
    // The cast gives null when the view with this tag is of another type, so such a view is left
    // in place.
    auto *card = window ? dynamic_cast<UserLoginView *>(window->viewWithTag(ViewTag)) : nullptr;
    if (!card)
        return;
    card->setHidden(true);
    card->removeFromSuperview();
}
