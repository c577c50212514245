/*
 * Shows a standing bet and offers what to do next. The constructor builds the labels and a button
 * bar, and awakeFromNib styles them. setData then fills the stake and win lines and picks the
 * bar's layout from the bet's status, while setGameData fills the title with the team's name. The
 * two setters write to different labels, so they may come in either order. Taps go through the
 * base class's report, which logs an event if one is named and then tells the delegate.
 */
#include "guess/screens/KXPollDetailResultFinishView.h"

#include "guess/KXPollData.h"

#include "match/model/CompetitionsMatchDetailDataTeams.h"
#include "wallet/KXMoneyDefaults.h"

#include "core/KXAppEngine.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxscan.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

namespace {

const QString kFinishBackgroundKey = QStringLiteral("B2");
const QString kFinishCoinKey = QStringLiteral("T7");
const QString kFinishCountKey = QStringLiteral("T2");
const QString kFinishRankingKey = QStringLiteral("T5");
const QString kFinishContinueKey = QStringLiteral("BT2");
const QString kFinishTitleKey = QStringLiteral("T3");
const QString kFinishInviteFill = QStringLiteral("487fd1");
const QString kFinishCoinFormat = QStringLiteral("累计下注: %1%2");
const QString kFinishWinsFormat = QStringLiteral("你累计胜场数为%1场");
// The percent sign after %2 is literal text: 3 wins and a rank of 85 give "3场" on the first line
// and "85%" on the second.
const QString kFinishRankFormat = QStringLiteral("你累计胜场数为%1场\n你是超越了%2%玩家的预言帝");
const QString kFinishNoWins = QStringLiteral("你还未取得竞猜胜场噢~\n预祝你早日拿到首胜！");
const QString kFinishTitleFormat = QStringLiteral("你选择了 %1 战队");
const QString kFinishDrawing = QStringLiteral("3");
const QString kFinishContinue = QStringLiteral("继续投注");
const QString kFinishInvite = QStringLiteral("邀请好友");
const QString kFinishRanking = QStringLiteral("投注排行 >");
const QString kFinishContinueEvent = QStringLiteral("addBet");
const QString kFinishInviteEvent = QStringLiteral("Share");

constexpr double kFinishMargin = 15;
constexpr double kFinishTitleTop = 20;
constexpr double kFinishRowHeight = 22;
constexpr double kFinishCountHeight = 44;
constexpr double kFinishRankingWidth = 90;
constexpr double kFinishBarTop = 150;
constexpr double kFinishBarHeight = 36;
constexpr double kFinishRadius = 4;
constexpr double kFinishTitleFont = 16;
constexpr double kFinishFont = 14;

} // namespace

KXPollDetailResultFinishView::KXPollDetailResultFinishView()
    : KXPollDetailResultView(Height)
{
    const double textWidth = ViewWidth - 2 * kFinishMargin;
    // The title gives up the ranking button's width, so it ends at ViewWidth - 105, exactly where
    // that button starts.
    m_titleLbl = addLabel(ui::Rect(kFinishMargin, kFinishTitleTop, textWidth - kFinishRankingWidth, kFinishRowHeight),
                          kFinishTitleFont);
    m_rankingButton = addButton(ui::Rect(ViewWidth - kFinishMargin - kFinishRankingWidth, kFinishTitleTop,
                                         kFinishRankingWidth, kFinishRowHeight),
                                [this] { goRank4BetAction(); });
    m_rankingButton->setTitle(kFinishRanking, ui::ControlStateNormal);
    m_coinLbl = addLabel(ui::Rect(kFinishMargin, kFinishTitleTop + kFinishRowHeight + 12, textWidth, kFinishRowHeight),
                         kFinishFont);
    // The stake line spans 54 to 76, so this one starts at 86 and ends at 130, 20 above the bar.
    // Its texts can hold a line break, hence the double height and the unlimited line count.
    m_countLbl = addLabel(ui::Rect(kFinishMargin, m_coinLbl->frame().maxY() + 10, textWidth, kFinishCountHeight),
                          kFinishFont);
    m_countLbl->setNumberOfLines(0);
    m_btnBGView = new ui::View(ui::Rect(0, kFinishBarTop, WideBarWidth, kFinishBarHeight));
    m_btnBGView->setBackgroundColor(Qt::transparent);
    addSubview(m_btnBGView);
    const auto barButton = [this](const QString &title, std::function<void()> action) {
        // The width stays 0 until layOutButtons sets it. The button is a child of the bar, so its
        // frames count from the bar's left edge, not the view's.
        auto *button = new ui::Button(ui::Rect(0, 0, 0, kFinishBarHeight));
        button->setTitle(title, ui::ControlStateNormal);
        button->addTarget(ui::TouchUpInside, this, [action = std::move(action)](ui::Control &) { action(); });
        m_btnBGView->addSubview(button);
        return button;
    };
    m_continueBTN = barButton(kFinishContinue, [this] { onContinue(); });
    m_inviteBTN = barButton(kFinishInvite, [this] { onInvite(); });
    // Must follow the creation of the bar and both buttons, since it uses all three pointers
    // unchecked.
    layOutButtons(false);
}

