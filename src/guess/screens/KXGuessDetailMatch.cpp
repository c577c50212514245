/*
 * Fills a match header: a row with logos, scores and state, and below it the stakes, odds,
 * countdown and bet buttons of a two-sided guess. The match row comes from a competition detail or
 * from plain match data, the guess rows from a guess detail; these models are stored because
 * betAction later looks up ids in them. Sides are paired by position, so index 0 is left and index
 * 1 is right in options, teams and button tags. While betting is open, a one-second timer drives
 * updateTimer, which counts down in the stored guess detail itself.
 */
#include "guess/screens/KXGuessDetailMatch.h"

#include "guess/BetInfoV2Data.h"
#include "guess/CompetitionDetail.h"
#include "guess/CompetitionTeam.h"
#include "guess/GuessDetail.h"
#include "guess/GuessDetailOption.h"
#include "match/model/CompetitionsTeam.h"

#include "widgets/YJFightingView.h"

#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "foundation/Timer.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

#include <cmath>

namespace {

const QString kMatchBackgroundKey = QStringLiteral("B2");
const QString kMatchStateTextKey = QStringLiteral("T17");
const QString kMatchTotalTextKey = QStringLiteral("T7");
const QString kMatchRateTextKey = QStringLiteral("T1");
const QString kMatchBetStyle = QStringLiteral("BT2");
const QString kMatchBetTitleKey = QStringLiteral("ST3");
const QString kMatchLogoPlaceholder = QStringLiteral("albums_default");
const QString kMatchStakeIcon = QStringLiteral("视频详情-下注");
const QString kMatchClosedIcon = QStringLiteral("竞猜-已封盘");
const QString kMatchDateFormat = QStringLiteral("%1 %2");
const QString kMatchRateFormat = QStringLiteral("赔 %1");
const QString kMatchCountdownFormat = QStringLiteral("距离封盘 %1:%2:%3");
const QString kMatchBet = QStringLiteral("投注");
const QString kMatchBetMore = QStringLiteral("追加");
const QString kMatchBetDone = QStringLiteral("已投注");
constexpr int kMatchTimerIntervalMs = 1000;

struct MatchState {
    const char *text;
    const char *icon;
};
// Indexed directly by the state number given to fillMatchRow, so the order of the entries matters.
// The range check there uses std::size, so an added entry needs no other change.
const MatchState kMatchStates[] = {{"未开始", "闹钟-未开始"}, {"进行中", "赛事-进行中"}, {"已结束", "赛事-已结束"}};

constexpr double kMatchRowHeight = 110;
constexpr double kMatchStakeRowHeight = 56;
constexpr double kMatchBetRowHeight = 54;
constexpr double kMatchMargin = 15;
constexpr double kMatchLogoSize = 50;
constexpr double kMatchLogoInset = 30;
constexpr double kMatchNumberWidth = 22;
constexpr double kMatchNumberHeight = 32;
constexpr double kMatchNumberGap = 34;
constexpr double kMatchIconSize = 16;
constexpr double kMatchLabelHeight = 16;
constexpr double kMatchStateWidth = 80;
constexpr double kMatchTotalWidth = 120;
constexpr double kMatchBarHeight = 8;
constexpr double kMatchButtonWidth = 90;
constexpr double kMatchButtonHeight = 30;
constexpr double kMatchCountdownWidth = 160;
constexpr double kMatchSmallFont = 12;
constexpr double kMatchFont = 14;

ui::Label *matchLabel(ui::View *parent, double fontSize, ui::TextAlignment alignment)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(alignment);
    parent->addSubview(label);
    return label;
}

ui::ImageView *matchImage(ui::View *parent)
{
    auto *view = new ui::ImageView();
    parent->addSubview(view);
    return view;
}

// Pads to at least two digits and never cuts: 5 gives "05" and 100 gives "100", so a countdown of
// 100 hours still shows in full.
QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A user with no stake sees 投注 whether or not betting is open. With a stake of 50 the title is 追加
// while it is open and 已投注 once it is closed.
QString betTitle(bool open, qint64 ownStake)
{
    if (ownStake <= 0)
        return kMatchBet;
    return open ? kMatchBetMore : kMatchBetDone;
}

} // namespace

KXGuessDetailMatch::KXGuessDetailMatch(const ui::Rect &frame)
    : ui::View(frame)
{
    build();
    configColor();
}

KXGuessDetailMatch::~KXGuessDetailMatch() = default;

