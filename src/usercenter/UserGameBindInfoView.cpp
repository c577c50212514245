/*
 * Shows one bound role by translating a binding dictionary through a configured form: an alias
 * finds a form field, the field's showfield names one or more dictionary keys, and the values
 * under those keys become the text. setData loads the form, runs this lookup for five aliases,
 * resolves the picture's address and reveals the parts that have text. A transparent button lies
 * over the content and passes taps to the stored callback. The card observes the theme from the
 * end of its construction until its destructor.
 */
#include "usercenter/UserGameBindInfoView.h"

#include "usercenter/model/BindInfoHelper.h"
#include "usercenter/model/UserBindGameModel.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

namespace {

// Compared exactly, case included, with the aliases in the form. An alias the form does not carry
// gives a null text, not an error.
const QString kCardNameAlias = QStringLiteral("mainrolename");
const QString kCardServerAlias = QStringLiteral("mainroleserver");
const QString kCardCareerAlias = QStringLiteral("mainrolecareer");
const QString kCardLevelAlias = QStringLiteral("mainrolelevel");
const QString kCardDuelAlias = QStringLiteral("duellevel");
const QString kCardLevelGame = QStringLiteral("vx");
const QString kCardGameKey = QStringLiteral("GAME");
const QString kCardKeySeparator = QStringLiteral(",");
// Used in both directions: userGameBindInfoForKey joins several values with it, and showPicture
// cuts at its last occurrence. Changing it for one use alone would break the picture lookup.
const QString kCardValueSeparator = QStringLiteral("-");
// The spaces are padding. The tag's width is measured from its title, so they keep the text away
// from the border.
const QString kCardCareerFormat = QStringLiteral("  %1  ");

const QString kCardContentKey = QStringLiteral("B2");
const QString kCardNameKey = QStringLiteral("T3");
const QString kCardLevelKey = QStringLiteral("T7");
const QString kCardServerKey = QStringLiteral("T1");
const QString kCardTagKey = QStringLiteral("T4");
const QString kCardHighlightKey = QStringLiteral("B8");
const QString kCardLevelPicture = QStringLiteral("个人中心_LV");
const QString kCardArrowPicture = QStringLiteral("个人中心_右箭头");

constexpr double kCardSide = 15;
constexpr double kCardHeadSide = 70;
// 15 + 70 + 12 = 97, the left edge shared by the name, the server and the first tag.
constexpr double kCardTextX = kCardSide + kCardHeadSide + 12;
constexpr double kCardNameY = 17;
constexpr double kCardNameHeight = 20;
constexpr double kCardNameFont = 16;
constexpr double kCardServerY = 43;
constexpr double kCardServerHeight = 16;
constexpr double kCardServerFont = 13;
constexpr double kCardTagY = 66;
constexpr double kCardTagHeight = 20;
constexpr double kCardTagFont = 11;
constexpr double kCardTagGap = 8;
constexpr double kCardTagMinWidth = 30;
constexpr double kCardCareerBorder = 1;
constexpr double kCardCareerRadius = 2;
constexpr double kCardBadgeWidth = 20;
constexpr double kCardBadgeHeight = 12;
constexpr double kCardLevelGap = 4;
constexpr double kCardLevelWidth = 60;
constexpr double kCardLevelFont = 13;
constexpr double kCardArrowWidth = 8;
constexpr double kCardArrowHeight = 13;

} // namespace

UserGameBindInfoView::UserGameBindInfoView(const ui::Rect &frame) : ui::View(frame)
{
    awakeFromNib();
}

