/*
 * Lays out a user's details in rows at fixed heights, centred on the view's width. The constructor
 * builds the parts, applies the theme once and registers for later theme changes. setUserData then
 * fills in the texts and places what depends on their width: the name, the badge beside it and the
 * two counts. placeCount measures from the separator, which therefore has to exist first. Taps are
 * passed on to blocks, and a tap whose block is not set does nothing.
 */
#include "usercenter/UserBasicInfoView.h"

#include "account/KXUser.h"
#include "widgets/AvatarButton.h"
#include "widgets/YJSexButton.h"
#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXCommons.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxstring.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/HexColor.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"

#include <QSizeF>

namespace {

// The rows follow one another down the view: avatar 0 to 70, name 78 to 98, counts 102 to 122,
// signature 126 to 144, all within the default height of 150. Changing one height or position
// means checking the rows below it.
constexpr double kBasicInfoAvatarSide = 70;
constexpr double kBasicInfoNameY = 78;
constexpr double kBasicInfoNameHeight = 20;
constexpr double kBasicInfoNameFontSize = 16;
constexpr double kBasicInfoBadgeGap = 10;
constexpr double kBasicInfoCountsY = 102;
constexpr double kBasicInfoCountsHeight = 20;
constexpr double kBasicInfoCountFontSize = 13;
constexpr double kBasicInfoLineHeight = 12;
constexpr double kBasicInfoLineWidth = 1;
// The counts sit this far from the separator's centre; the follow count's
// button is its text's width plus this much.
constexpr double kBasicInfoCountGap = 20;
constexpr double kBasicInfoCountPadding = 2;
constexpr double kBasicInfoSignatureY = 126;
constexpr double kBasicInfoSignatureHeight = 18;
constexpr double kBasicInfoSignatureFontSize = 12;
constexpr double kBasicInfoMargin = 15;
constexpr int kBasicInfoPlaceholderType = 2;
const QString kBasicInfoAvatarPicture = QStringLiteral("动态-小默认头.png");
const QString kBasicInfoNameKey = QStringLiteral("T4");
const QString kBasicInfoSignatureKey = QStringLiteral("T9");
const QString kBasicInfoCountKey = QStringLiteral("T4");
const QString kBasicInfoAttentionsTitle = QStringLiteral("关注");
const QString kBasicInfoFansTitle = QStringLiteral("粉丝");
const QString kBasicInfoAttentionsFormat = QStringLiteral("关注 %1");
const QString kBasicInfoFansFormat = QStringLiteral("粉丝 %1");
const QString kBasicInfoZero = QStringLiteral("0");

// A text that judgeNil counts as nil becomes a null QString, so the label shows nothing.
QString orEmpty(const QString &text)
{
    return KXCommons::judgeNil(text) ? QString() : text;
}

} // namespace

// A frame with an empty size keeps its origin and takes DefaultSize.
UserBasicInfoView::UserBasicInfoView(const ui::Rect &frame)
    : ui::View(frame.size.isEmpty() ? ui::Rect(frame.origin, DefaultSize) : frame)
{
    setBackgroundColor(Qt::transparent);
    // Taken from bounds() and not from frame, whose size may have been replaced above. At a width
    // of 320 the avatar starts at x 125.
    const double width = bounds().width();
    m_avatarButton = new AvatarButton(
        ui::Rect((width - kBasicInfoAvatarSide) / 2, 0, kBasicInfoAvatarSide, kBasicInfoAvatarSide));
    // Flexible margins on both sides keep the avatar centred when the view's width changes; the
    // separator gets the same mask.
    m_avatarButton->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    m_avatarButton->addTarget(ui::TouchUpInside, this, [this] { seeUserBigHeaderImage(); });
    addSubview(m_avatarButton);

    m_userNameLabel = new BaseLabel(ui::Rect(0, kBasicInfoNameY, 0, kBasicInfoNameHeight));
    m_userNameLabel->setFont(ui::Font::boldSystemFont(kBasicInfoNameFontSize));
    addSubview(m_userNameLabel);
    m_sexButton = YJSexButton::initWithType(0, QString());
    addSubview(m_sexButton);

    // Centred in the row of the counts: in a view 320 wide it starts at x 159.5 and y 106, with
    // its middle at x 160.
    m_line1 = new LineView(ui::Rect((width - kBasicInfoLineWidth) / 2,
                                    kBasicInfoCountsY + (kBasicInfoCountsHeight - kBasicInfoLineHeight) / 2,
                                    kBasicInfoLineWidth, kBasicInfoLineHeight));
    m_line1->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    addSubview(m_line1);
    m_attentedNumBtn = new ui::Button();
    m_fansNumBtn = new ui::Button();
    // Both buttons start with no width; placeCount sets it once there is a text to measure.
    for (ui::Button *count : {m_attentedNumBtn, m_fansNumBtn}) {
        count->setFrame(ui::Rect(0, kBasicInfoCountsY, 0, kBasicInfoCountsHeight));
        count->titleLabel()->setFont(ui::Font::systemFont(kBasicInfoCountFontSize));
        addSubview(count);
    }
    m_attentedNumBtn->setTitle(kBasicInfoAttentionsTitle, ui::ControlStateNormal);
    m_fansNumBtn->setTitle(kBasicInfoFansTitle, ui::ControlStateNormal);
    m_attentedNumBtn->addTarget(ui::TouchUpInside, this, [this] { attentedNumBtnClicked(); });
    m_fansNumBtn->addTarget(ui::TouchUpInside, this, [this] { fansNumBtnClicked(); });

    m_signatureLabel = new BaseLabel(
        ui::Rect(kBasicInfoMargin, kBasicInfoSignatureY, width - 2 * kBasicInfoMargin, kBasicInfoSignatureHeight));
    m_signatureLabel->setAutoresizingMask(ui::FlexibleWidth);
    m_signatureLabel->setFont(ui::Font::systemFont(kBasicInfoSignatureFontSize));
    m_signatureLabel->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_signatureLabel);

    m_userNameLabel->setText(QString());
    m_signatureLabel->setText(QString());
    // Comes after the parts are made, because it uses them without a null test. Later theme
    // changes reach the view through the registration below.
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

