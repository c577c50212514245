/*
 * Draws a match header in two stacked parts, the match on top and the guess's figures with two bet
 * buttons beneath, and runs the countdown to the close of betting. Match data and guess data
 * arrive separately, through setData and setPollData, and each redraws its own part. setPollData
 * also picks the height and starts the countdown, which lowers the remaining seconds inside the
 * shared guess object until it marks that guess closed. A tap on a bet button passes onPoll's
 * checks and opens the betting screen, whose reply comes back into setPollData.
 */
#include "guess/screens/PollHead.h"

#include "guess/screens/KXPollDetailVC.h"

#include "guess/BetInfoV2.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "match/model/CompetitionsMatchDetail.h"
#include "widgets/YJFightingView.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"

#include "foundation/Timer.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

#include <cmath>

namespace {

const QString kHeadFiguresKey = QStringLiteral("T17");
const QString kHeadMoneyKey = QStringLiteral("T7");
const QString kHeadButtonTitleKey = QStringLiteral("T3");
const QString kHeadButtonBorderKey = QStringLiteral("BT2");
const QString kHeadLogoPlaceholder = QStringLiteral("albums_default.png");
const QString kHeadScoreFormat = QStringLiteral("%1.png");
const QString kHeadTimeFormat = QStringLiteral("%1 %2");
const QString kHeadRunningImage = QStringLiteral("进行中");
const QString kHeadFinishedImage = QStringLiteral("进行中-灰");
const QString kHeadClosedImage = QStringLiteral("竞猜-已封盘");
const QString kHeadNotStarted = QStringLiteral("未开始");
const QString kHeadRunning = QStringLiteral("进行中");
const QString kHeadFinished = QStringLiteral("已结束");
const QString kHeadNotOpened = QStringLiteral("未开盘");
const QString kHeadOddsFormat = QStringLiteral("赔 %1");
const QString kHeadBet = QStringLiteral("投注");
const QString kHeadAddBet = QStringLiteral("追加");
const QString kHeadBetPlaced = QStringLiteral("已投注");
const QString kHeadCountdownFormat = QStringLiteral("距离封盘 %1:%2:%3");
const QString kHeadGuessSwitch = QStringLiteral("g_config_guess");
const QString kHeadNoGuess = QStringLiteral("数据加载失败，请刷新页面");
const QString kHeadNotOpenedToast = QStringLiteral("本场比赛竞猜还未开盘哦～");
const QString kHeadClosedToast = QStringLiteral("本场比赛竞猜已封盘哦～");
const QString kHeadOpen = QStringLiteral("1");
const QString kHeadClosed = QStringLiteral("0");

constexpr double kHeadLogoSide = 44;
constexpr double kHeadScoreWidth = 22;
constexpr double kHeadScoreHeight = 32;
constexpr double kHeadMargin = 20;
// The icon's fixed height, and also its width while shown; a match not yet started gets width 0.
constexpr double kHeadStateImgWidth = 14;
constexpr double kHeadButtonWidth = 56;
constexpr double kHeadButtonHeight = 24;
constexpr double kHeadFigureFont = 12;
constexpr double kHeadStateFont = 12;
constexpr double kHeadRadius = 4;
constexpr double kHeadClosedSide = 30;
// updateTime takes one second off per tick, so this interval and that step have to change
// together.
constexpr int kHeadTick = 1000;

ui::Label *headLabel(ui::View *parent, const ui::Rect &frame, double fontSize, ui::TextAlignment alignment)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(alignment);
    parent->addSubview(label);
    return label;
}

// Pads to two digits but never cuts: 5 gives "05", 100 gives "100".
QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A total read as a number; anything that is not a finite number is 0.
double totalOf(const QString &text)
{
    // The finite check keeps infinity and NaN out of the division in updateFightView.
    const double value = kxscan::leadingDouble(text);
    return std::isfinite(value) ? value : 0;
}

} // namespace

PollHead::PollHead()
    : PollHead(ui::Rect(0, 0, ui::Screen::bounds().width(), FullHeight))
{
}

