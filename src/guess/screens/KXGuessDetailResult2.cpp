/*
 * Turns the shared result panel into the view of a placed bet. The constructor retitles the two
 * action buttons, adds a ranking button and wires their taps; fill then writes the chosen team,
 * the stake and its rank into the labels. Adding and ranking are passed on to the delegate, while
 * sharing builds its text here from the guess. The type decides whether both action buttons show
 * or just the second.
 */
#include "guess/screens/KXGuessDetailResult2.h"

#include "guess/GuessDetail.h"
#include "guess/GuessDetailOption.h"
#include "guess/GuessDetailRecord.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

namespace {

const QString kPlacedTitle = QStringLiteral("我的投注");
const QString kPlacedChoice = QStringLiteral("你选择了  %1  战队");
const QString kPlacedStake = QStringLiteral("投注：%1星豆");
const QString kPlacedRank = QStringLiteral("您的投注金额在本场排名为：%1名");
const QString kPlacedRanking = QStringLiteral("投注排行");
const QString kPlacedAdd = QStringLiteral("追加投注");
const QString kPlacedShare = QStringLiteral("分享竞猜");
const QString kPlacedShareTitle = QStringLiteral("%1当%2遇见%3猜猜看谁会获胜？");
const QString kPlacedShareContent = QStringLiteral("快来跟预言帝们一起竞猜嗨翻天！");
const QString kPlacedRankingKey = QStringLiteral("T5");
constexpr int kPlacedShareType = 5;
constexpr double kPlacedRankingWidth = 80;
constexpr double kPlacedRankingHeight = 20;

} // namespace

KXGuessDetailResult2::KXGuessDetailResult2()
    : KXGuessDetailResult(kPlacedTitle)
{
    // The ranking button shares the top edge of the first tips label and ends 15 short of the
    // panel's right edge, so its x is PanelWidth - 95.
    const ui::Rect tips = tipsLabel1()->frame();
    m_rankingButton = panelButton(ui::Rect(PanelWidth - 15 - kPlacedRankingWidth, tips.y(), kPlacedRankingWidth,
                                           kPlacedRankingHeight),
                                  kPlacedRanking, [this](ui::Button *sender) { goRank4BetAction(sender); });
    kxconfig::setConfigNText(m_rankingButton, kPlacedRankingKey);
    actionButton1()->setTitle(kPlacedAdd, ui::ControlStateNormal);
    actionButton1()->addTarget(ui::TouchUpInside, this,
                               [this](ui::Control &sender) { addAction(dynamic_cast<ui::Button *>(&sender)); });
    actionButton2()->setTitle(kPlacedShare, ui::ControlStateNormal);
    actionButton2()->addTarget(ui::TouchUpInside, this,
                               [this](ui::Control &sender) { shareAction(dynamic_cast<ui::Button *>(&sender)); });
    // The second button's original frame must be kept before setType runs, because layoutActions
    // starts from it each time. Without it the button would be laid out from an empty rectangle.
    m_actionFrame2 = actionButton2()->frame();
    setType(0);
}

KXGuessDetailResult2::~KXGuessDetailResult2() = default;

KXGuessDetailResult2 *KXGuessDetailResult2::viewWithDelegate(KXGuessDetailResultDelegate *delegate)
{
    auto *panel = new KXGuessDetailResult2();
    panel->setDelegate(delegate);
    return panel;
}

void KXGuessDetailResult2::fill(const GuessDetail &guess)
{
    // With no chosen option the name is empty, and without a bet record the stake and rank both
    // read 0.
    const GuessDetailOption *chosen = chosenOption(guess);
    setChosenLine(infoLabel1(), kPlacedChoice, chosen ? chosen->name : QString());
    infoLabel2()->setText(kPlacedStake.arg(guess.bet_record ? guess.bet_record->bet_score : 0));
    tipsLabel1()->setText(kPlacedRank.arg(guess.bet_record ? guess.bet_record->bet_score_rank : 0));
}

void KXGuessDetailResult2::setType(int type)
{
    m_type = type;
    layoutActions();
}

// Type 1 leaves the second button alone in the middle at its own width.
void KXGuessDetailResult2::layoutActions()
{
    actionButton1()->setHidden(m_type == 1);
    // Starting from the kept frame lets the panel go from type 1 back to type 0. In bounds 300
    // wide, a button 100 wide moves to x = 100; its y and size stay.
    ui::Rect frame = m_actionFrame2;
    if (m_type == 1)
        frame = ui::Rect((bounds().width() - frame.width()) / 2, frame.y(), frame.width(), frame.height());
    actionButton2()->setFrame(frame);
}

void KXGuessDetailResult2::addAction(ui::Button *)
{
    forward<KXGuessDetailResultAdding>([this](auto &d) { d.guessDetailResultDidAdd(*this); });
}

void KXGuessDetailResult2::goRank4BetAction(ui::Button *)
{
    forward<KXGuessDetailResultStakeRanking>([this](auto &d) { d.guessDetailResultDidGoRank4Bet(*this); });
}

void KXGuessDetailResult2::shareAction(ui::Button *)
{
    if (!guessDetail())
        return;
    const auto &options = guessDetail()->options;
    // A missing or null option leaves its name empty, so the share still goes out.
    const QString first = options.size() > 0 && options[0] ? options[0]->name : QString();
    const QString second = options.size() > 1 && options[1] ? options[1]->name : QString();
    // The three-argument arg fills the places in one pass, so a percent mark in the guess title is
    // not taken for a place.
    shareGuess(kPlacedShareType, kPlacedShareTitle.arg(guessDetail()->title, first, second), kPlacedShareContent);
}
