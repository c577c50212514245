/*
 * Builds a card of three stacked bands and fills it from a shared model. The constructor creates
 * the labels, the button and the map once; after that they are only re-texted, re-sized and moved.
 * New data enters through setBetMapModel, which writes the texts, fits the labels to them, places
 * both upper bands again and then hands the same model to the map. The two band layouts read the
 * sizes the labels already have, so fitting must come before placing. Taps leave through the
 * delegate, which may answer some of them or none.
 */
#include "guess/screens/GuessProfitView.h"

#include "guess/BetMapModel.h"
#include "guess/screens/GuessProfitMapView.h"

#include "core/KXAppEngine.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "wallet/KXMoneyDefaults.h"

#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPainter>
#include <QPen>
#include <QRegularExpression>

namespace {

const QString kCardBackground = QStringLiteral("2b2f60");
const QString kCardDashColor = QStringLiteral("596195");
const QString kCardValueKey = QStringLiteral("T7");
const QString kCardButtonKey = QStringLiteral("T4");
const QString kCardBlockKey = QStringLiteral("T3");
const QString kCardForthKey = QStringLiteral("T4");
const QString kCardRankTitle = QStringLiteral("本期排行");
const QString kCardProfitTitle = QStringLiteral("本期盈利");
const QString kCardProfitSubtitle = QStringLiteral("（%1）");
const QString kCardRewardTitle = QStringLiteral("本期奖励");
const QString kCardPlaceholder = QStringLiteral("1000");
const QString kCardButtonTitle = QStringLiteral("竞猜盈利榜");
const QString kCardButtonPicture = QStringLiteral("竞猜夺宝榜");
const QString kCardBlockTitle = QStringLiteral("进阶之路");
const QString kCardIntroTitle = QStringLiteral("玩法介绍");
const QString kCardIntroPicture = QStringLiteral("玩法介绍");
const QString kCardForthTitle = QStringLiteral("往期奖励");
const QString kCardForthPicture = QStringLiteral("箭头向右");
const QString kCardNoReward = QStringLiteral("暂无");
const QString kCardNoRank = QStringLiteral("0");
const QString kCardNoPeriod = QStringLiteral("本期（）");
const QString kCardPeriodFormat = QStringLiteral("本期（%1-%2）");

constexpr double kCardCornerRadius = 5;
constexpr double kCardMargin = 12;
constexpr double kCardTitleTop = 15;
// A share of the screen's width, not the card's: on a screen 375 wide the gap between two headings
// is about 20.
constexpr double kCardTitleGapFraction = 0.053333;
constexpr double kCardTitleFont = 10;
constexpr double kCardSubtitleFont = 8;
constexpr int kCardValueFont = 15;
constexpr int kCardValueSmallFont = 13;
constexpr double kCardButtonFont = 14;
constexpr int kCardBlockTitleFont = 15;
constexpr int kCardPeriodFont = 8;
constexpr int kCardLinkFont = 10;
constexpr double kCardLinkHeight = 24;
constexpr double kCardLinkGap = 2;
constexpr double kCardArrowSide = 10;
// Holds only until the first layoutSubviews, which puts the band at TopHeight.
constexpr double kCardMiddleTop = 57;
const ui::Size kCardBlockSize{85, 35};
// Drawn length, then gap, in multiples of the pen's width.
const qreal kCardDash[] = {1, 4};

QColor keyColor(const QString &key)
{
    return KXAppEngine::colorForColorKey(key);
}

// Centres the view below the other one, touching it, and keeps its size. Both must share a parent,
// as the frames are used without conversion. Under a heading at x 12 and 40 wide, a value 20 wide
// lands at x 32 - 10 = 22.
void placeUnder(ui::View *view, const ui::View *above)
{
    const ui::Rect a = above->frame();
    view->setFrame(ui::Rect(a.midX() - view->frame().width() / 2, a.maxY(), view->frame().width(),
                            view->frame().height()));
}

} // namespace

GuessProfitView::GuessProfitView(const ui::Rect &frame)
    : ui::View(frame)
{
    initSetup();
}

GuessProfitView::~GuessProfitView() = default;

// The topView and middleView calls build their bands on first use, so once this returns every
// pointer that the layout methods follow is set.
void GuessProfitView::initSetup()
{
    setBackgroundColor(kxcolor::kx_colorWithHexString(kCardBackground));
    setCornerRadius(kCardCornerRadius);
    // Cuts the bands and the map to the rounded corners as well.
    setClipsToBounds(true);
    const double width = frame().width();
    // The top of 100 is provisional; layoutSubviews moves the map to 101, the sum of the two band
    // heights.
    m_mapView = new GuessProfitMapView(ui::Rect(0, 100, width, width / MapRatio));
    m_mapView->setModel(nullptr);
    addSubview(topView());
    addSubview(m_mapView);
    addSubview(middleView());
}

