/*
 * Shows the user's currency balance in a row with two buttons and passes their taps to a delegate.
 * The constructor builds the views and ties each button to scoreAction or playAction, which
 * forward to the delegate if one is set. setData composes the caption from a stored currency name
 * and puts the balance on the score button, then requests the layout that measures both texts.
 */
#include "usercenter/UserRootScoreCell.h"

#include "usercenter/UserRootScoreCellDelegate.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"

#include "foundation/UserDefaults.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kScoreCellBackgroundKey = QStringLiteral("B2");
const QString kScoreCellSelectedKey = QStringLiteral("B8");
const QString kScoreCellTitleKey = QStringLiteral("T3");
const QString kScoreCellScoreKey = QStringLiteral("T7");
const QString kScoreCellPlayKey = QStringLiteral("T1");
const QString kScoreCellTopLineKey = QStringLiteral("L3");
const QString kScoreCellBottomLineKey = QStringLiteral("L1");
const QString kScoreCellScoreImage = QStringLiteral("个人中心_我的竞猜-下注");
const QString kScoreCellArrow = QStringLiteral("个人中心_右箭头");
const QString kScoreCellArrowPress = QStringLiteral("个人中心_右箭头-press");
const QString kScoreCellCoinsDefault = QStringLiteral("coins");
const QString kScoreCellCurrency = QStringLiteral("b");
const QString kScoreCellTitleFormat = QStringLiteral("我的%1:");
const QString kScoreCellDefaultName = QStringLiteral("星豆");

constexpr double kScoreCellInset = 15;
constexpr double kScoreCellFont = 15;
constexpr double kScoreCellPlayFont = 13;
constexpr double kScoreCellGap = 8;
constexpr double kScoreCellArrowWidth = 8;
constexpr double kScoreCellArrowHeight = 13;
constexpr double kScoreCellLineHeight = 0.5;

} // namespace

UserRootScoreCell::UserRootScoreCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    kxconfig::setConfigBackground(this, kScoreCellBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kScoreCellBackgroundKey);
    auto *selected = new ui::View();
    kxconfig::setConfigBackground(selected, kScoreCellSelectedKey);
    setSelectedBackgroundView(selected);
    m_titleLabel = new BaseLabel();
    m_titleLabel->setFont(ui::Font::systemFont(kScoreCellFont));
    kxconfig::setConfigText(m_titleLabel, kScoreCellTitleKey);
    m_scoreButton = new ui::Button();
    m_scoreButton->setImage(ui::imageNamed(kScoreCellScoreImage), ui::ControlStateNormal);
    m_scoreButton->titleLabel()->setFont(ui::Font::systemFont(kScoreCellFont));
    kxconfig::setConfigNText(m_scoreButton, kScoreCellScoreKey);
    // The row itself is the target, and the handler calls a public method, so a tap and a direct
    // call to scoreAction take the same path.
    m_scoreButton->addTarget(ui::TouchUpInside, this, [this](ui::Control &) { scoreAction(); });
    m_playButton = new ui::Button();
    m_playButton->setTitle(PlayCaption, ui::ControlStateNormal);
    m_playButton->titleLabel()->setFont(ui::Font::systemFont(kScoreCellPlayFont));
    kxconfig::setConfigNText(m_playButton, kScoreCellPlayKey);
    m_playButton->addTarget(ui::TouchUpInside, this, [this](ui::Control &) { playAction(); });
    m_arrowView = new ui::ImageView();
    m_arrowView->setImage(ui::imageNamed(kScoreCellArrow));
    // The pressed picture is a second image on the same view, so layoutSubviews has only one arrow
    // to place.
    m_arrowView->setHighlightedImage(ui::imageNamed(kScoreCellArrowPress));
    m_topLine = new LineView();
    m_topLine->setConfigBackground(kScoreCellTopLineKey);
    m_bottomLine = new LineView();
    m_bottomLine->setConfigBackground(kScoreCellBottomLineKey);
    for (ui::View *view : {static_cast<ui::View *>(m_titleLabel), static_cast<ui::View *>(m_scoreButton),
                           static_cast<ui::View *>(m_playButton), static_cast<ui::View *>(m_arrowView),
                           static_cast<ui::View *>(m_topLine), static_cast<ui::View *>(m_bottomLine)})
        contentView()->addSubview(view);
}

UserRootScoreCell::~UserRootScoreCell() = default;

QString UserRootScoreCell::titleText()
{
    const QVariant coins = fnd::UserDefaults::standard().objectForKey(kScoreCellCoinsDefault);
    QString name;
    // A missing default gives an invalid QVariant, which fails this test just as a value of
    // another type does; name then stays empty and the built-in name is used.
    if (coins.typeId() == QMetaType::QVariantMap)
        name = coins.toMap().value(kScoreCellCurrency).toString();
    // With "金币" stored under the currency key the caption is "我的金币:"; without a name it is
    // "我的星豆:".
    return kScoreCellTitleFormat.arg(name.isEmpty() ? kScoreCellDefaultName : name);
}

void UserRootScoreCell::setData(std::any record)
{
    // The caption is read anew for each record, so a currency name stored since the last call
    // appears on the next reload.
    m_titleLabel->setText(titleText());
    // A record that is not a QString leaves the old balance on the button, yet it is still handed
    // to the base class below.
    if (const auto *balance = std::any_cast<QString>(&record))
        m_scoreButton->setTitle(*balance, ui::ControlStateNormal);
    // The record is moved only after balance, which points into it, has been used.
    BaseTableViewCell::setData(std::move(record));
    setNeedsLayout();
}

void UserRootScoreCell::scoreAction()
{
    // A row without a delegate ignores the tap. The bool the delegate returns is not used here.
    if (m_delegate)
        m_delegate->userRootScoreCellDidClickScore(this);
}

void UserRootScoreCell::playAction()
{
    if (m_delegate)
        m_delegate->userRootScoreCellDidClickPlay(this);
}

void UserRootScoreCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double midY = content.height() / 2;
    // The title is measured first because the score button starts where it ends: a title 60 wide
    // puts the button at 15 + 60 + 8 = 83.
    const ui::Size title = m_titleLabel->intrinsicContentSize();
    m_titleLabel->setFrame(ui::Rect(kScoreCellInset, midY - title.height / 2, title.width, title.height));
    const ui::Size score = m_scoreButton->intrinsicContentSize();
    m_scoreButton->setFrame(
        ui::Rect(kScoreCellInset + title.width + kScoreCellGap, midY - score.height / 2, score.width, score.height));
    const double arrowX = content.width() - kScoreCellInset - kScoreCellArrowWidth;
    m_arrowView->setFrame(ui::Rect(arrowX, midY - kScoreCellArrowHeight / 2, kScoreCellArrowWidth, kScoreCellArrowHeight));
    const ui::Size play = m_playButton->intrinsicContentSize();
    // The help button is set from the right: in a content width of 375 the arrow starts at 352, so
    // a caption 52 wide starts at 292. The frame spans the full row height, so the area that takes
    // taps is taller than the text.
    m_playButton->setFrame(ui::Rect(arrowX - kScoreCellGap - play.width, 0, play.width, content.height()));
    m_topLine->setFrame(ui::Rect(0, 0, content.width(), kScoreCellLineHeight));
    m_bottomLine->setFrame(
        ui::Rect(0, content.height() - kScoreCellLineHeight, content.width(), kScoreCellLineHeight));
}