PollHead::PollHead(const ui::Rect &frame)
    : ui::View(frame)
{
    setUp();
}

PollHead *PollHead::initWithCoder()
{
    return new PollHead();
}

PollHead::~PollHead() = default;

// Places the subviews once, from the width known at this moment. Later data changes texts,
// pictures and the state icon's width, but not these positions.
void PollHead::setUp()
{
    // m_bgView doubles as the sign that the build has run, so a second call adds no second set of
    // views.
    if (m_bgView)
        return;
    // A frame without width would put the right-hand views at negative places, hence the screen's
    // width instead.
    const double w = bounds().width() > 0 ? bounds().width() : ui::Screen::bounds().width();
    m_bgView = new ui::View(ui::Rect(0, 0, w, FullHeight));
    m_bgView->setBackgroundColor(Qt::transparent);
    addSubview(m_bgView);
    m_leftIconimg = new ui::ImageView(ui::Rect(kHeadMargin, 15, kHeadLogoSide, kHeadLogoSide));
    m_rightIconImg = new ui::ImageView(ui::Rect(w - kHeadMargin - kHeadLogoSide, 15, kHeadLogoSide, kHeadLogoSide));
    // At w = 375 the left score spans 105.5 to 127.5 and the right one starts at 247.5, which
    // leaves exactly the 120 points of the time label between them.
    m_leftScoreImg = new ui::ImageView(ui::Rect(w / 2 - 60 - kHeadScoreWidth, 10, kHeadScoreWidth, kHeadScoreHeight));
    m_rightScoreImg = new ui::ImageView(ui::Rect(w / 2 + 60, 10, kHeadScoreWidth, kHeadScoreHeight));
    for (ui::ImageView *image : {m_leftIconimg, m_rightIconImg, m_leftScoreImg, m_rightScoreImg})
        m_bgView->addSubview(image);
    m_timeLbl = headLabel(m_bgView, ui::Rect(w / 2 - 60, 10, 120, 18), kHeadStateFont, ui::TextAlignment::Center);
    m_stateImg = new ui::ImageView(ui::Rect(w / 2 - 30, 34, 0, kHeadStateImgWidth));
    m_bgView->addSubview(m_stateImg);
    m_stateLbl = headLabel(m_bgView, ui::Rect(w / 2 - 30, 32, 60, 18), kHeadStateFont, ui::TextAlignment::Center);
    m_pollStateLbl = headLabel(m_bgView, ui::Rect(w / 2 - 80, 52, 160, 18), kHeadStateFont, ui::TextAlignment::Center);
    // The mark covers y 44 to 74, across the label at 52 to 70, so code that shows the mark
    // empties the label, and code that writes the label hides the mark.
    m_pollStateImg = new ui::ImageView(ui::Rect(w / 2 - kHeadClosedSide / 2, 44, kHeadClosedSide, kHeadClosedSide));
    m_pollStateImg->setImage(ui::imageNamed(kHeadClosedImage));
    m_pollStateImg->setHidden(true);
    m_bgView->addSubview(m_pollStateImg);

    // Starts at ShortHeight, so hiding this view and shrinking the header to ShortHeight takes
    // away the whole guess part.
    m_scoreBG = new ui::View(ui::Rect(0, ShortHeight, w, FullHeight - ShortHeight));
    m_scoreBG->setBackgroundColor(Qt::transparent);
    m_bgView->addSubview(m_scoreBG);
    m_leftMoney = headLabel(m_scoreBG, ui::Rect(kHeadMargin, 0, 100, 16), kHeadFigureFont, ui::TextAlignment::Left);
    m_rightMoney = headLabel(m_scoreBG, ui::Rect(w - kHeadMargin - 100, 0, 100, 16), kHeadFigureFont,
                             ui::TextAlignment::Right);
    m_leftPersent = headLabel(m_scoreBG, ui::Rect(w / 2 - 110, 0, 100, 16), kHeadFigureFont, ui::TextAlignment::Right);
    m_rightPersent = headLabel(m_scoreBG, ui::Rect(w / 2 + 10, 0, 100, 16), kHeadFigureFont, ui::TextAlignment::Left);
    m_fightingView = new YJFightingView(ui::Rect(kHeadMargin, 20, w - 2 * kHeadMargin, 6));
    m_scoreBG->addSubview(m_fightingView);
    // The side is attached as a QString because onPoll reads it back with an any_cast to exactly
    // that type; a stored value of another type would count as side 0.
    const auto betButton = [this](const ui::Rect &frame, const QString &side) {
        auto *button = new ui::Button(frame);
        button->setTitle(kHeadBet, ui::ControlStateNormal);
        button->titleLabel()->setFont(ui::Font::systemFont(kHeadFigureFont));
        kxviewlayout::setCustomObj(button, side);
        button->addTarget(ui::TouchUpInside, this,
                          [this](ui::Control &sender) { onPoll(dynamic_cast<ui::Button *>(&sender)); });
        kxconfig::setConfigNText(button, kHeadButtonTitleKey);
        button->setBorderColor(KXAppEngine::colorForColorKey(kHeadButtonBorderKey));
        button->setBorderWidth(1);
        button->setCornerRadius(kHeadRadius);
        button->setClipsToBounds(true);
        m_scoreBG->addSubview(button);
        return button;
    };
    m_leftBTN = betButton(ui::Rect(kHeadMargin, 30, kHeadButtonWidth, kHeadButtonHeight), QStringLiteral("0"));
    m_rightBTN = betButton(ui::Rect(w - kHeadMargin - kHeadButtonWidth, 30, kHeadButtonWidth, kHeadButtonHeight),
                           QStringLiteral("1"));
    for (ui::Label *label : {m_stateLbl, m_timeLbl, m_leftPersent, m_rightPersent, m_pollStateLbl})
        kxconfig::setConfigText(label, kHeadFiguresKey);
    for (ui::Label *label : {m_leftMoney, m_rightMoney})
        kxconfig::setConfigText(label, kHeadMoneyKey);
    m_timer = new fnd::Timer(this);
    // Comes last because it touches both buttons, which have to exist by then.
    setNeedBet(true);
}