// Each call makes a new header as wide as the screen. setShowGuess has to follow construction,
// because build ends by hiding the guess rows.
KXGuessDetailMatch *KXGuessDetailMatch::viewWithDelegate(KXGuessDetailMatchDelegate *delegate, bool showGuess)
{
    auto *header = new KXGuessDetailMatch(ui::Rect(0, 0, ui::Screen::bounds().width(), GuessHeight));
    header->setDelegate(delegate);
    header->setShowGuess(showGuess);
    return header;
}

void KXGuessDetailMatch::build()
{
    m_contentView1 = new ui::View();
    m_contentView2 = new ui::View();
    m_contentView3 = new ui::View();
    for (ui::View *area : {m_contentView1, m_contentView2, m_contentView3})
        addSubview(area);
    m_leftIcon = matchImage(m_contentView1);
    m_rightIcon = matchImage(m_contentView1);
    m_leftNumber = matchImage(m_contentView1);
    m_rightNumber = matchImage(m_contentView1);
    m_statusIcon = matchImage(m_contentView1);
    m_statusLabel = matchLabel(m_contentView1, kMatchSmallFont, ui::TextAlignment::Center);
    m_dateLabel = matchLabel(m_contentView1, kMatchSmallFont, ui::TextAlignment::Center);

    m_leftScoreIcon = matchImage(m_contentView2);
    m_rightScoreIcon = matchImage(m_contentView2);
    m_leftScoreLabel = matchLabel(m_contentView2, kMatchFont, ui::TextAlignment::Left);
    m_rightScoreLabel = matchLabel(m_contentView2, kMatchFont, ui::TextAlignment::Right);
    m_leftRateLabel = matchLabel(m_contentView2, kMatchSmallFont, ui::TextAlignment::Left);
    m_rightRateLabel = matchLabel(m_contentView2, kMatchSmallFont, ui::TextAlignment::Right);
    m_fightingView = new YJFightingView();
    // A child of the header itself, not of the stake band, so hiding that band does not hide it.
    // setShowGuess therefore hides it separately, and layoutSubviews places it in header
    // coordinates.
    addSubview(m_fightingView);

    m_leftBetButton = new ui::Button();
    m_rightBetButton = new ui::Button();
    m_leftBetButton->setTag(0);
    m_rightBetButton->setTag(1);
    for (ui::Button *button : {m_leftBetButton, m_rightBetButton}) {
        button->setTitle(kMatchBet, ui::ControlStateNormal);
        button->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) {
            betAction(dynamic_cast<ui::Button *>(&sender));
        });
        m_contentView3->addSubview(button);
    }
    m_loadLabel = matchLabel(m_contentView3, kMatchSmallFont, ui::TextAlignment::Center);
    m_loadIcon = matchImage(m_contentView3);
    m_loadIcon->setImage(ui::imageNamed(kMatchClosedIcon));
    // The closed icon and the countdown label share the middle of the band, so one is hidden
    // whenever the other is shown.
    m_loadIcon->setHidden(true);
    // This touches the progress bar as well as the bands, so it can run only after they exist.
    setShowGuess(false);
}

void KXGuessDetailMatch::configColor()
{
    kxconfig::setConfigBackground(this, kMatchBackgroundKey);
    kxconfig::setConfigText(m_statusLabel, kMatchStateTextKey);
    kxconfig::setConfigText(m_dateLabel, kMatchStateTextKey);
    for (ui::Label *label : {m_leftScoreLabel, m_rightScoreLabel, m_loadLabel})
        kxconfig::setConfigText(label, kMatchTotalTextKey);
    kxconfig::setConfigText(m_leftRateLabel, kMatchRateTextKey);
    kxconfig::setConfigText(m_rightRateLabel, kMatchRateTextKey);
    for (ui::Button *button : {m_leftBetButton, m_rightBetButton}) {
        kxconfig::setConfigStyle(button, kMatchBetStyle);
        kxconfig::setConfigNText(button, kMatchBetTitleKey);
    }
}

