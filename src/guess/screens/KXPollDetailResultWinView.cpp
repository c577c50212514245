/*
 * Builds and fills the panel for a bet that has paid out. The constructor places the controls at
 * fixed spots, awakeFromNib gives them theme colours, fonts and pictures, and setData writes the
 * texts that depend on the guess. The base's viewFromNib runs the first two in that order, so
 * setData finds labels that are already styled. Taps on the two buttons leave through the base's
 * report as action codes.
 */
#include "guess/screens/KXPollDetailResultWinView.h"

#include "guess/KXPollData.h"

#include "core/KXAppEngine.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kWinBackgroundKey = QStringLiteral("B2");
const QString kWinLinesKey = QStringLiteral("T2");
const QString kWinRankingKey = QStringLiteral("T5");
const QString kWinChoiceKey = QStringLiteral("T3");
const QString kWinShareFill = QStringLiteral("487fd1");
const QString kWinCoinImage = QStringLiteral("竞猜结果-金币");
const QString kWinBigImage = QStringLiteral("竞猜结果-赢-大");
const QString kWinShareTitle = QStringLiteral("立即分享");
const QString kWinRanking = QStringLiteral("收益排行 >");
const QString kWinStatus = QStringLiteral("赢");
const QString kWinChoiceFormat = QStringLiteral("你选择的 %1战队胜利");
const QString kWinWinsFormat = QStringLiteral("你累计胜场数为%1场");
// The second percent sign is literal, since no digit follows it: a percent_rank of "87" reads
// 超越了87%的.
const QString kWinRankFormat = QStringLiteral("你是超越了%1%的玩家的预言帝");
const QString kWinNoWins = QStringLiteral("您还未取得胜场");
const QString kWinFirstWish = QStringLiteral("预祝您早日拿到首胜");
const QString kWinShareEvent = QStringLiteral("profitShare");

// The choice line names the option from its sixth character on.
constexpr qsizetype kWinNameStart = 5;
constexpr double kWinMargin = 15;
constexpr double kWinIconSide = 60;
constexpr double kWinBadgeWidth = 150;
constexpr double kWinBadgeHeight = 44;
constexpr double kWinRowHeight = 22;
constexpr double kWinRankingWidth = 90;
constexpr double kWinShareWidth = 160;
constexpr double kWinShareHeight = 36;
constexpr double kWinLinesFont = 15;
constexpr double kWinPointFont = 18;
constexpr double kWinRadius = 4;

} // namespace

KXPollDetailResultWinView::KXPollDetailResultWinView()
    : KXPollDetailResultView(Height)
{
    m_rankingButton = addButton(ui::Rect(ViewWidth - kWinMargin - kWinRankingWidth, 10, kWinRankingWidth, kWinRowHeight),
                                [this] { goRank4ProfitAction(); });
    m_rankingButton->setTitle(kWinRanking, ui::ControlStateNormal);
    m_pollSucceedImageView = new ui::ImageView(ui::Rect((ViewWidth - kWinIconSide) / 2, 10, kWinIconSide, kWinIconSide));
    addSubview(m_pollSucceedImageView);
    m_youChoiceLabel = addLabel(ui::Rect(kWinMargin, 76, ViewWidth - 2 * kWinMargin, kWinRowHeight), kWinLinesFont);
    m_youChoiceLabel->setTextAlignment(ui::TextAlignment::Center);
    // The badge picture spans x 112.5 to 262.5. The status text starts 12 inside it and the
    // winnings take 156.5 to 250.5, which leaves 12 free on the right as well.
    const double badgeX = (ViewWidth - kWinBadgeWidth) / 2;
    m_pollWinIamgeView = new ui::ImageView(ui::Rect(badgeX, 104, kWinBadgeWidth, kWinBadgeHeight));
    addSubview(m_pollWinIamgeView);
    m_pollStatusLabel = addLabel(ui::Rect(badgeX + 12, 104, 30, kWinBadgeHeight), kWinPointFont);
    m_pollStatusLabel->setText(kWinStatus);
    m_winPointLabel = addLabel(ui::Rect(badgeX + 44, 104, kWinBadgeWidth - 56, kWinBadgeHeight), kWinPointFont);
    m_firstLabel = addLabel(ui::Rect(kWinMargin, 156, ViewWidth - 2 * kWinMargin, kWinRowHeight), kWinLinesFont);
    m_secondLabel = addLabel(ui::Rect(kWinMargin, 180, ViewWidth - 2 * kWinMargin, kWinRowHeight), kWinLinesFont);
    m_shareButton = addButton(ui::Rect((ViewWidth - kWinShareWidth) / 2, 212, kWinShareWidth, kWinShareHeight),
                              [this] { share(); });
}

