/*
 * Shows a bet that brought nothing, in two variants: lost, or settled without profit. awakeFromNib
 * applies the theme and a starting look with the lost images and no ranking button. setData then
 * chooses one of two text sets by the bet's status and fills the badge, the lines and the ranking
 * button's visibility from it. Taps go to the delegate through the base class's report;
 * gotoCompete works out the variant again from the stored data to name the right event.
 */
#include "guess/screens/KXPollDetailResultLoseView.h"

#include "guess/KXPollData.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kLoseBackgroundKey = QStringLiteral("B2");
const QString kLoseLinesKey = QStringLiteral("T2");
const QString kLoseButtonKey = QStringLiteral("BT1");
const QString kLoseMakePointTitleKey = QStringLiteral("T4");
const QString kLoseChoiceKey = QStringLiteral("T3");
const QString kLoseRankingKey = QStringLiteral("T5");
const QString kLoseFailedImage = QStringLiteral("竞猜结果-失败");
const QString kLoseDrawImage = QStringLiteral("竞猜结果-平局");
const QString kLoseBigImage = QStringLiteral("竞猜结果-赔-大.png");
const QString kLoseWonBigImage = QStringLiteral("竞猜结果-赢-大.png");
const QString kLoseGoCompete = QStringLiteral("去竞猜");
const QString kLoseMakePoint = QStringLiteral("赚星豆");
const QString kLoseRanking = QStringLiteral("收益排行 >");
const QString kLoseChoiceFormat = QStringLiteral("你选择的 %1 战队");
const QString kLoseNoProfitStatus = QStringLiteral("4");
const QString kLoseTieEvent = QStringLiteral("tie_quizButton");
const QString kLoseLostEvent = QStringLiteral("lose_quizButton");

// The texts of a bet settled without profit, then of a lost bet.
struct LoseTexts {
    // The constants below fill these fields by position, and they all have the same type, so a
    // changed order would still compile but would swap texts and images.
    QString failed;
    QString twoFailed;
    QString failedImage;
    // The short word at the left of the badge's lower half, before the amount.
    QString type;
    QString losedImage;
    // Appended to the choice line after the team's name has been put in.
    QString ending;
};
// Copies the image names defined above, so it must stay below them: constants in one source file
// are initialised in the order they are written.
const LoseTexts kNoProfitTexts{QStringLiteral("因赔率或投注过低，收益低于1"), QStringLiteral("无法结算，您的本金已返还"),
                               kLoseDrawImage, QStringLiteral("赢"), kLoseWonBigImage, QStringLiteral("胜利")};
const LoseTexts kLostTexts{QStringLiteral("亲~别灰心，就当是人品积攒"), QStringLiteral("期待下次人品大爆发吧!"),
                           kLoseFailedImage, QStringLiteral("输"), kLoseBigImage, QStringLiteral("失败")};
const QString kLoseNoProfit = QStringLiteral("无收益");

// The length of the fixed words before %1 in the choice format, counting the space. A change to
// that wording must change this number too.
constexpr qsizetype kLoseNameStart = 5;
constexpr double kLoseMargin = 15;
constexpr double kLoseIconSide = 60;
constexpr double kLoseBadgeWidth = 150;
constexpr double kLoseBadgeHeight = 44;
constexpr double kLoseRowHeight = 22;
constexpr double kLoseRankingWidth = 90;
constexpr double kLoseButtonWidth = 150;
constexpr double kLoseButtonHeight = 36;
constexpr double kLoseFont = 15;
constexpr double kLoseRadius = 4;

} // namespace

KXPollDetailResultLoseView::KXPollDetailResultLoseView()
    : KXPollDetailResultView(Height)
{
    const double textWidth = ViewWidth - 2 * kLoseMargin;
    m_rankingButton = addButton(ui::Rect(ViewWidth - kLoseMargin - kLoseRankingWidth, 10, kLoseRankingWidth,
                                         kLoseRowHeight),
                                [this] { goRank4ProfitAction(); });
    m_rankingButton->setTitle(kLoseRanking, ui::ControlStateNormal);
    m_pollFailedImageView = new ui::ImageView(ui::Rect((ViewWidth - kLoseIconSide) / 2, 10, kLoseIconSide,
                                                       kLoseIconSide));
    addSubview(m_pollFailedImageView);
    const double badgeX = (ViewWidth - kLoseBadgeWidth) / 2;
    m_pollLosedImageView = new ui::ImageView(ui::Rect(badgeX, 76, kLoseBadgeWidth, kLoseBadgeHeight));
    addSubview(m_pollLosedImageView);
    // The labels on the badge are added after its image so that they are drawn over it. The choice
    // line takes the upper 22 of its 44; the word and the amount share the lower 22.
    m_yourChoiceLabel = addLabel(ui::Rect(badgeX + 8, 76, kLoseBadgeWidth - 16, kLoseBadgeHeight / 2), 12);
    m_yourChoiceLabel->setTextAlignment(ui::TextAlignment::Center);
    m_typeLbl = addLabel(ui::Rect(badgeX + 12, 76 + kLoseBadgeHeight / 2, 30, kLoseBadgeHeight / 2), 14);
    m_typeLbl->setTextColor(Qt::white);
    m_losePointLabel = addLabel(ui::Rect(badgeX + 44, 76 + kLoseBadgeHeight / 2, kLoseBadgeWidth - 56,
                                         kLoseBadgeHeight / 2),
                                14);
    m_pollFailedLabel = addLabel(ui::Rect(kLoseMargin, 128, textWidth, kLoseRowHeight), kLoseFont);
    m_twoFailedLbl = addLabel(ui::Rect(kLoseMargin, 152, textWidth, kLoseRowHeight), kLoseFont);
    m_tipLabel = addLabel(ui::Rect(kLoseMargin, 180, textWidth, kLoseRowHeight), kLoseFont);
    for (ui::Label *centred : {m_pollFailedLabel, m_twoFailedLbl, m_tipLabel})
        centred->setTextAlignment(ui::TextAlignment::Center);
    // The free width is split into three equal parts: left, between and right. A ViewWidth of 360
    // would leave 60, so the buttons would start at 20 and 190.
    const double gap = ViewWidth - 2 * kLoseButtonWidth;
    m_gotoCompeteButton = addButton(ui::Rect(gap / 3, 224, kLoseButtonWidth, kLoseButtonHeight),
                                    [this] { gotoCompete(); });
    m_makePointButton = addButton(ui::Rect(2 * gap / 3 + kLoseButtonWidth, 224, kLoseButtonWidth, kLoseButtonHeight),
                                  [this] { makePoint(); });
    m_makePointButton->setTitle(kLoseMakePoint, ui::ControlStateNormal);
}

