/*
 * Builds a table row for one bet out of two stacked panels, a title bar with the state of the bet
 * and a body with the bet's details. The constructor creates the views, sorts them into the panels
 * and then styles them through awakeFromNib(). Later setData() fills the labels from the record
 * through showState() and showContent(), hands the record to the base class and asks for a layout.
 * Since rows are reused for other records, showState() writes the same four views in every branch,
 * blank ones included.
 */
#include "guess/screens/CompeteGuessCell.h"

#include "guess/BetRecordsData.h"
#include "guess/screens/CompeteGuessView.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QDateTime>

#include <cstdlib>

namespace {

const QString kGuessRowPanelKey = QStringLiteral("B2");
const QString kGuessRowTitleKey = QStringLiteral("T1");
// This key and the stake key also go to colorForColorKey(), because the content line mixes colours
// within one label and needs them run by run.
const QString kGuessRowFixedKey = QStringLiteral("T3");
const QString kGuessRowStakeKey = QStringLiteral("T7");
const QString kGuessRowLine1Key = QStringLiteral("L3");
const QString kGuessRowLine2Key = QStringLiteral("L1");
const QString kGuessRowClock = QStringLiteral("资讯-时间-MOX.png");
const QString kGuessRowWon = QStringLiteral("我的竞猜-赢-小.png");
const QString kGuessRowLost = QStringLiteral("我的竞猜-赔-小.png");
const QString kGuessRowOpen = QStringLiteral("我的竞猜-未开始.png");
const QString kGuessRowWaiting = QStringLiteral("我的竞猜-进行中.png");
const QString kGuessRowWonWord = QStringLiteral("赢");
const QString kGuessRowLostWord = QStringLiteral("赔");
const QString kGuessRowNoProfit = QStringLiteral("无收益");
const QString kGuessRowBetting = QStringLiteral("投注中");
const QString kGuessRowDrawing = QStringLiteral("开奖中");
const QString kGuessRowBetOn = QStringLiteral("投给");
const QString kGuessRowRate = QStringLiteral(", 赔率");
const QString kGuessRowStake = QStringLiteral(", 投注%1");
const QString kGuessRowTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QColor kGuessRowRed = QColor(Qt::red);

constexpr double kGuessRowFont = 15;
constexpr double kGuessRowSmallFont = 12;
constexpr double kGuessRowInset = 10;
constexpr double kGuessRowTitleHeight = 40;
constexpr double kGuessRowGap = 8;
constexpr double kGuessRowStateWidth = 80;
constexpr double kGuessRowStateHeight = 22;
constexpr double kGuessRowClockSize = 12;
constexpr double kGuessRowLineHeight = 0.5;
// The small state pictures stretch between these caps.
constexpr double kGuessRowCapLeft = 30;
constexpr double kGuessRowCapTop = 10;

// The label comes back without a parent, so the caller has to add it to a panel.
ui::Label *guessRowLabel(double size)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(size));
    return label;
}

// The caps take 30 points at the left and right and 10 at the top and bottom. In the 80 x 22 state
// area that leaves a middle of 20 x 2 to stretch, so a smaller area would leave no room between
// the caps.
ui::Image stretched(const QString &name)
{
    return ui::imageNamed(name).stretchable(
        ui::EdgeInsets(kGuessRowCapTop, kGuessRowCapLeft, kGuessRowCapTop, kGuessRowCapLeft));
}

} // namespace

CompeteGuessCell::CompeteGuessCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    m_contentBgView = new ui::View();
    m_titleBgView = new ui::View();
    m_gameNameLabel = guessRowLabel(kGuessRowFont);
    m_divideGameLabel = guessRowLabel(kGuessRowSmallFont);
    m_line1 = new LineView();
    m_contentLabel = guessRowLabel(kGuessRowFont);
    m_contentLabel->setNumberOfLines(2);
    m_timeImgView = new ui::ImageView();
    m_timeLabel = guessRowLabel(kGuessRowSmallFont);
    m_line2 = new LineView();
    m_winLoseBgImageView = new ui::ImageView();
    m_statusLabel = guessRowLabel(kGuessRowSmallFont);
    m_countNumLabel = guessRowLabel(kGuessRowFont);
    m_countNumLabel->setTextAlignment(ui::TextAlignment::Right);
    m_noScroeLabel = guessRowLabel(kGuessRowSmallFont);
    m_noScroeLabel->setTextAlignment(ui::TextAlignment::Center);
    for (ui::View *view : {m_contentBgView, m_titleBgView})
        contentView()->addSubview(view);
    // The state picture goes in ahead of the two state labels, which are laid out over the same
    // spot, so that the words follow it in the order of subviews.
    for (ui::View *view : {static_cast<ui::View *>(m_gameNameLabel), static_cast<ui::View *>(m_divideGameLabel),
                           static_cast<ui::View *>(m_line1), static_cast<ui::View *>(m_winLoseBgImageView),
                           static_cast<ui::View *>(m_statusLabel), static_cast<ui::View *>(m_noScroeLabel)})
        m_titleBgView->addSubview(view);
    for (ui::View *view : {static_cast<ui::View *>(m_contentLabel), static_cast<ui::View *>(m_timeImgView),
                           static_cast<ui::View *>(m_timeLabel), static_cast<ui::View *>(m_countNumLabel),
                           static_cast<ui::View *>(m_line2)})
        m_contentBgView->addSubview(view);
    // Must come last, since it styles the views created above. During construction the call
    // reaches this class's own version, so an override in a subclass would not run here.
    awakeFromNib();
}