ui::Label *GuessProfitView::labelWithTitle(const QString &title, int fontSize, const QColor &color)
{
    auto *label = new ui::Label();
    label->setBackgroundColor(Qt::transparent);
    label->setText(title);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color.isValid() ? color : QColor(Qt::white));
    // Fitted last, since the size depends on both the text and the font. The layout methods later
    // take this size as it is.
    label->sizeToFit();
    return label;
}

// Puts a smaller second run behind the title on the same line. A null subtitle adds no run, which
// is how the headings without a unit are made.
ui::Label *GuessProfitView::labelWithTitle(const QString &title, const QString &subTitle)
{
    auto *label = new ui::Label();
    label->setBackgroundColor(Qt::transparent);
    ui::AttributedString text;
    text.append(title, ui::TextAttributes{.font = ui::Font::systemFont(kCardTitleFont), .foregroundColor = QColor(Qt::white)});
    if (!subTitle.isNull())
        text.append(subTitle,
                    ui::TextAttributes{.font = ui::Font::systemFont(kCardSubtitleFont), .foregroundColor = QColor(Qt::white)});
    label->setAttributedText(std::move(text));
    label->sizeToFit();
    return label;
}

// Builds the band at the first call and returns the same view afterwards. The currency name is
// read only during that build, so the profit heading keeps it from then on.
ui::View *GuessProfitView::topView()
{
    if (m_topView)
        return m_topView;
    m_topView = new ui::View(ui::Rect(0, 0, frame().width(), TopHeight));
    m_topView->setBackgroundColor(Qt::transparent);
    const QString currency = KXMoneyDefaults::displayName(KXMoneyDefaults::currencyInUse());
    m_titles[0] = labelWithTitle(kCardRankTitle, QString());
    m_titles[1] = labelWithTitle(kCardProfitTitle, kCardProfitSubtitle.arg(currency));
    m_titles[2] = labelWithTitle(kCardRewardTitle, QString());
    const QColor value = keyColor(kCardValueKey);
    // The placeholder gives the three values a text and a size for the first layout; they show it
    // until setBetMapModel is called.
    m_rankNumLabel = labelWithTitle(kCardPlaceholder, kCardValueFont, value);
    m_profitNumLabel = labelWithTitle(kCardPlaceholder, kCardValueFont, value);
    m_rewardNumLabel = labelWithTitle(kCardPlaceholder, kCardValueFont, value);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (ui::View *v : {static_cast<ui::View *>(m_titles[0]), static_cast<ui::View *>(m_titles[1]),
                        static_cast<ui::View *>(m_titles[2]), static_cast<ui::View *>(m_rankNumLabel),
                        static_cast<ui::View *>(m_profitNumLabel), static_cast<ui::View *>(m_rewardNumLabel)})
        m_topView->addSubview(v);
    m_betBangButton = new ui::Button();
    m_betBangButton->setTitle(kCardButtonTitle, ui::ControlStateNormal);
    m_betBangButton->setTitleColor(keyColor(kCardButtonKey), ui::ControlStateNormal);
    m_betBangButton->titleLabel()->setFont(ui::Font::systemFont(kCardButtonFont));
    const ui::Image picture = ui::imageNamed(kCardButtonPicture);
    m_betBangButton->setBackgroundImage(picture, ui::ControlStateNormal);
    // The button takes its size from the picture here, because layoutTopView only moves it and
    // never sizes it.
    m_betBangButton->setFrame(ui::Rect(ui::Point(), picture.size()));
    m_betBangButton->addTarget(ui::TouchUpInside, this, [this](ui::Control &) { betBangBtnTouched(); });
    m_topView->addSubview(m_betBangButton);
    // Has to follow the creation of all headings, values and the button, as it reads the frame of
    // each.
    layoutTopView();
    return m_topView;
}