void KXGuessDetailMatch::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    m_contentView1->setFrame(ui::Rect(0, 0, w, kMatchRowHeight));
    m_contentView2->setFrame(ui::Rect(0, kMatchRowHeight, w, kMatchStakeRowHeight));
    m_contentView3->setFrame(ui::Rect(0, kMatchRowHeight + kMatchStakeRowHeight, w, kMatchBetRowHeight));

    const double mid = w / 2;
    m_leftIcon->setFrame(ui::Rect(kMatchLogoInset, kMatchMargin, kMatchLogoSize, kMatchLogoSize));
    m_rightIcon->setFrame(ui::Rect(w - kMatchLogoInset - kMatchLogoSize, kMatchMargin, kMatchLogoSize, kMatchLogoSize));
    // Centres the 32-high score pictures on the 50-high logos: 15 + (50 - 32) / 2 = 24. At 320
    // wide they span 104 to 126 and 194 to 216, each 34 from the middle.
    const double numberTop = kMatchMargin + (kMatchLogoSize - kMatchNumberHeight) / 2;
    m_leftNumber->setFrame(ui::Rect(mid - kMatchNumberGap - kMatchNumberWidth, numberTop, kMatchNumberWidth,
                                    kMatchNumberHeight));
    m_rightNumber->setFrame(ui::Rect(mid + kMatchNumberGap, numberTop, kMatchNumberWidth, kMatchNumberHeight));
    m_statusIcon->setFrame(ui::Rect(mid - kMatchIconSize / 2, kMatchMargin, kMatchIconSize, kMatchIconSize));
    m_statusLabel->setFrame(ui::Rect(mid - kMatchStateWidth / 2, kMatchMargin + kMatchIconSize + 4, kMatchStateWidth,
                                     kMatchLabelHeight));
    m_dateLabel->setFrame(ui::Rect(0, kMatchMargin + kMatchLogoSize + 14, w, kMatchLabelHeight));

    const double iconTop = 8;
    m_leftScoreIcon->setFrame(ui::Rect(kMatchMargin, iconTop, kMatchIconSize, kMatchIconSize));
    m_rightScoreIcon->setFrame(ui::Rect(w - kMatchMargin - kMatchIconSize, iconTop, kMatchIconSize, kMatchIconSize));
    // 15 + 16 + 4 = 35 leaves a gap of 4 between icon and text; the right side mirrors it by
    // subtracting from w.
    const double textX = kMatchMargin + kMatchIconSize + 4;
    m_leftScoreLabel->setFrame(ui::Rect(textX, iconTop, kMatchTotalWidth, kMatchLabelHeight));
    m_rightScoreLabel->setFrame(ui::Rect(w - textX - kMatchTotalWidth, iconTop, kMatchTotalWidth, kMatchLabelHeight));
    m_leftRateLabel->setFrame(ui::Rect(textX, iconTop + kMatchLabelHeight + 2, kMatchTotalWidth, kMatchLabelHeight));
    m_rightRateLabel->setFrame(ui::Rect(w - textX - kMatchTotalWidth, iconTop + kMatchLabelHeight + 2,
                                        kMatchTotalWidth, kMatchLabelHeight));
    // In header coordinates the top is 110 + 56 - 8 - 4 = 154, so the bar ends 4 above the button
    // band.
    m_fightingView->setFrame(ui::Rect(kMatchMargin, kMatchRowHeight + kMatchStakeRowHeight - kMatchBarHeight - 4,
                                      w - 2 * kMatchMargin, kMatchBarHeight));

    const double buttonTop = (kMatchBetRowHeight - kMatchButtonHeight) / 2;
    m_leftBetButton->setFrame(ui::Rect(kMatchMargin, buttonTop, kMatchButtonWidth, kMatchButtonHeight));
    m_rightBetButton->setFrame(ui::Rect(w - kMatchMargin - kMatchButtonWidth, buttonTop, kMatchButtonWidth,
                                        kMatchButtonHeight));
    m_loadLabel->setFrame(
        ui::Rect(mid - kMatchCountdownWidth / 2, buttonTop, kMatchCountdownWidth, kMatchButtonHeight));
    m_loadIcon->setFrame(ui::Rect(mid - kMatchButtonHeight / 2, buttonTop, kMatchButtonHeight, kMatchButtonHeight));
}

void KXGuessDetailMatch::setShowGuess(bool showGuess)
{
    m_showGuess = showGuess;
    m_contentView2->setHidden(!showGuess);
    m_contentView3->setHidden(!showGuess);
    m_fightingView->setHidden(!showGuess);
}