KXPollDetailResultFinishView::~KXPollDetailResultFinishView() = default;

void KXPollDetailResultFinishView::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kFinishBackgroundKey);
    kxconfig::setConfigText(m_coinLbl, kFinishCoinKey);
    kxconfig::setConfigText(m_countLbl, kFinishCountKey);
    kxconfig::setConfigText(m_titleLbl, kFinishTitleKey);
    kxconfig::setConfigNText(m_rankingButton, kFinishRankingKey);
    kxconfig::setConfigNText(m_continueBTN, kFinishContinueKey);
    m_continueBTN->setCornerRadius(kFinishRadius);
    m_continueBTN->setBorderColor(KXAppEngine::colorForColorKey(kFinishContinueKey));
    m_continueBTN->setBorderWidth(1);
    m_continueBTN->setClipsToBounds(true);
    m_inviteBTN->setCornerRadius(kFinishRadius);
    m_inviteBTN->setClipsToBounds(true);
    m_inviteBTN->setTitleColor(Qt::white, ui::ControlStateNormal);
    // The fill is an image, so the clipping set above is what rounds its corners.
    m_inviteBTN->setBackgroundImage(kximage::ky_imageWithColor(kxcolor::kx_colorWithHexString(kFinishInviteFill)),
                                    ui::ControlStateNormal);
}

void KXPollDetailResultFinishView::setData(std::shared_ptr<KBaseContent> data)
{
    // Passed as a copy, not moved, because data is read again on the next line. The base stores it
    // even when the conversion below fails and the old texts stay.
    KXPollDetailResultView::setData(data);
    const std::shared_ptr<KXPollData> guess = pollDataOf(data);
    if (!guess)
        return;
    const KXPollDataBet_record none;
    const KXPollDataBet_record &bet = guess->bet_record ? *guess->bet_record : none;
    m_coinLbl->setText(kFinishCoinFormat.arg(bet.bet_score, KXMoneyDefaults::displayName(guess->currency_type)));
    // The counts are text and are parsed only for these tests; the labels show them as received.
    // With wins "3", a rank of "85" gives both lines, and a rank of "0" gives the wins line alone.
    if (kxscan::leadingInteger<qint64>(bet.win_count) != 0) {
        m_countLbl->setText(kxscan::leadingDouble(bet.percent_rank) > 0
                                ? kFinishRankFormat.arg(bet.win_count, bet.percent_rank)
                                : kFinishWinsFormat.arg(bet.win_count));
    } else {
        m_countLbl->setText(kFinishNoWins);
    }
    layOutButtons(bet.result_status == kFinishDrawing);
}

void KXPollDetailResultFinishView::setGameData(std::shared_ptr<CompetitionsMatchDetailDataTeams> gameData)
{
    // A null team leaves both the stored team and the title as they were.
    if (!gameData)
        return;
    KXPollDetailResultView::setGameData(gameData);
    setRedName(m_titleLbl, kFinishTitleFormat.arg(gameData->name), gameData->name, 0,
               KXAppEngine::colorForColorKey(kFinishTitleKey));
}

void KXPollDetailResultFinishView::layOutButtons(bool drawing)
{
    const double barWidth = drawing ? NarrowBarWidth : WideBarWidth;
    m_btnBGView->setFrame(ui::Rect((ViewWidth - barWidth) / 2, kFinishBarTop, barWidth, kFinishBarHeight));
    m_continueBTN->setHidden(drawing);
    // The wide bar of 310 gives two buttons of 155 - 7 = 148, at 0 and 162, so the space between
    // them is 14, twice ButtonGap. While drawing, invite alone fills the bar of 250.
    const double half = barWidth / 2 - ButtonGap;
    m_continueBTN->setFrame(ui::Rect(0, 0, drawing ? barWidth : half, kFinishBarHeight));
    m_inviteBTN->setFrame(drawing ? ui::Rect(0, 0, barWidth, kFinishBarHeight)
                                  : ui::Rect(barWidth - half, 0, half, kFinishBarHeight));
}

void KXPollDetailResultFinishView::onContinue()
{
    report(2, kFinishContinueEvent);
}

void KXPollDetailResultFinishView::onInvite()
{
    report(5, kFinishInviteEvent);
}

void KXPollDetailResultFinishView::goRank4BetAction()
{
    report(0);
}