// Blanks around the score and leading zeros drop out: " 03 " gives "3.png". A sign, a point or an
// empty text gives no name.
QString PollHead::scoreImageName(const QString &score)
{
    const QString text = score.trimmed();
    bool whole = !text.isEmpty();
    for (const QChar c : text)
        whole = whole && c >= u'0' && c <= u'9';
    // Nine digits at most, since 999999999 still fits an int and a ten-digit number may not.
    if (!whole || text.size() > 9)
        return {};
    return kHeadScoreFormat.arg(text.toInt());
}

void PollHead::setData(std::shared_ptr<CompetitionsMatchDetail> data)
{
    m_data = std::move(data);
    addMatchData();
}

// Without match data, or with a team count other than two, it returns before the first change and
// the header keeps what it shows.
void PollHead::addMatchData()
{
    const auto *match = m_data ? m_data->data.get() : nullptr;
    if (!match)
        return;
    const auto teams = match->teams.records();
    if (teams.size() != 2)
        return;
    // The first team goes left and the second right, the same order that setPollData uses for the
    // options.
    kxwebimage::kx_setImageWithURL(m_leftIconimg, QUrl(teams[0]->logo), ui::imageNamed(kHeadLogoPlaceholder));
    kxwebimage::kx_setImageWithURL(m_rightIconImg, QUrl(teams[1]->logo), ui::imageNamed(kHeadLogoPlaceholder));
    const auto scoreImage = [](const QString &score) {
        // A score without a picture name clears the view, so a score from earlier data does not
        // stay.
        const QString name = scoreImageName(score);
        return name.isEmpty() ? ui::Image() : ui::imageNamed(name);
    };
    m_leftScoreImg->setImage(scoreImage(teams[0]->score));
    m_rightScoreImg->setImage(scoreImage(teams[1]->score));
    // Both values go in with one arg call, so a "%2" inside the date would not be taken for the
    // second place marker.
    m_timeLbl->setText(kHeadTimeFormat.arg(match->date, match->time));
    const auto state = [this](const QString &text, double width, const QString &image) {
        m_stateLbl->setText(text);
        ui::Rect frame = m_stateImg->frame();
        m_stateImg->setFrame(ui::Rect(frame.x(), frame.y(), width, frame.height()));
        m_stateImg->setImage(image.isEmpty() ? ui::Image() : ui::imageNamed(image));
    };
    if (match->status == QLatin1String("0"))
        state(kHeadNotStarted, 0, {});
    else if (match->status == QLatin1String("1"))
        state(kHeadRunning, kHeadStateImgWidth, kHeadRunningImage);
    else if (match->status == QLatin1String("2"))
        state(kHeadFinished, kHeadStateImgWidth, kHeadFinishedImage);
}