// Both match sources end here, after reducing their models to plain strings. Scores are drawn as
// pictures: each string is used as an image name, so a score of 3 asks for the image named "3".
void KXGuessDetailMatch::fillMatchRow(int state, const QString &date, const QString &time, const QString &leftLogo,
                                      const QString &rightLogo, const QString &leftScore, const QString &rightScore)
{
    const ui::Image placeholder = ui::imageNamed(kMatchLogoPlaceholder);
    kxwebimage::kx_setImageWithURL(m_leftIcon, QUrl(leftLogo), placeholder);
    kxwebimage::kx_setImageWithURL(m_rightIcon, QUrl(rightLogo), placeholder);
    m_leftNumber->setImage(ui::imageNamed(leftScore));
    m_rightNumber->setImage(ui::imageNamed(rightScore));
    // A number outside 0 to 2 must not index the table. It clears the text and icon instead, which
    // also removes what an earlier state left there.
    if (state >= 0 && state < int(std::size(kMatchStates))) {
        m_statusLabel->setText(QString::fromUtf8(kMatchStates[state].text));
        m_statusIcon->setImage(ui::imageNamed(QString::fromUtf8(kMatchStates[state].icon)));
    } else {
        m_statusLabel->setText(QString());
        m_statusIcon->setImage(ui::Image());
    }
    m_dateLabel->setText(kMatchDateFormat.arg(date, time));
    m_leftScoreIcon->setImage(ui::imageNamed(kMatchStakeIcon));
    m_rightScoreIcon->setImage(ui::imageNamed(kMatchStakeIcon));
}

void KXGuessDetailMatch::configWithCompetitionDetail(std::shared_ptr<CompetitionDetail> detail)
{
    m_competitionDetail = std::move(detail);
    // Done before the null check, so the buttons are hidden even when the detail is null; the
    // match row then keeps its content. configWithMatchState shows the buttons again.
    m_leftBetButton->setHidden(true);
    m_rightBetButton->setHidden(true);
    if (!m_competitionDetail)
        return;
    const auto &teams = m_competitionDetail->teams;
    // A short list or a null entry gives a null pointer, and that side is then filled from empty
    // strings.
    const CompetitionTeam *left = teams.size() > 0 ? teams[0].get() : nullptr;
    const CompetitionTeam *right = teams.size() > 1 ? teams[1].get() : nullptr;
    fillMatchRow(int(m_competitionDetail->status), m_competitionDetail->date, m_competitionDetail->time,
                 left ? left->logo : QString(), right ? right->logo : QString(),
                 left ? QString::number(left->score) : QString(), right ? QString::number(right->score) : QString());
}

void KXGuessDetailMatch::configWithMatchState(int state, const QString &date, const QString &time,
                                              std::shared_ptr<CompetitionsTeam> team1,
                                              std::shared_ptr<CompetitionsTeam> team2)
{
    m_leftBetButton->setHidden(false);
    m_rightBetButton->setHidden(false);
    // Kept because betAction needs the team ids. m_isMatchData tells it to use these teams when no
    // competition detail is held.
    m_team1 = std::move(team1);
    m_team2 = std::move(team2);
    m_isMatchData = true;
    // A score is read as the integer it spells, so "03" shows the picture "3".
    const auto score = [](const CompetitionsTeam *team) {
        // toLongLong returns 0 for text that is not a number, so such a score asks for the picture
        // "0". A missing team gives an empty name instead.
        return team ? QString::number(team->score.toLongLong()) : QString();
    };
    fillMatchRow(state, date, time, m_team1 ? m_team1->logo : QString(), m_team2 ? m_team2->logo : QString(),
                 score(m_team1.get()), score(m_team2.get()));
}

void KXGuessDetailMatch::configWithGuessDetail(const BetInfoV2Data &betInfo)
{
    configWithGuessDetail(GuessDetail::modelWithDictionary(betInfo.jsonDictionary()));
}