UserGameBindInfoView::~UserGameBindInfoView()
{
    // The observer was registered as a raw pointer to this card, so it has to be withdrawn before
    // the card is gone. The manager may be absent here, as at registration.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

UserGameBindInfoView *UserGameBindInfoView::viewFromNib()
{
    return new UserGameBindInfoView(ui::Rect(0, 0, ui::Screen::bounds().width(), CardHeight));
}

void UserGameBindInfoView::awakeFromNib()
{
    m_contentView = new ui::View(bounds());
    m_contentView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(m_contentView);
    m_headImageView = new ui::ImageView();
    m_headImageView->setClipsToBounds(true);
    m_contentView->addSubview(m_headImageView);
    auto label = [this](double fontSize) {
        auto *made = new ui::Label();
        made->setFont(ui::Font::systemFont(fontSize));
        m_contentView->addSubview(made);
        return made;
    };
    m_nickName = label(kCardNameFont);
    m_serviceLabel = label(kCardServerFont);
    m_roleLevel = label(kCardLevelFont);
    m_levelImageBtn = new ui::Button();
    // The badge and the tags are buttons used only for display; with interaction off they take no
    // taps of their own.
    m_levelImageBtn->setUserInteractionEnabled(false);
    m_contentView->addSubview(m_levelImageBtn);
    auto tag = [this] {
        auto *made = new ui::Button();
        made->titleLabel()->setFont(ui::Font::systemFont(kCardTagFont));
        made->setUserInteractionEnabled(false);
        m_contentView->addSubview(made);
        return made;
    };
    m_professionNameBtn = tag();
    m_professionNameBtn->setBorderWidth(kCardCareerBorder);
    m_professionNameBtn->setCornerRadius(kCardCareerRadius);
    m_roleId = tag();
    m_arrowImageView = new ui::ImageView();
    m_contentView->addSubview(m_arrowImageView);
    // Added after the content view so that it lies on top and a tap anywhere on the card reaches
    // btnClicked. The content stays visible through its transparent picture.
    m_bgBtn = new ui::Button(bounds());
    m_bgBtn->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_bgBtn->setBackgroundImage(kximage::ky_imageWithColor(Qt::transparent), ui::ControlStateNormal);
    m_bgBtn->addTarget(ui::TouchUpInside, this, [this] { btnClicked(); });
    addSubview(m_bgBtn);

    m_nickName->setText(QString());
    m_roleLevel->setText(QString());
    m_serviceLabel->setText(QString());
    m_professionNameBtn->setTitle(QString(), ui::ControlStateNormal);
    m_roleId->setTitle(QString(), ui::ControlStateNormal);
    m_levelImageBtn->setHidden(true);
    m_professionNameBtn->setHidden(true);
    m_roleId->setHidden(true);
    // Needs every subview to exist, since it uses them without checks. Registering with the theme
    // manager comes after it, so a theme change can't reach a half-built card.
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void UserGameBindInfoView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    m_headImageView->setFrame(ui::Rect(kCardSide, (h - kCardHeadSide) / 2, kCardHeadSide, kCardHeadSide));
    const double arrowX = w - kCardSide - kCardArrowWidth;
    m_arrowImageView->setFrame(ui::Rect(arrowX, (h - kCardArrowHeight) / 2, kCardArrowWidth, kCardArrowHeight));
    // The level block is 60 wide and holds the badge and the number. At a width of 375 the arrow
    // starts at 352 and the block at 288: the badge spans 288 to 308, the number 312 to 348, and
    // the name gets 288 - 4 - 97 = 187.
    const double levelX = arrowX - kCardLevelGap - kCardLevelWidth;
    m_roleLevel->setFrame(ui::Rect(levelX + kCardBadgeWidth + kCardLevelGap, kCardNameY,
                                   kCardLevelWidth - kCardBadgeWidth - kCardLevelGap, kCardNameHeight));
    m_levelImageBtn->setFrame(
        ui::Rect(levelX, kCardNameY + (kCardNameHeight - kCardBadgeHeight) / 2, kCardBadgeWidth, kCardBadgeHeight));
    m_nickName->setFrame(ui::Rect(kCardTextX, kCardNameY, levelX - kCardLevelGap - kCardTextX, kCardNameHeight));
    m_serviceLabel->setFrame(ui::Rect(kCardTextX, kCardServerY, arrowX - kCardLevelGap - kCardTextX, kCardServerHeight));
    // A hidden tag gets a frame but does not move x, so the duel tag takes the first place, 97,
    // when there is no career. After a career tag 50 wide it starts at 97 + 50 + 8 = 155.
    double x = kCardTextX;
    for (ui::Button *tag : {m_professionNameBtn, m_roleId}) {
        const double width = std::max(kCardTagMinWidth, tag->sizeThatFits(ui::Size(w, kCardTagHeight)).width);
        tag->setFrame(ui::Rect(x, kCardTagY, width, kCardTagHeight));
        if (!tag->isHidden())
            x += width + kCardTagGap;
    }
}

void UserGameBindInfoView::viewSwitchTheme()
{
    kxconfig::setConfigBackground(m_contentView, kCardContentKey);
    // Has to follow the configured background, which would otherwise paint over the transparency.
    if (m_needClear)
        m_contentView->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_nickName, kCardNameKey);
    kxconfig::setConfigText(m_roleLevel, kCardLevelKey);
    kxconfig::setConfigText(m_serviceLabel, kCardServerKey);
    kxconfig::setConfigNText(m_roleId, kCardTagKey);
    kxconfig::setConfigNText(m_professionNameBtn, kCardTagKey);
    m_professionNameBtn->setBorderColor(kxcolor::kx_colorWithHexString(CareerBorderColor));
    m_levelImageBtn->setImage(ui::imageNamed(kCardLevelPicture), ui::ControlStateNormal);
    m_arrowImageView->setImage(ui::imageNamed(kCardArrowPicture));
    // The highlight is a picture made from the color of the moment, so a theme change must make it
    // again. Passing the current flag does that without changing the setting.
    setEnabelHilight(m_enabelHilight);
}

void UserGameBindInfoView::setEnabelHilight(bool on)
{
    m_enabelHilight = on;
    // When off, the pressed state still gets a picture, a transparent one, so it replaces any
    // colored picture set earlier.
    const QColor color = on ? KXAppEngine::colorForColorKey(kCardHighlightKey) : QColor(Qt::transparent);
    m_bgBtn->setBackgroundImage(kximage::ky_imageWithColor(color), ui::ControlStateHighlighted);
}

void UserGameBindInfoView::getListData()
{
    // A load that gave no form is not remembered: the pointer stays null and the next call tries
    // again.
    if (!m_gameModel)
        m_gameModel = BindInfoHelper::getConfigureModel();
}