KXPollDetailResultLoseView::~KXPollDetailResultLoseView() = default;

void KXPollDetailResultLoseView::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kLoseBackgroundKey);
    kxconfig::setConfigText(m_pollFailedLabel, kLoseLinesKey);
    m_pollFailedLabel->setFont(ui::Font::systemFont(kLoseFont));
    kxconfig::setConfigText(m_twoFailedLbl, kLoseLinesKey);
    m_losePointLabel->setTextColor(Qt::white);
    m_losePointLabel->setAdjustsFontSizeToFitWidth(true);
    kxconfig::setConfigBackground(m_gotoCompeteButton, kLoseButtonKey);
    m_gotoCompeteButton->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_gotoCompeteButton->setBorderWidth(1);
    m_gotoCompeteButton->setCornerRadius(kLoseRadius);
    // This title is set only here, unlike the other buttons' titles, so the button has no words
    // until awakeFromNib has run.
    m_gotoCompeteButton->setTitle(kLoseGoCompete, ui::ControlStateNormal);
    m_makePointButton->setCornerRadius(kLoseRadius);
    kxconfig::setConfigNText(m_makePointButton, kLoseMakePointTitleKey);
    kxconfig::setConfigBackground(m_makePointButton, kLoseButtonKey);
    kxconfig::setConfigText(m_tipLabel, kLoseLinesKey);
    m_tipLabel->setFont(ui::Font::systemFont(kLoseFont));
    kxconfig::setConfigText(m_yourChoiceLabel, kLoseChoiceKey);
    m_pollFailedImageView->setImage(ui::imageNamed(kLoseFailedImage));
    m_pollLosedImageView->setImage(ui::imageNamed(kLoseBigImage));
    // Stays hidden until setData finds a bet settled without profit.
    m_rankingButton->setHidden(true);
    kxconfig::setConfigNText(m_rankingButton, kLoseRankingKey);
}

void KXPollDetailResultLoseView::setData(std::shared_ptr<KBaseContent> data)
{
    KXPollDetailResultView::setData(data);
    const std::shared_ptr<KXPollData> guess = pollDataOf(data);
    if (!guess)
        return;
    const KXPollDataBet_record none;
    const KXPollDataBet_record &bet = guess->bet_record ? *guess->bet_record : none;
    // Any status other than "4" gets the lost texts, so the view relies on being chosen for the
    // right kind of result.
    const bool noProfit = bet.result_status == kLoseNoProfitStatus;
    const LoseTexts &texts = noProfit ? kNoProfitTexts : kLostTexts;
    m_pollFailedLabel->setText(texts.failed);
    m_twoFailedLbl->setText(texts.twoFailed);
    m_pollFailedImageView->setImage(ui::imageNamed(texts.failedImage));
    m_typeLbl->setText(texts.type);
    m_pollLosedImageView->setImage(ui::imageNamed(texts.losedImage));
    // For a lost bet the amount shown is the stake, as received.
    m_losePointLabel->setText(noProfit ? kLoseNoProfit : bet.bet_score);
    m_rankingButton->setHidden(!noProfit);
    const std::shared_ptr<KXPollDataOptions> chosen = chosenOption(*guess);
    const QString name = chosen ? chosen->name : QString();
    // The search for the name starts after the fixed words, so a team called "的" is coloured at
    // index 5 and not at index 3, inside "你选择的". Without an option the name is empty and the line
    // stays all white.
    setRedName(m_yourChoiceLabel, kLoseChoiceFormat.arg(name) + texts.ending, name, kLoseNameStart, Qt::white);
    m_tipLabel->setText(guess->title);
}

void KXPollDetailResultLoseView::gotoCompete()
{
    // Reads what setData stored, and a bet record of the other type is converted again here. If
    // there is no guess or no bet, the lost event is used.
    const std::shared_ptr<KXPollData> guess = pollDataOf(data());
    const bool noProfit = guess && guess->bet_record && guess->bet_record->result_status == kLoseNoProfitStatus;
    // The delegate gets code 7 in both variants; only the analytics event differs.
    report(7, noProfit ? kLoseTieEvent : kLoseLostEvent);
}

void KXPollDetailResultLoseView::makePoint()
{
    report(6);
}

void KXPollDetailResultLoseView::goRank4ProfitAction()
{
    report(1);
}
