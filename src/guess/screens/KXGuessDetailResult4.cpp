/*
 * Turns the shared result panel into the view of a won bet whose stake was returned. The
 * constructor swaps the second info label for a caption saying so, adds a ranking button and wires
 * the two action buttons. fill writes the team and a fixed explanation, and the three taps are
 * passed on to the delegate.
 */
#include "guess/screens/KXGuessDetailResult4.h"

#include "guess/GuessDetail.h"
#include "guess/GuessDetailOption.h"
#include "guess/GuessDetailRecord.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

namespace {

const QString kOutcome4Title = QStringLiteral("竞猜结果");
// The wording is that of a win, since the team did win; the tips text below explains why nothing
// was paid out.
const QString kRefundLine = QStringLiteral("你下注的  %1  战队胜利");
const QString kRefundTips = QStringLiteral("因赔率过低，收益低于1星豆\n无法结算，你的本金已返还");
const QString kRefundRanking = QStringLiteral("收益排行");
const QString kOutcome4Guess = QStringLiteral("继续竞猜");
const QString kOutcome4Earn = QStringLiteral("赚取星豆");
const QString kOutcome4StatusKey = QStringLiteral("T4");
const QString kOutcome4RankingKey = QStringLiteral("T5");
constexpr double kOutcome4StatusWidth = 120;
constexpr double kOutcome4StatusHeight = 24;

} // namespace

KXGuessDetailResult4::KXGuessDetailResult4()
    : KXGuessDetailResult(kOutcome4Title)
{
    // The caption and the figure button are placed from the frame of the second info label, which
    // is then hidden so they do not overlap its text.
    const ui::Rect info = infoLabel2()->frame();
    m_statusLabel = new ui::Label(ui::Rect(info.x(), info.y(), 60, kOutcome4StatusHeight));
    m_statusLabel->setText(QStringLiteral("本金已返还"));
    kxconfig::setConfigText(m_statusLabel, kOutcome4StatusKey);
    addSubview(m_statusLabel);
    m_statusButton = panelButton(ui::Rect(info.x() + 60, info.y(), kOutcome4StatusWidth, kOutcome4StatusHeight),
                                 QString(), {});
    kxconfig::setConfigNText(m_statusButton, kOutcome4StatusKey);
    infoLabel2()->setHidden(true);
    // The ranking button lines up with the second tips label, whereas the first one receives the
    // two-line explanation in fill.
    const ui::Rect tips = tipsLabel2()->frame();
    m_rankingButton = panelButton(ui::Rect(PanelWidth - 95, tips.y(), 80, 20), kRefundRanking,
                                  [this](ui::Button *sender) { goRank4ProfitAction(sender); });
    kxconfig::setConfigNText(m_rankingButton, kOutcome4RankingKey);
    // There are no winnings to show, so the figure button stays hidden and fill gives it no title.
    m_statusButton->setHidden(true);
    actionButton1()->setTitle(kOutcome4Guess, ui::ControlStateNormal);
    actionButton1()->addTarget(ui::TouchUpInside, this,
                               [this](ui::Control &sender) { goGuessActioin(dynamic_cast<ui::Button *>(&sender)); });
    actionButton2()->setTitle(kOutcome4Earn, ui::ControlStateNormal);
    actionButton2()->addTarget(ui::TouchUpInside, this,
                               [this](ui::Control &sender) { goEarnActioin(dynamic_cast<ui::Button *>(&sender)); });
}

KXGuessDetailResult4::~KXGuessDetailResult4() = default;

KXGuessDetailResult4 *KXGuessDetailResult4::viewWithDelegate(KXGuessDetailResultDelegate *delegate)
{
    auto *panel = new KXGuessDetailResult4();
    panel->setDelegate(delegate);
    return panel;
}

void KXGuessDetailResult4::fill(const GuessDetail &guess)
{
    // The bet record is not read here: the refund text carries no amount. A guess without a chosen
    // option gives an empty team name.
    const GuessDetailOption *chosen = chosenOption(guess);
    setChosenLine(infoLabel1(), kRefundLine, chosen ? chosen->name : QString());
    tipsLabel1()->setText(kRefundTips);
}

void KXGuessDetailResult4::goRank4ProfitAction(ui::Button *)
{
    forward<KXGuessDetailResultProfitRanking>([this](auto &d) { d.guessDetailResultDidGoRank4Profit(*this); });
}

void KXGuessDetailResult4::goGuessActioin(ui::Button *)
{
    forward<KXGuessDetailResultGuessing>([this](auto &d) { d.guessDetailResultDidGoGuess(*this); });
}

// Goes out as its own message, so the delegate decides where stars are earned.
void KXGuessDetailResult4::goEarnActioin(ui::Button *)
{
    forward<KXGuessDetailResultEarning>([this](auto &d) { d.guessDetailResultDidGoEarn(*this); });
}