void KXGuessDetailMatch::configWithGuessDetail(std::shared_ptr<GuessDetail> guessDetail)
{
    m_guessDetail = std::move(guessDetail);
    // A null detail and a status of 0 both count as no guess: the guess rows are hidden and the
    // match row is not touched.
    if (!m_guessDetail || m_guessDetail->status == 0) {
        setShowGuess(false);
        return;
    }
    setShowGuess(true);
    const auto &options = m_guessDetail->options;
    // Both sides are dereferenced next, so two non-null options are required. Options past the
    // second are ignored.
    if (options.size() < 2 || !options[0] || !options[1])
        return;
    const GuessDetailOption &left = *options[0];
    const GuessDetailOption &right = *options[1];
    m_leftScoreLabel->setText(QString::number(left.bet_score_total));
    m_rightScoreLabel->setText(QString::number(right.bet_score_total));
    m_leftRateLabel->setText(kMatchRateFormat.arg(left.rate, 0, 'f', 2));
    m_rightRateLabel->setText(kMatchRateFormat.arg(right.rate, 0, 'f', 2));
    // Working in doubles keeps the share fractional: 300 on the left against 100 on the right
    // gives 0.75. With no stakes the division would be 0 / 0, so the bar is set to the middle.
    const double sum = double(left.bet_score_total) + double(right.bet_score_total);
    m_fightingView->setProgress(sum == 0 ? 0.5 : double(left.bet_score_total) / sum);
    const bool open = m_guessDetail->bet_status != 0;
    m_leftBetButton->setTitle(betTitle(open, left.bet_score), ui::ControlStateNormal);
    m_rightBetButton->setTitle(betTitle(open, right.bet_score), ui::ControlStateNormal);
    if (open)
        updateTimer();
    else
        showClosed();
}

void KXGuessDetailMatch::showClosed()
{
    m_loadIcon->setHidden(false);
    m_loadLabel->setHidden(true);
    m_loadLabel->setText(QString());
}

// Each call shows the remaining time and then takes one second off it, so calls have to come a
// second apart. From 2.7 it shows 00:00:02, then 00:00:01; the third call finds 0, shows the
// closed icon and stops the timer. The count lives in m_guessDetail, so other holders of that
// object see it fall.
void KXGuessDetailMatch::updateTimer()
{
    if (!m_guessDetail)
        return;
    qint64 s = qint64(std::trunc(m_guessDetail->bet_countdown_time));
    if (s > 0) {
        m_loadIcon->setHidden(true);
        m_loadLabel->setHidden(false);
        // For 3725 seconds this gives 3725 / 3600 = 1, 125 / 60 = 2 and a rest of 5, shown as
        // 01:02:05.
        m_loadLabel->setText(kMatchCountdownFormat.arg(twoDigits(s / 3600), twoDigits((s % 3600) / 60),
                                                       twoDigits(s % 60)));
        startTimer();
        s -= 1;
    } else {
        showClosed();
        stopTimer();
    }
    m_guessDetail->bet_countdown_time = double(s);
}

void KXGuessDetailMatch::startTimer()
{
    // updateTimer calls this on each tick with time left; without the guard every second would add
    // another timer.
    if (m_timer)
        return;
    m_timer = new fnd::Timer(this);
    m_timer->start(kMatchTimerIntervalMs, true, [this] { updateTimer(); });
}

void KXGuessDetailMatch::stopTimer()
{
    if (!m_timer)
        return;
    // This can run inside the timer's own callback, by way of updateTimer, so the timer must not
    // be deleted on the spot; deleteLater waits for the event loop. Clearing m_timer lets a later
    // startTimer make a new one.
    fnd::Timer *timer = std::exchange(m_timer, nullptr);
    timer->stop();
    timer->deleteLater();
}

void KXGuessDetailMatch::betAction(ui::Button *button)
{
    if (!button)
        return;
    const int i = button->tag();
    QString optionId;
    QString teamId;
    const auto *options = m_guessDetail ? &m_guessDetail->options : nullptr;
    // The sign is tested before the cast, since -1 as size_t would become a huge index.
    const bool hasOption = options && i >= 0 && size_t(i) < options->size() && (*options)[size_t(i)];
    // A competition detail takes precedence over match data. The ids are filled only when both the
    // option and the team exist; otherwise the tap is still reported, with two empty strings.
    if (m_competitionDetail) {
        const auto &teams = m_competitionDetail->teams;
        if (hasOption && size_t(i) < teams.size() && teams[size_t(i)]) {
            optionId = (*options)[size_t(i)]->id;
            teamId = teams[size_t(i)]->id;
        }
    } else if (m_isMatchData) {
        // Here the option alone is enough: with a null team, its id is reported together with an
        // empty team id.
        if (hasOption) {
            optionId = (*options)[size_t(i)]->id;
            const auto &team = i == 0 ? m_team1 : m_team2;
            if (i <= 1 && team)
                teamId = team->id;
        }
    } else {
        return;
    }
    // Only an owner that also derives from KXGuessDetailMatchBetting hears of the tap; the cast
    // gives null for other owners and for a null delegate.
    if (auto *betting = dynamic_cast<KXGuessDetailMatchBetting *>(m_delegate))
        betting->guessDetailMatch(*this, optionId, teamId);
}
