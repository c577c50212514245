/*
 * Turns the shared result panel into the view of a won bet. The constructor hides the second info
 * label and puts a caption and a figure in its place, adds a ranking button and keeps one action
 * button for sharing. fill writes the team, the winnings and their rank, and a share reads the
 * guess again at the time of the tap.
 */
#include "guess/screens/KXGuessDetailResult3.h"

#include "guess/GuessDetail.h"
#include "guess/GuessDetailOption.h"
#include "guess/GuessDetailRecord.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

namespace {

const QString kOutcome3Title = QStringLiteral("竞猜结果");
const QString kWonLine = QStringLiteral("你下注的  %1  战队胜利");
const QString kWonRank = QStringLiteral("您的收益在本场排名为：%1名");
const QString kWonRanking = QStringLiteral("收益排行");
const QString kWonShare = QStringLiteral("炫耀一下");
const QString kWonShareTitle = QStringLiteral("这场比赛我看过！最后%1赢了！");
const QString kWonShareContent = QStringLiteral("我又猜中了！快来跟预言帝们一起竞猜嗨翻天！");
constexpr int kWonShareType = 1;
const QString kOutcome3StatusKey = QStringLiteral("T4");
const QString kOutcome3RankingKey = QStringLiteral("T5");
constexpr double kOutcome3StatusWidth = 120;
constexpr double kOutcome3StatusHeight = 24;

} // namespace

KXGuessDetailResult3::KXGuessDetailResult3()
    : KXGuessDetailResult(kOutcome3Title)
{
    // The hidden label's frame is the anchor: the caption takes its first 60 units and the figure
    // starts right after them, so the two widths must change together.
    const ui::Rect info = infoLabel2()->frame();
    m_statusLabel = new ui::Label(ui::Rect(info.x(), info.y(), 60, kOutcome3StatusHeight));
    m_statusLabel->setText(QStringLiteral("收益："));
    kxconfig::setConfigText(m_statusLabel, kOutcome3StatusKey);
    addSubview(m_statusLabel);
    // The figure is a button without a title or handler here; fill sets its title.
    m_statusButton = panelButton(ui::Rect(info.x() + 60, info.y(), kOutcome3StatusWidth, kOutcome3StatusHeight),
                                 QString(), {});
    kxconfig::setConfigNText(m_statusButton, kOutcome3StatusKey);
    infoLabel2()->setHidden(true);
    const ui::Rect tips = tipsLabel1()->frame();
    // The 95 is the button's width of 80 plus a right margin of 15.
    m_rankingButton = panelButton(ui::Rect(PanelWidth - 95, tips.y(), 80, 20), kWonRanking,
                                  [this](ui::Button *sender) { goRank4ProfitAction(sender); });
    kxconfig::setConfigNText(m_rankingButton, kOutcome3RankingKey);
    // Winning leaves one action, so the first button is hidden and the second keeps its place.
    actionButton1()->setHidden(true);
    actionButton2()->setTitle(kWonShare, ui::ControlStateNormal);
    actionButton2()->addTarget(ui::TouchUpInside, this,
                               [this](ui::Control &sender) { shareAction(dynamic_cast<ui::Button *>(&sender)); });
}

KXGuessDetailResult3::~KXGuessDetailResult3() = default;

KXGuessDetailResult3 *KXGuessDetailResult3::viewWithDelegate(KXGuessDetailResultDelegate *delegate)
{
    auto *panel = new KXGuessDetailResult3();
    panel->setDelegate(delegate);
    return panel;
}

void KXGuessDetailResult3::fill(const GuessDetail &guess)
{
    // A guess without a bet record shows 0 for both winnings and rank, and one without a chosen
    // option gives an empty team name.
    const GuessDetailOption *chosen = chosenOption(guess);
    setChosenLine(infoLabel1(), kWonLine, chosen ? chosen->name : QString());
    m_statusButton->setTitle(QString::number(guess.bet_record ? guess.bet_record->result_score : 0),
                             ui::ControlStateNormal);
    tipsLabel1()->setText(kWonRank.arg(guess.bet_record ? guess.bet_record->win_score_rank : 0));
}

void KXGuessDetailResult3::goRank4ProfitAction(ui::Button *)
{
    forward<KXGuessDetailResultProfitRanking>([this](auto &d) { d.guessDetailResultDidGoRank4Profit(*this); });
}

void KXGuessDetailResult3::shareAction(ui::Button *)
{
    // Before a guess is set there is nothing to share, and chosenOption needs a guess to refer to.
    if (!guessDetail())
        return;
    const GuessDetailOption *chosen = chosenOption(*guessDetail());
    shareGuess(kWonShareType, kWonShareTitle.arg(chosen ? chosen->name : QString()), kWonShareContent);
}