UserBasicInfoView::~UserBasicInfoView()
{
    // The theme manager was given this view as a plain pointer, so the view has to be taken off
    // its list before it is gone.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

UserBasicInfoView *UserBasicInfoView::viewFromNib()
{
    return new UserBasicInfoView();
}

int UserBasicInfoView::sexType(const QString &sex)
{
    // Only "1" and "2" have types of their own. Other texts, the empty one included, give 0, the
    // type the constructor starts the badge with.
    if (sex == QLatin1String("1"))
        return 1;
    if (sex == QLatin1String("2"))
        return 2;
    return 0;
}

QString UserBasicInfoView::ageText(const QString &birth)
{
    if (birth.isEmpty())
        return QString();
    const QDateTime born = kxdate::dateWithShortFormatterString(birth);
    // An unreadable date shows no age rather than a year's worth of nonsense.
    if (!born.isValid())
        return QString();
    // Month and day are not compared: someone born on 2000-12-31 is shown as 24 from the first day
    // of 2024.
    return QString::number(KXClock::now().date().year() - born.date().year());
}

void UserBasicInfoView::setUserData(const std::shared_ptr<KXUser> &user)
{
    if (!user)
        return;
    m_avatarButton->setAvatarUrl(user->avatar, kxplaceholder::imageWithType(kBasicInfoPlaceholderType));
    // toLongLong gives 0 for an empty or non-numeric frame id.
    m_avatarButton->setAvatarCover(user->userLogoFrameId.toLongLong());

    m_userNameLabel->setText(orEmpty(user->nickname));
    // sizeToFit supplies the width of the new text, then y and height go back to the row's fixed
    // values. A name 60 wide in a view 320 wide gets x 130.
    m_userNameLabel->sizeToFit();
    ui::Rect name = m_userNameLabel->frame();
    name.origin.x = (bounds().width() - name.width()) / 2;
    name.origin.y = kBasicInfoNameY;
    name.size.height = kBasicInfoNameHeight;
    m_userNameLabel->setFrame(name);

    m_sexButton->setSexTypeAge(sexType(user->sex), ageText(user->birth));
    // Read after setSexTypeAge, so that a size set by that call is used. The name alone is centred
    // and the badge follows it: a name ending at x 190 puts the badge at x 200.
    ui::Rect badge = m_sexButton->frame();
    badge.origin.x = name.maxX() + kBasicInfoBadgeGap;
    badge.origin.y = name.y() + (name.height() - badge.height()) / 2;
    m_sexButton->setFrame(badge);

    // A count that judgeNil counts as nil is shown as 0, so the number is never left blank.
    placeCount(m_attentedNumBtn,
               kBasicInfoAttentionsFormat.arg(KXCommons::judgeNil(user->attentions) ? kBasicInfoZero : user->attentions),
               true);
    placeCount(m_fansNumBtn, kBasicInfoFansFormat.arg(KXCommons::judgeNil(user->fans) ? kBasicInfoZero : user->fans),
               false);
    m_signatureLabel->setText(KXCommons::judgeNil(user->signature) ? DefaultSignature : user->signature);
}

void UserBasicInfoView::placeCount(ui::Button *button, const QString &text, bool leftOfLine)
{
    // The width of 1e6 gives the text room to stay on one line, so the result is its natural
    // width.
    const double textWidth =
        kxstring::boundingRectWithSize(text, QSizeF(1e6, kBasicInfoCountsHeight), button->titleLabel()->font()).width();
    const double centre = m_line1->frame().midX();
    // With the separator's centre at 160 and a text 40 wide, the left button starts at 100 and is
    // 42 wide, while the right one starts at 180 whatever its text. A longer count on the left
    // therefore grows away from the separator.
    const double x = leftOfLine ? centre - kBasicInfoCountGap - textWidth : centre + kBasicInfoCountGap;
    button->setFrame(ui::Rect(x, kBasicInfoCountsY, textWidth + kBasicInfoCountPadding, kBasicInfoCountsHeight));
    button->setTitle(text, ui::ControlStateNormal);
}

void UserBasicInfoView::seeUserBigHeaderImage()
{
    if (m_seeBigHeadImage)
        m_seeBigHeadImage();
}

void UserBasicInfoView::attentedNumBtnClicked()
{
    if (m_userAttentions)
        m_userAttentions();
}

void UserBasicInfoView::fansNumBtnClicked()
{
    if (m_userFans)
        m_userFans();
}

void UserBasicInfoView::viewSwitchTheme()
{
    m_avatarButton->setImage(ui::imageNamed(kBasicInfoAvatarPicture), ui::ControlStateNormal);
    kxconfig::setConfigText(m_userNameLabel, kBasicInfoNameKey);
    kxconfig::setConfigText(m_signatureLabel, kBasicInfoSignatureKey);
    kxconfig::setConfigNText(m_attentedNumBtn, kBasicInfoCountKey);
    kxconfig::setConfigNText(m_fansNumBtn, kBasicInfoCountKey);
    // The separator's colour is a fixed value and not a configured key, so it is the same in every
    // theme.
    m_line1->setBackgroundColor(ui::colorFromHex(SeparatorColor));
}