// Built once like the top band. The block is an empty, transparent frame that serves as the anchor
// for everything else in the band.
ui::View *GuessProfitView::middleView()
{
    if (m_middleView)
        return m_middleView;
    m_middleView = new ui::View(ui::Rect(0, kCardMiddleTop, frame().width(), MiddleHeight));
    m_middleView->setBackgroundColor(Qt::transparent);
    m_block = new ui::View(ui::Rect(ui::Point(), kCardBlockSize));
    m_block->setBackgroundColor(Qt::transparent);
    m_middleView->addSubview(m_block);
    m_blockTitle = labelWithTitle(kCardBlockTitle, kCardBlockTitleFont, keyColor(kCardBlockKey));
    m_middleView->addSubview(m_blockTitle);
    // Borrows the block title as its text until setBetMapModel writes the period.
    m_centerTimeLabel = labelWithTitle(kCardBlockTitle, kCardPeriodFont, keyColor(kCardBlockKey));
    m_centerTimeLabel->setTextAlignment(ui::TextAlignment::Center);
    m_middleView->addSubview(m_centerTimeLabel);
    m_introLabel = labelWithTitle(kCardIntroTitle, kCardLinkFont, keyColor(kCardValueKey));
    m_introLabel->setUserInteractionEnabled(true);
    m_introLabel->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { introLabelTouched(); }));
    m_middleView->addSubview(m_introLabel);
    auto *icon = new ui::ImageView();
    icon->setImage(ui::imageNamed(kCardIntroPicture));
    icon->setFrame(ui::Rect(ui::Point(), icon->image().size()));
    m_introIcon = icon;
    m_middleView->addSubview(m_introIcon);
    m_forthLabel = labelWithTitle(kCardForthTitle, kCardLinkFont, keyColor(kCardForthKey));
    m_forthLabel->setUserInteractionEnabled(true);
    m_forthLabel->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { forthLabelTouched(); }));
    m_middleView->addSubview(m_forthLabel);
    auto *arrow = new ui::ImageView(ui::Rect(0, 0, kCardArrowSide, kCardArrowSide));
    arrow->setImage(ui::imageNamed(kCardForthPicture));
    m_forthArrow = arrow;
    m_middleView->addSubview(m_forthArrow);
    layoutMiddleView();
    return m_middleView;
}

// Columns run from left to right, each as wide as its heading, with the value centred below. With
// headings 40 and 60 wide and a gap of 20, they start at 12, 72 and 152. A value's width never
// shifts a column, but a changed value must be centred again by another call.
void GuessProfitView::layoutTopView()
{
    const double gap = kCardTitleGapFraction * ui::Screen::bounds().width();
    double left = kCardMargin;
    ui::Label *values[3] = {m_rankNumLabel, m_profitNumLabel, m_rewardNumLabel};
    for (int i = 0; i < 3; ++i) {
        const ui::Size size = m_titles[i]->frame().size;
        m_titles[i]->setFrame(ui::Rect(left, kCardTitleTop, size.width, size.height));
        placeUnder(values[i], m_titles[i]);
        left += size.width + gap;
    }
    const ui::Rect section = m_topView->bounds();
    const ui::Size button = m_betBangButton->frame().size;
    m_betBangButton->setFrame(ui::Rect(section.maxX() - kCardMargin - button.width,
                                       section.midY() - button.height / 2, button.width, button.height));
}

// Everything hangs on the centred block. In a band 375 wide and 45 high the block covers x 145 to
// 230 and y 5 to 40, with the title at its top edge and the period at its bottom edge.
void GuessProfitView::layoutMiddleView()
{
    const ui::Rect section = m_middleView->bounds();
    const ui::Rect block(section.midX() - kCardBlockSize.width / 2, section.midY() - kCardBlockSize.height / 2,
                         kCardBlockSize.width, kCardBlockSize.height);
    m_block->setFrame(block);
    const ui::Size title = m_blockTitle->frame().size;
    m_blockTitle->setFrame(ui::Rect(block.midX() - title.width / 2, block.minY(), title.width, title.height));
    const ui::Size period = m_centerTimeLabel->frame().size;
    m_centerTimeLabel->setFrame(
        ui::Rect(block.midX() - period.width / 2, block.maxY() - period.height, period.width, period.height));
    // Only the width comes from the text. The height is fixed at 24, so the label that carries the
    // tap is taller than its 10 point text.
    const double intro = m_introLabel->frame().width();
    m_introLabel->setFrame(ui::Rect(kCardMargin, block.midY() - kCardLinkHeight / 2, intro, kCardLinkHeight));
    const ui::Size icon = m_introIcon->frame().size;
    m_introIcon->setFrame(ui::Rect(m_introLabel->frame().maxX() + kCardLinkGap, block.midY() - icon.height / 2,
                                   icon.width, icon.height));
    // Placed from the right edge inwards: at a width of 375 the arrow starts at 353 and the label
    // ends at 351, however long its text is.
    const double arrowLeft = section.maxX() - kCardMargin - kCardArrowSide;
    m_forthArrow->setFrame(ui::Rect(arrowLeft, block.midY() - kCardArrowSide / 2, kCardArrowSide, kCardArrowSide));
    const double forth = m_forthLabel->frame().width();
    m_forthLabel->setFrame(
        ui::Rect(arrowLeft - kCardLinkGap - forth, block.midY() - kCardLinkHeight / 2, forth, kCardLinkHeight));
}