// Takes a new guess, or null to collapse the header. The figures are filled from the options
// first; the id, the remote switch and the two status values then decide what is visible.
void PollHead::setPollData(std::shared_ptr<BetInfoV2> pollData)
{
    m_pollData = std::move(pollData);
    // The countdown of the guess before this one ends here.
    endTimer();
    BetInfoV2Data *guess = m_pollData ? m_pollData->data.get() : nullptr;
    const auto options = guess ? guess->options.records() : std::vector<std::shared_ptr<BetInfoV2DataOptions>>();
    // One option per side is needed; with another count the figures, titles and bar keep their
    // former content.
    if (options.size() == 2) {
        const struct {
            ui::Label *money;
            ui::Label *odds;
            ui::Button *button;
        } sides[2] = {{m_leftMoney, m_leftPersent, m_leftBTN}, {m_rightMoney, m_rightPersent, m_rightBTN}};
        for (int i = 0; i < 2; ++i) {
            sides[i].money->setText(options[i]->bet_score_total);
            sides[i].odds->setText(kHeadOddsFormat.arg(options[i]->rate));
            const bool staked = kxscan::leadingInteger<qint64>(options[i]->bet_score) > 0;
            // Nothing staked gives 投注 whatever the status; a stake gives 追加 while betting is open
            // and 已投注 otherwise.
            sides[i].button->setTitle(!staked ? kHeadBet : guess->bet_status == kHeadOpen ? kHeadAddBet : kHeadBetPlaced,
                                      ui::ControlStateNormal);
            kxviewlayout::setCustomObj(sides[i].button, QString::number(i));
        }
        updateFightView();
    }
    if (guess && !guess->id.isEmpty() && KXAppEngine::stringForUCMKey(kHeadGuessSwitch) == kHeadOpen) {
        m_scoreBG->setHidden(false);
        resize(FullHeight);
        // status tells whether the guess has opened at all and bet_status whether it takes bets,
        // so the second matters only when the first is true.
        if (kxscan::leadingBool(guess->status)) {
            if (guess->bet_status == kHeadOpen) {
                // Hidden first: a countdown already run down shows the mark
                // on its first tick.
                m_pollStateImg->setHidden(true);
                startTimer();
            } else {
                m_pollStateLbl->setText(QString());
                m_pollStateImg->setHidden(false);
            }
        } else {
            m_pollStateLbl->setText(kHeadNotOpened);
            m_pollStateImg->setHidden(true);
        }
        if (m_needBet)
            showBetBTN(true);
    } else {
        // m_needBet stays as it was, so a later guess that qualifies can bring the buttons back.
        showBetBTN(false);
        m_pollStateImg->setHidden(true);
        m_scoreBG->setHidden(true);
        m_pollStateLbl->setText(QString());
        resize(ShortHeight);
    }
}

// Gives the bar the left side's share: totals of 300 and 100 set 0.75.
void PollHead::updateFightView()
{
    const auto options = m_pollData && m_pollData->data ? m_pollData->data->options.records()
                                                        : std::vector<std::shared_ptr<BetInfoV2DataOptions>>();
    if (options.size() != 2)
        return;
    const double l = totalOf(options[0]->bet_score_total);
    const double r = totalOf(options[1]->bet_score_total);
    // Two zero totals would divide 0 by 0, so they are drawn as an even split.
    m_fightingView->setProgress(l + r == 0 ? 0.5 : l / (l + r));
}