CompeteGuessCell::~CompeteGuessCell() = default;

// The record plays no part, because the layout has fixed parts: a title of 40, a body of 70 and a
// gap of 8 make up 118.
double CompeteGuessCell::cellHeight(const std::any &)
{
    return Height;
}

void CompeteGuessCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_line2->setConfigBackground(kGuessRowLine2Key);
    m_line1->setConfigBackground(kGuessRowLine1Key);
    kxconfig::setConfigBackground(m_titleBgView, kGuessRowPanelKey);
    kxconfig::setConfigBackground(m_contentBgView, kGuessRowPanelKey);
    for (ui::Label *label : {m_gameNameLabel, m_divideGameLabel, m_timeLabel}) {
        label->setText(QString());
        kxconfig::setConfigText(label, kGuessRowTitleKey);
    }
    m_contentLabel->setText(QString());
    m_timeImgView->setImage(ui::imageNamed(kGuessRowClock));
    // The profit column is 80 points wide, so a long number shrinks to fit.
    m_countNumLabel->setAdjustsFontSizeToFitWidth(true);
    kxconfig::setConfigText(m_countNumLabel, kGuessRowStakeKey);
    kxconfig::setConfigText(m_statusLabel, kGuessRowTitleKey);
    kxconfig::setConfigText(m_noScroeLabel, kGuessRowTitleKey);
}

// The pointer form of any_cast gives null for a value of another type where the reference form
// would throw. A record of the wrong type or a null one therefore skips the label work but still
// reaches the base class.
void CompeteGuessCell::setData(std::any record)
{
    const auto *shown = std::any_cast<std::shared_ptr<BetRecordsData>>(&record);
    if (shown && *shown) {
        BetRecordsData &r = **shown;
        m_gameNameLabel->setText(r.title);
        // The record itself takes the default currency, as later readers expect.
        if (r.currency_type.isEmpty())
            r.currency_type = DefaultCurrency;
        showState(r);
        showContent(r);
    }
    // The move has to wait until here: shown points into record, and r is reached through it.
    BaseTableViewCell::setData(std::move(record));
    setNeedsLayout();
}

void CompeteGuessCell::showState(const BetRecordsData &record)
{
    const int status = kxscan::leadingInteger<int>(record.result_status);
    const auto &option = record.option;
    // A bet without an option counts as a profit of 0, which in the settled states gives the
    // winning picture with the "no profit" text.
    const int win = option ? kxscan::leadingInteger<int>(option->win_score) : 0;
    switch (status) {
    case 0:
    case 1:
    case 4:
        // Settled: the profit alone says won or lost.
        m_winLoseBgImageView->setImage(stretched(win < 0 ? kGuessRowLost : kGuessRowWon));
        m_statusLabel->setText(win < 0 ? kGuessRowLostWord : kGuessRowWonWord);
        // The sign is carried by the picture and the word, so the number is shown without it: -250
        // gives the losing picture, "赔" and "250". A profit of 0 is replaced by a text.
        m_countNumLabel->setText(win == 0 ? kGuessRowNoProfit : QString::asprintf("%d", std::abs(win)));
        m_noScroeLabel->setText(QString());
        break;
    case 2:
    case 3:
        // These pictures are used unstretched, and the word goes to the centred label. The settled
        // word and the amount are cleared because the row may have shown a settled bet before.
        m_winLoseBgImageView->setImage(ui::imageNamed(status == 2 ? kGuessRowOpen : kGuessRowWaiting));
        m_statusLabel->setText(QString());
        m_countNumLabel->setText(QString());
        m_noScroeLabel->setText(status == 2 ? kGuessRowBetting : kGuessRowDrawing);
        break;
    default:
        // A state the server has not told us of shows nothing stale from
        // the row's previous record.
        m_winLoseBgImageView->setImage(ui::Image());
        m_statusLabel->setText(QString());
        m_countNumLabel->setText(QString());
        m_noScroeLabel->setText(QString());
        break;
    }
}