// Ignores the offered size and answers for the present width, so the frame's width must be set
// first. A width of 375 gives 56 + 45 + 169.7, about 270.7.
ui::Size GuessProfitView::sizeThatFits(const ui::Size &) const
{
    return {frame().width(), heightForWidth(frame().width())};
}

void GuessProfitView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double width = bounds().width();
    m_topView->setFrame(ui::Rect(0, 0, width, TopHeight));
    m_middleView->setFrame(ui::Rect(0, TopHeight, width, MiddleHeight));
    m_mapView->setFrame(ui::Rect(0, TopHeight + MiddleHeight, width, width / MapRatio));
    // The bands need their new frames before this, since both layouts measure from the band's
    // bounds.
    layoutTopView();
    layoutMiddleView();
}

void GuessProfitView::drawRect(QPainter &painter, const ui::Rect &)
{
    QPen pen(kxcolor::kx_colorWithHexString(kCardDashColor), 1);
    // A square or round cap would lengthen each dash by half the pen's width at both ends, turning
    // 1 on and 4 off into 2 on and 3 off.
    pen.setCapStyle(Qt::FlatCap);
    // Qt counts dashes in line widths: with a width of 1 they are points.
    pen.setDashPattern(QList<qreal>(std::begin(kCardDash), std::end(kCardDash)));
    pen.setDashOffset(0);
    painter.save();
    painter.setPen(pen);
    painter.drawLine(QPointF(0, TopHeight), QPointF(bounds().width(), TopHeight));
    painter.restore();
}

// Null is allowed and shows the fallback texts with a profit of 0. A model changed in place needs
// another call, as the texts are copied into the labels here.
void GuessProfitView::setBetMapModel(std::shared_ptr<BetMapModel> model)
{
    m_betMapModel = std::move(model);
    const BetMapModel *shown = m_betMapModel.get();
    // Only a null reward falls back; an empty one is shown as it is.
    m_rewardNumLabel->setText(shown && !shown->reward.isNull() ? shown->reward : kCardNoReward);
    // Letters and digits alone get the larger font: "100K" is set at 15, while "1.5" or the
    // Chinese fallback is set at 13. An empty text does not match either.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    const bool plainText = plain.match(m_rewardNumLabel->text()).hasMatch();
    m_rewardNumLabel->setFont(ui::Font::systemFont(plainText ? kCardValueFont : kCardValueSmallFont));
    m_profitNumLabel->setText(QString::number(shown ? shown->profit : 0));
    m_rankNumLabel->setText(shown && !shown->rand_read.isNull() ? shown->rand_read : kCardNoRank);
    // The empty period appears only when both ends are null. With one end missing, its side of the
    // dash stays blank.
    if (!shown || (shown->start_time.isNull() && shown->end_time.isNull()))
        m_centerTimeLabel->setText(kCardNoPeriod);
    else
        m_centerTimeLabel->setText(kCardPeriodFormat.arg(shown->start_time, shown->end_time));
    // Must come after the font choice and before the layouts, which centre the labels by these
    // sizes.
    for (ui::Label *label : {m_rewardNumLabel, m_profitNumLabel, m_rankNumLabel, m_centerTimeLabel})
        label->sizeToFit();
    layoutTopView();
    layoutMiddleView();
    m_mapView->setModel(m_betMapModel);
}

void GuessProfitView::betBangBtnTouched()
{
    // Each tap has its own interface, so a delegate can implement just the ones it wants. The cast
    // gives null for a missing delegate as well as for one without this interface, and the tap
    // then does nothing.
    if (auto *d = dynamic_cast<GuessProfitViewBetBangDelegate *>(m_delegate))
        d->gueesProfitViewDidSelectedBetBang(*this);
}

void GuessProfitView::introLabelTouched()
{
    if (auto *d = dynamic_cast<GuessProfitViewPlayIntroduceDelegate *>(m_delegate))
        d->gueesProfitViewDidSelectedPlayIntroduce(*this);
}

// Reached from the label's recognizer only; the arrow beside it has none of its own.
void GuessProfitView::forthLabelTouched()
{
    if (auto *d = dynamic_cast<GuessProfitViewForthRewardDelegate *>(m_delegate))
        d->gueesProfitViewDidSelectedForthReward(*this);
}
