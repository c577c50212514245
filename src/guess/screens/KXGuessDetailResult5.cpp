/*
 * Turns the shared result panel into the view of a lost bet. The constructor replaces the second
 * info label with a caption and a figure, and sets the action buttons to guessing again and
 * earning stars. fill writes the team and the settled score, and both taps are passed on to the
 * delegate.
 */
#include "guess/screens/KXGuessDetailResult5.h"

#include "guess/GuessDetail.h"
#include "guess/GuessDetailOption.h"
#include "guess/GuessDetailRecord.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

namespace {

const QString kOutcome5Title = QStringLiteral("竞猜结果");
const QString kLostLine = QStringLiteral("你下注的  %1  战队失败");
const QString kOutcome5Guess = QStringLiteral("继续竞猜");
const QString kOutcome5Earn = QStringLiteral("赚取星豆");
const QString kOutcome5StatusKey = QStringLiteral("T4");
const QString kOutcome5RankingKey = QStringLiteral("T5");
constexpr double kOutcome5StatusWidth = 120;
constexpr double kOutcome5StatusHeight = 24;

} // namespace

KXGuessDetailResult5::KXGuessDetailResult5()
    : KXGuessDetailResult(kOutcome5Title)
{
    // The hidden label's frame serves as anchor: the caption is 60 wide and the figure begins at x
    // + 60 on the same line.
    const ui::Rect info = infoLabel2()->frame();
    m_statusLabel = new ui::Label(ui::Rect(info.x(), info.y(), 60, kOutcome5StatusHeight));
    m_statusLabel->setText(QStringLiteral("收益："));
    kxconfig::setConfigText(m_statusLabel, kOutcome5StatusKey);
    addSubview(m_statusLabel);
    // It gets an empty title and no handler, as it serves to display the score that fill sets.
    m_statusButton = panelButton(ui::Rect(info.x() + 60, info.y(), kOutcome5StatusWidth, kOutcome5StatusHeight),
                                 QString(), {});
    kxconfig::setConfigNText(m_statusButton, kOutcome5StatusKey);
    infoLabel2()->setHidden(true);
    actionButton1()->setTitle(kOutcome5Guess, ui::ControlStateNormal);
    actionButton1()->addTarget(ui::TouchUpInside, this,
                               [this](ui::Control &sender) { goGuessActioin(dynamic_cast<ui::Button *>(&sender)); });
    actionButton2()->setTitle(kOutcome5Earn, ui::ControlStateNormal);
    actionButton2()->addTarget(ui::TouchUpInside, this,
                               [this](ui::Control &sender) { goEarnActioin(dynamic_cast<ui::Button *>(&sender)); });
}

KXGuessDetailResult5::~KXGuessDetailResult5() = default;

KXGuessDetailResult5 *KXGuessDetailResult5::viewWithDelegate(KXGuessDetailResultDelegate *delegate)
{
    auto *panel = new KXGuessDetailResult5();
    panel->setDelegate(delegate);
    return panel;
}

void KXGuessDetailResult5::fill(const GuessDetail &guess)
{
    // A missing chosen option gives an empty team name, and a missing bet record gives a score of
    // 0.
    const GuessDetailOption *chosen = chosenOption(guess);
    setChosenLine(infoLabel1(), kLostLine, chosen ? chosen->name : QString());
    // The score is shown as the record holds it, with no sign added or removed.
    m_statusButton->setTitle(QString::number(guess.bet_record ? guess.bet_record->result_score : 0),
                             ui::ControlStateNormal);
}

// The button argument is ignored, so a null from the cast in the constructor does no harm.
void KXGuessDetailResult5::goGuessActioin(ui::Button *)
{
    forward<KXGuessDetailResultGuessing>([this](auto &d) { d.guessDetailResultDidGoGuess(*this); });
}

void KXGuessDetailResult5::goEarnActioin(ui::Button *)
{
    forward<KXGuessDetailResultEarning>([this](auto &d) { d.guessDetailResultDidGoEarn(*this); });
}