void CompeteGuessCell::showContent(const BetRecordsData &record)
{
    const auto &option = record.option;
    const QFont font = ui::Font::systemFont(kGuessRowFont);
    const ui::TextAttributes fixed{.font = font, .foregroundColor = KXAppEngine::colorForColorKey(kGuessRowFixedKey)};
    const ui::TextAttributes red{.font = font, .foregroundColor = kGuessRowRed};
    const ui::TextAttributes stake{.font = font, .foregroundColor = KXAppEngine::colorForColorKey(kGuessRowStakeKey)};
    // setData() has already put the default currency into a record that had none, so the type is
    // not empty here when called from there.
    const QString currencyName = CompeteGuessView::currencyName(record.currency_type);
    // The line is joined from runs of different colour. An option named A at odds 1.85 with 200
    // staked in 星豆 reads "投给A, 赔率1.85, 投注星豆200". A missing value drops its own run while the fixed
    // words stay.
    ui::AttributedString text;
    text.append(kGuessRowBetOn, fixed);
    if (option && !option->name.isEmpty())
        text.append(option->name, red);
    text.append(kGuessRowRate, fixed);
    if (option && !option->rate.isEmpty())
        text.append(option->rate, red);
    text.append(kGuessRowStake.arg(currencyName), fixed);
    if (option && !option->bet_score.isEmpty())
        text.append(option->bet_score, stake);
    m_contentLabel->setAttributedText(std::move(text));
    // Seconds since 1970 in UTC, shown in the user's time zone. The 64-bit type leaves room for
    // times after January 2038, which 32 bits cannot hold.
    const qint64 seconds = option ? kxscan::leadingInteger<qint64>(option->create_time) : 0;
    m_timeLabel->setText(QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(kGuessRowTimeFormat));
}

void CompeteGuessCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double w = content.width();
    m_titleBgView->setFrame(ui::Rect(0, 0, w, kGuessRowTitleHeight));
    // The body stops 8 points short of the cell, 70 high in a cell of 118. The cell itself is
    // transparent, so this strip appears as the gap between rows.
    m_contentBgView->setFrame(ui::Rect(0, kGuessRowTitleHeight, w, content.height() - kGuessRowTitleHeight - kGuessRowGap));
    // With a width of 320 the state area starts at 230 and the title runs from 10 to 220, which
    // leaves an inset between them.
    const double stateX = w - kGuessRowInset - kGuessRowStateWidth;
    const double stateY = (kGuessRowTitleHeight - kGuessRowStateHeight) / 2;
    m_gameNameLabel->setFrame(ui::Rect(kGuessRowInset, 0, stateX - 2 * kGuessRowInset, kGuessRowTitleHeight));
    m_divideGameLabel->setFrame(ui::Rect());
    // The picture and the centred label can share one frame because showState() fills either this
    // label or m_statusLabel, not both at once.
    for (ui::View *view : {static_cast<ui::View *>(m_winLoseBgImageView), static_cast<ui::View *>(m_noScroeLabel)})
        view->setFrame(ui::Rect(stateX, stateY, kGuessRowStateWidth, kGuessRowStateHeight));
    m_statusLabel->setFrame(ui::Rect(stateX + kGuessRowInset, stateY, kGuessRowStateWidth / 2, kGuessRowStateHeight));
    m_line1->setFrame(ui::Rect(0, kGuessRowTitleHeight - kGuessRowLineHeight, w, kGuessRowLineHeight));
    // Read after the panel has received its new frame above; earlier it would give the height of
    // the previous layout.
    const double body = m_contentBgView->bounds().height();
    const double countWidth = kGuessRowStateWidth;
    m_countNumLabel->setFrame(ui::Rect(w - kGuessRowInset - countWidth, 0, countWidth, body / 2));
    // Ends one inset before the profit column. It reaches 8 points into the lower half, 43 in a
    // body of 70, to make room for its two lines.
    m_contentLabel->setFrame(ui::Rect(kGuessRowInset, 0, w - 3 * kGuessRowInset - countWidth, body / 2 + kGuessRowGap));
    // Three quarters of the body is the middle of the lower half, which the time label fills, so
    // the clock is centred on the time.
    m_timeImgView->setFrame(
        ui::Rect(kGuessRowInset, body * 3 / 4 - kGuessRowClockSize / 2, kGuessRowClockSize, kGuessRowClockSize));
    m_timeLabel->setFrame(ui::Rect(kGuessRowInset + kGuessRowClockSize + kGuessRowGap / 2, body / 2,
                                   w - 2 * kGuessRowInset, body / 2));
    m_line2->setFrame(ui::Rect(0, body - kGuessRowLineHeight, w, kGuessRowLineHeight));
}