QString UserGameBindInfoView::userGameNameKey(const QString &alias) const
{
    if (!m_gameModel)
        return {};
    // The first field with the alias decides. If its showfield is nil the result is null, and
    // later fields of the same alias are not tried.
    for (const auto &field : m_gameModel->data.records()) {
        if (field->alias == alias)
            return KXCommons::judgeNil(field->showfield) ? QString() : field->showfield;
    }
    return {};
}

// With a showfield of "a,b" and the values 3 and 7 under those keys, the result is "3-7". Keys are
// used exactly as split, so a space after the comma would become part of the next key.
QString UserGameBindInfoView::userGameBindInfoForKey(const QString &alias, const QVariantMap &data) const
{
    const QString keys = userGameNameKey(alias);
    if (keys.isNull())
        return {};
    // For a single key, a missing entry gives a null string, which setData treats as nothing to
    // show.
    if (!keys.contains(kCardKeySeparator))
        return data.contains(keys) ? KBaseContent::getDicValueForKey(data.value(keys)) : QString();
    // With several keys, a missing entry still takes its place in the list, so the separators
    // remain and the position of each value is kept.
    QStringList values;
    for (const QString &key : keys.split(kCardKeySeparator))
        values << KBaseContent::getDicValueForKey(data.value(key));
    return values.join(kCardValueSeparator);
}

void UserGameBindInfoView::setData(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap binding = data.toMap();
    // setNeedClear only stores the flag, so it takes effect here or at the next theme change.
    // Clearing the flag brings the configured background back only through viewSwitchTheme.
    if (m_needClear)
        m_contentView->setBackgroundColor(Qt::transparent);
    // Must come before the lookups, which return null as long as there is no form.
    getListData();
    const QString name = userGameBindInfoForKey(kCardNameAlias, binding);
    const QString server = userGameBindInfoForKey(kCardServerAlias, binding);
    const QString career = userGameBindInfoForKey(kCardCareerAlias, binding);
    const QString level = userGameBindInfoForKey(kCardLevelAlias, binding);
    const QString duel = userGameBindInfoForKey(kCardDuelAlias, binding);
    showPicture(binding);
    m_nickName->setText(name);
    m_serviceLabel->setText(server);
    m_roleLevel->setText(level);
    m_levelImageBtn->setHidden(KXCommons::judgeNil(level));
    if (!KXCommons::judgeNil(career))
        showTag(m_professionNameBtn, kCardCareerFormat.arg(career));
    if (!KXCommons::judgeNil(duel))
        showTag(m_roleId, duel);
    // Tag widths depend on the titles just set, and the duel tag's position on whether the career
    // is visible, so the frames have to be worked out again.
    setNeedsLayout();
}

void UserGameBindInfoView::showTag(ui::Button *tag, const QString &title)
{
    tag->setTitle(title, ui::ControlStateNormal);
    tag->setHidden(false);
}

// Cuts the shown value down to a picture name, picks the table to search and asks BindInfoHelper
// for the address. Without a field for the alias the address stays empty and the picture is
// cleared.
void UserGameBindInfoView::showPicture(const QVariantMap &data)
{
    // The level's table holds the pictures of one game; every other game
    // pictures the career.
    const bool byLevel = KXAppEngine::stringForSystemKey(kCardGameKey) == kCardLevelGame;
    const QString alias = byLevel ? kCardLevelAlias : kCardCareerAlias;
    const auto field = BindInfoHelper::getConfigureDataModelWithAlias(alias, m_gameModel.get());
    const QString value = userGameBindInfoForKey(alias, data);
    QString address;
    if (field) {
        QString table = field->subdatasourcetable;
        QString name = value;
        // Without a sub table the whole value is looked up in the field's own table. With one,
        // only the last part of the value names the picture: "A-B" becomes "B".
        if (KXCommons::judgeNil(table)) {
            table = field->datasourcetable;
        } else if (value.contains(kCardValueSeparator)) {
            name = value.mid(value.lastIndexOf(kCardValueSeparator) + kCardValueSeparator.size());
        } else {
            // The field's own separator counts only when the value has no "-". Its full size is
            // skipped, so it may be longer than one character.
            const QString split = field->valuesplit.toString();
            if (!split.isEmpty() && value.contains(split))
                name = value.mid(value.lastIndexOf(split) + split.size());
        }
        address = BindInfoHelper::imgUrlStrWithNameKey(name, table);
    }
    m_headImageAddress = address;
    kxwebimage::kx_setImageWithURL(m_headImageView, address.isEmpty() ? QUrl() : QUrl(address), ui::Image());
    // Clears the view directly, so a picture from an earlier binding doesn't stay, whatever the
    // loader does with an empty URL.
    if (address.isEmpty())
        m_headImageView->setImage(ui::Image());
}

void UserGameBindInfoView::btnClicked()
{
    // Calling an empty std::function would throw, and a card without an owner's callback is
    // allowed.
    if (m_gameCardClicked)
        m_gameCardClicked();
}