KXPollDetailResultWinView::~KXPollDetailResultWinView() = default;

// Kept apart from the constructor because a virtual call made while the base is being built would
// not reach this override. viewFromNib calls it on the finished object.
void KXPollDetailResultWinView::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kWinBackgroundKey);
    for (ui::Label *line : {m_firstLabel, m_secondLabel}) {
        kxconfig::setConfigText(line, kWinLinesKey);
        line->setFont(ui::Font::systemFont(kWinLinesFont));
        line->setTextAlignment(ui::TextAlignment::Center);
    }
    kxconfig::setConfigNText(m_rankingButton, kWinRankingKey);
    m_winPointLabel->setTextColor(Qt::white);
    m_winPointLabel->setFont(ui::Font::systemFont(kWinPointFont));
    // The winnings have 94 points of width, so a long number shrinks instead of being cut off.
    m_winPointLabel->setAdjustsFontSizeToFitWidth(true);
    m_shareButton->setCornerRadius(kWinRadius);
    m_shareButton->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_shareButton->setBackgroundColor(kxcolor::kx_colorWithHexString(kWinShareFill));
    m_shareButton->setTitle(kWinShareTitle, ui::ControlStateNormal);
    kxconfig::setConfigText(m_youChoiceLabel, kWinChoiceKey);
    m_pollSucceedImageView->setImage(ui::imageNamed(kWinCoinImage));
    m_pollStatusLabel->setTextColor(Qt::white);
    m_pollWinIamgeView->setImage(ui::imageNamed(kWinBigImage));
}

void KXPollDetailResultWinView::setData(std::shared_ptr<KBaseContent> data)
{
    // The base stores the record first, so data() is current even when the check below returns
    // early.
    KXPollDetailResultView::setData(data);
    const std::shared_ptr<KXPollData> guess = pollDataOf(data);
    // A record of another kind leaves the labels with the text they had.
    if (!guess)
        return;
    const std::shared_ptr<KXPollDataOptions> chosen = chosenOption(*guess);
    const QString name = chosen ? chosen->name : QString();
    // The search for the name starts at index 5, after the four characters and the space that open
    // the sentence. Without an option the name is empty and the sentence closes up around it.
    setRedName(m_youChoiceLabel, kWinChoiceFormat.arg(name), name, kWinNameStart,
               KXAppEngine::colorForColorKey(kWinChoiceKey));
    // Stands in for a missing bet record. It must live as long as the reference below, so it is a
    // local of the whole method.
    const KXPollDataBet_record none;
    const KXPollDataBet_record &bet = guess->bet_record ? *guess->bet_record : none;
    m_winPointLabel->setText(bet.result_score);
    // win_count is text, so it is parsed for the test but shown as received. With "3" the lines
    // give the wins and the rank; with "0" they give the two first-win wishes.
    if (kxscan::leadingInteger<qint64>(bet.win_count) != 0) {
        m_firstLabel->setText(kWinWinsFormat.arg(bet.win_count));
        m_secondLabel->setText(kWinRankFormat.arg(bet.percent_rank));
    } else {
        m_firstLabel->setText(kWinNoWins);
        m_secondLabel->setText(kWinFirstWish);
    }
}

// Code 4 comes back to KXPollDetailVC, which composes the title and link, so this view needs
// neither.
void KXPollDetailResultWinView::share()
{
    report(4, kWinShareEvent);
}

void KXPollDetailResultWinView::goRank4ProfitAction()
{
    report(1);
}