void PollHead::resize(double height)
{
    setFrame(ui::Rect(frame().x(), frame().y(), ui::Screen::bounds().width(), height));
}

void PollHead::setNeedBet(bool needBet)
{
    m_needBet = needBet;
    showBetBTN(needBet);
}

void PollHead::showBetBTN(bool show)
{
    m_leftBTN->setHidden(!show);
    m_rightBTN->setHidden(!show);
}

void PollHead::startTimer()
{
    BetInfoV2Data *guess = m_pollData ? m_pollData->data.get() : nullptr;
    if (!guess || guess->bet_status != kHeadOpen)
        return;
    m_timer->stop();
    m_timer->start(kHeadTick, true, [this] { updateTime(); });
    // Draws the first value at once instead of a tick later. It follows start because a countdown
    // already at zero stops the timer in here, and a start afterwards would set it running again.
    updateTime();
}

void PollHead::endTimer()
{
    m_timer->stop();
}

bool PollHead::timerRunning() const
{
    return m_timer->isValid();
}

void PollHead::fireTimer()
{
    if (m_timer->isValid())
        m_timer->fire();
}

// Shows the seconds left, then stores one less in the guess. With 1 stored it shows 00:00:01 and
// stores 0, and the next step closes the betting.
void PollHead::updateTime()
{
    BetInfoV2Data *guess = m_pollData ? m_pollData->data.get() : nullptr;
    if (!guess)
        return;
    const qint64 s = kxscan::leadingInteger<qint64>(guess->bet_countdown_time);
    if (s <= 0) {
        // With the status changed here, onPoll refuses the next tap and startTimer declines to
        // run, without waiting for new data.
        guess->bet_status = kHeadClosed;
        m_pollStateImg->setHidden(false);
        m_pollStateLbl->setText(QString());
        guess->bet_countdown_time = QStringLiteral("0");
        m_timer->stop();
        return;
    }
    m_pollStateImg->setHidden(true);
    if (m_needBet)
        showBetBTN(true);
    // 3725 gives 01:02:05. Hours are not split into days, so 90000 gives 25:00:00.
    m_pollStateLbl->setText(kHeadCountdownFormat.arg(twoDigits(s / 3600), twoDigits((s % 3600) / 60), twoDigits(s % 60)));
    guess->bet_countdown_time = QString::number(s - 1);
}

// The login check comes after those on the guess, so nobody is asked to log in for a guess that is
// missing, not opened or closed.
void PollHead::onPoll(ui::Button *sender)
{
    BetInfoV2Data *guess = m_pollData ? m_pollData->data.get() : nullptr;
    if (!guess) {
        ui::Toast::showInfo(kHeadNoGuess);
        return;
    }
    if (!kxscan::leadingBool(guess->status)) {
        ui::Toast::showInfo(kHeadNotOpenedToast);
        return;
    }
    if (guess->bet_status == kHeadClosed) {
        ui::Toast::showInfo(kHeadClosedToast);
        return;
    }
    if (!KXUser::isLogin()) {
        // The result handler is empty, so a login does not carry on to the betting screen from
        // here; that takes another tap.
        KXUserBrel::doLoginWithResult({});
        return;
    }
    // A missing sender, a missing value or one of another type ends up as side 0.
    const std::any *side = sender ? kxviewlayout::customObj(sender) : nullptr;
    const QString *sideText = side ? std::any_cast<QString>(side) : nullptr;
    const QString matchId = m_data && m_data->data ? m_data->data->match_id : QString();
    // The reply can arrive after this header is destroyed; the guarded pointer is null by then and
    // the reply is dropped.
    QPointer<PollHead> self(this);
    KXPollDetailVC::showFromController(m_controller, matchId, m_data, sideText ? sideText->toInt() : 0,
                                       [self](const std::shared_ptr<BetInfoV2> &reply) {
                                           if (self)
                                               self->setPollData(reply);
                                       });
}
