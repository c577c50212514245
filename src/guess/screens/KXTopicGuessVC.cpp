/*
 * Loads one bet record by its id and shows how the guess turned out for the user. viewDidLoad
 * builds every view inside a hidden scroll view and starts getData; the reply is kept in
 * m_guessDetail, changeResultState fills the views from it, and only then is the scroll view
 * shown. The filling also draws on m_model for the bet's own lines and on the current user for the
 * avatar. showState turns the result code into a headline, a picture, an amount or no-profit row
 * and a ranking link, and goBetRank reads the same code to choose the ranking screen. The views
 * must exist before any reply is handled, because the filling code uses their pointers unchecked.
 */
#include "guess/screens/KXTopicGuessVC.h"

#include "guess/BetRecordsDataBet_option.h"
#include "guess/GuessDetail.h"
#include "guess/KXRequestManager+Guess.h"
#include "guess/screens/KXGuessRank4CurrentBetVC.h"
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"

#include "account/KXUser.h"

#include "network/KXRequestManager.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXNamedScreen.h"
#include "core/kxbuttonstyle.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxl3.h"
#include "core/kxplaceholder.h"
#include "core/kxscan.h"
#include "core/kxviewlayout.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "image/ButtonLoading.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include <cstdlib>

namespace {

// These names are lookup keys for ui::imageNamed, not display text, so they must match the picture
// resources exactly.
const QString kTopicBackground = QStringLiteral("竞猜-结果");
const QString kTopicWonPicture = QStringLiteral("竞猜-结果-猜中");
const QString kTopicLostPicture = QStringLiteral("竞猜-结果-猜错");
const QString kTopicOpenPicture = QStringLiteral("竞猜-结果-投注中");
const QString kTopicWonAmount = QStringLiteral("竞猜结果-赢-大");
const QString kTopicLostAmount = QStringLiteral("竞猜结果-赔-大");
const QString kTopicEqualPicture = QStringLiteral("竞猜-结果-无收益");
const QString kTopicArrow = QStringLiteral("个人中心_右箭头");

const QString kTopicWonHeadline = QStringLiteral("我猜中拉！");
const QString kTopicLostHeadline = QStringLiteral("哎呀猜错拉！");
const QString kTopicOpenHeadline = QStringLiteral("还在投注中哦！");
const QString kTopicDrawingHeadline = QStringLiteral("开奖中...再等等");
const QString kTopicProfitRanking = QStringLiteral("查看本场收益排行");
const QString kTopicStakeRanking = QStringLiteral("查看本场投注排行");
const QString kTopicWonCaption = QStringLiteral("赢");
const QString kTopicLostCaption = QStringLiteral("输");
const QString kTopicEqualText = QStringLiteral("本次竞猜无收益，投注已返还");
const QString kTopicDetailTitle = QStringLiteral("查看话题详情");
// The captions of these five formats are each five characters long, colon included.
// changeBetLabelStyle cuts every line at the one CaptionLength, so a caption of another length
// would get its colours split in the wrong place.
const QString kTopicBetTeamFormat = QStringLiteral("投注选择：%1");
const QString kTopicRewardFormat = QStringLiteral("开奖结果：%1");
const QString kTopicStakeFormat = QStringLiteral("投注星豆：%1");
const QString kTopicRateFormat = QStringLiteral("投注赔率：%1");
const QString kTopicTimeFormat = QStringLiteral("投注时间：%1");
// Shown as the outcome while no option is marked as won, for instance before the draw.
const QString kTopicNoWinner = QStringLiteral("-");
constexpr int kTopicAvatarPlaceholder = 2; // the small default avatar
const QString kTopicNewsScreen = QStringLiteral("FeedInfomationVC");

const QString kTopicCaptionKey = QStringLiteral("T1");
const QString kTopicValueKey = QStringLiteral("T3");
const QString kTopicNameKey = QStringLiteral("T3");
const QString kTopicHeadlineKey = QStringLiteral("T1");
const QString kTopicAmountKey = QStringLiteral("T11");
const QString kTopicEqualKey = QStringLiteral("T2");
const QString kTopicBoxKey = QStringLiteral("B2");
const QString kTopicRankTitleKey = QStringLiteral("T1");
const QString kTopicDetailTitleKey = QStringLiteral("T5");

constexpr double kTopicBackgroundHeight = 230;
// The tops below are fixed one by one, not derived from each other, so a changed height means
// checking the rows after it. The avatar ends at 80, the name runs from 86 to 106, the picture
// from 112 to 192, the headline from 194 to 220, the amount from 228 to 272, and the box starts at
// 290.
constexpr double kTopicAvatarTop = 20;
constexpr double kTopicAvatarSize = 60;
constexpr double kTopicNameTop = 86;
constexpr double kTopicRowHeight = 20;
constexpr double kTopicResultPictureTop = 112;
constexpr double kTopicResultPictureWidth = 120;
constexpr double kTopicResultPictureHeight = 80;
constexpr double kTopicHeadlineTop = 194;
constexpr double kTopicHeadlineHeight = 26;
constexpr double kTopicAmountTop = 228;
constexpr double kTopicAmountWidth = 150;
constexpr double kTopicAmountHeight = 44;
constexpr double kTopicAmountCaptionWidth = 40;
constexpr double kTopicEqualPictureSize = 24;
constexpr double kTopicEqualWidth = 200;
constexpr double kTopicBoxMargin = 12;
constexpr double kTopicBoxTop = 290;
constexpr double kTopicBoxPadding = 10;
constexpr double kTopicBetLineHeight = 30;
// Sizes both the box and the array of label pointers in buildViews. Raising it without adding a
// label there would leave a null entry that the loop writes through.
constexpr int kTopicBetLines = 5;
constexpr double kTopicBoxRadius = 4;
constexpr double kTopicLinkHeight = 40;
constexpr double kTopicLinkGap = 12;
constexpr double kTopicLinkRadius = 4;
constexpr double kTopicArrowWidth = 8;
constexpr double kTopicArrowHeight = 13;
constexpr double kTopicArrowInset = 15;
constexpr double kTopicNameFont = 14;
constexpr double kTopicHeadlineFont = 18;
constexpr double kTopicAmountFont = 24;
constexpr double kTopicCaptionFont = 16;
constexpr double kTopicEqualFont = 13;
constexpr double kTopicLinkFont = 15;

// The result codes of a user's bet.
constexpr qint64 kTopicWon = 0;
constexpr qint64 kTopicLost = 1;
constexpr qint64 kTopicBetting = 2;
constexpr qint64 kTopicDrawing = 3;
constexpr qint64 kTopicNoProfit = 4;

// The flag is read as a number, and anything but zero counts as won.
bool topicOptionWon(const GuessDetailOption &option) { return kxscan::leadingDouble(option.is_win) != 0; }

} // namespace

KXTopicGuessVC::KXTopicGuessVC() = default;

KXTopicGuessVC::~KXTopicGuessVC()
{
    // The reply would find no screen to fill.
    KXRequestManager::cancelRequest(m_getDataHandel);
}

bool KXTopicGuessVC::registerByName()
{
    // The static initialiser runs the registration on the first call only; later calls return the
    // stored result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXTopicGuessVC, ui::ViewController>(QStringLiteral("KXTopicGuessVC"));
    return registered;
}

void KXTopicGuessVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // getData takes any other value to mean a request is running and would return without loading.
    m_getDataHandel = -1;
    analytics::AnalyticsClient::shared().event(AnalyticsEvent, AnalyticsLabel);
    buildViews();
    getData();
}

// Gives the labels of this screen a common start: centred, in the regular font, coloured by key.
// Callers override what differs afterwards, such as the bold headline and amount or the
// left-aligned bet lines.
BaseLabel *KXTopicGuessVC::addLabel(ui::View *parent, const ui::Rect &frame, double fontSize, const QString &colorKey)
{
    auto *label = new BaseLabel(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(label, colorKey);
    parent->addSubview(label);
    return label;
}

void KXTopicGuessVC::buildViews()
{
    const double w = view()->bounds().width();
    m_bgScroll = new ui::ScrollView(view()->bounds());
    // Stays hidden until a reply has filled it, so the placeholder state of the views is never
    // seen during loading or after a failed first load.
    m_bgScroll->setHidden(true);
    view()->addSubview(m_bgScroll);

    m_bg = new ui::ImageView(ui::Rect(0, 0, w, kTopicBackgroundHeight));
    m_bg->setImage(ui::imageNamed(kTopicBackground));
    m_bgScroll->addSubview(m_bg);
    m_headButton = new ui::Button(ui::Rect((w - kTopicAvatarSize) / 2, kTopicAvatarTop, kTopicAvatarSize, kTopicAvatarSize));
    kxviewlayout::setIsCircle(m_headButton, true);
    m_bgScroll->addSubview(m_headButton);
    m_userNameLbl = addLabel(m_bgScroll, ui::Rect(0, kTopicNameTop, w, kTopicRowHeight), kTopicNameFont, kTopicNameKey);
    m_guessResImageView = new ui::ImageView(
        ui::Rect((w - kTopicResultPictureWidth) / 2, kTopicResultPictureTop, kTopicResultPictureWidth, kTopicResultPictureHeight));
    m_guessResImageView->setImage(ui::imageNamed(kTopicLostPicture));
    m_bgScroll->addSubview(m_guessResImageView);
    m_guessResLabel = addLabel(m_bgScroll, ui::Rect(0, kTopicHeadlineTop, w, kTopicHeadlineHeight), kTopicHeadlineFont, kTopicHeadlineKey);
    m_guessResLabel->setFont(ui::Font::boldSystemFont(kTopicHeadlineFont));

    const double amountX = (w - kTopicAmountWidth) / 2;
    // Added before the number and its caption, which share its frame, so that they are drawn over
    // it. With a width of 320 the plate starts at 85; the number takes the first 110 points and
    // the caption the last 40, from 195 to 235.
    m_guessResNumBg = new ui::ImageView(ui::Rect(amountX, kTopicAmountTop, kTopicAmountWidth, kTopicAmountHeight));
    m_bgScroll->addSubview(m_guessResNumBg);
    m_guessResNum = addLabel(m_bgScroll, ui::Rect(amountX, kTopicAmountTop, kTopicAmountWidth - kTopicAmountCaptionWidth, kTopicAmountHeight),
                             kTopicAmountFont, kTopicAmountKey);
    m_guessResNum->setFont(ui::Font::boldSystemFont(kTopicAmountFont));
    m_guessResNumTitle = addLabel(m_bgScroll,
                                  ui::Rect(amountX + kTopicAmountWidth - kTopicAmountCaptionWidth, kTopicAmountTop,
                                           kTopicAmountCaptionWidth, kTopicAmountHeight),
                                  kTopicCaptionFont, kTopicAmountKey);
    // The no-profit row uses the same vertical band as the amount, so only one of the two groups
    // may be visible. With a width of 320 the picture sits at 60 and, centred in the 44-point row,
    // at 238 from the top; the text runs from 90 to 260.
    const double equalX = (w - kTopicEqualWidth) / 2;
    m_equalImageView = new ui::ImageView(ui::Rect(equalX, kTopicAmountTop + (kTopicAmountHeight - kTopicEqualPictureSize) / 2,
                                                  kTopicEqualPictureSize, kTopicEqualPictureSize));
    m_equalImageView->setImage(ui::imageNamed(kTopicEqualPicture));
    m_bgScroll->addSubview(m_equalImageView);
    m_equalLabel = new ui::Label(ui::Rect(equalX + kTopicEqualPictureSize + 6, kTopicAmountTop,
                                          kTopicEqualWidth - kTopicEqualPictureSize - 6, kTopicAmountHeight));
    m_equalLabel->setFont(ui::Font::systemFont(kTopicEqualFont));
    m_equalLabel->setText(kTopicEqualText);
    kxconfig::setConfigText(m_equalLabel, kTopicEqualKey);
    m_bgScroll->addSubview(m_equalLabel);
    // Both groups start hidden and showState reveals the one that fits. These calls must follow
    // the creation of all five views, since the helpers use them directly.
    hideWinLoseViews(true);
    hideEqualViews(true);

    const double boxWidth = w - 2 * kTopicBoxMargin;
    // The height follows from the line count: 2 * 10 + 5 * 30 = 170, so the box ends at 460.
    m_betView = new ui::View(ui::Rect(kTopicBoxMargin, kTopicBoxTop, boxWidth, 2 * kTopicBoxPadding + kTopicBetLines * kTopicBetLineHeight));
    kxconfig::setConfigBackground(m_betView, kTopicBoxKey);
    kxviewlayout::setCornered(m_betView, kTopicBoxRadius);
    m_bgScroll->addSubview(m_betView);
    // The order here is the order on screen from top to bottom. Each entry points at a member, so
    // the loop fills the members themselves.
    BaseLabel **lines[kTopicBetLines] = {&m_betTeam, &m_rewardRes, &m_betCode, &m_betRat, &m_betTime};
    for (int i = 0; i < kTopicBetLines; ++i) {
        *lines[i] = addLabel(m_betView,
                             ui::Rect(kTopicBoxPadding, kTopicBoxPadding + i * kTopicBetLineHeight, boxWidth - 2 * kTopicBoxPadding,
                                      kTopicBetLineHeight),
                             BetLineFont, kTopicValueKey);
        (*lines[i])->setTextAlignment(ui::TextAlignment::Left);
    }

    // Taken from the real frame of the box, so the links move with the number of lines: 290 + 170
    // + 12 = 472.
    const double rankTop = kTopicBoxTop + m_betView->frame().height() + kTopicLinkGap;
    // Builds a full-width link and its arrow and returns both. The arrow is a sibling of the
    // button, not a child, so hiding the button alone leaves the arrow visible; whoever hides a
    // link has to handle both.
    const auto link = [&](double top, const QString &title, const QString &titleKey) {
        auto *button = new ui::Button(ui::Rect(kTopicBoxMargin, top, boxWidth, kTopicLinkHeight));
        button->titleLabel()->setFont(ui::Font::systemFont(kTopicLinkFont));
        button->setTitle(title, ui::ControlStateNormal);
        kxconfig::setConfigNText(button, titleKey);
        m_bgScroll->addSubview(button);
        auto *arrow = new ui::ImageView(ui::Rect(kTopicBoxMargin + boxWidth - kTopicArrowInset - kTopicArrowWidth,
                                                 top + (kTopicLinkHeight - kTopicArrowHeight) / 2, kTopicArrowWidth, kTopicArrowHeight));
        arrow->setImage(ui::imageNamed(kTopicArrow));
        m_bgScroll->addSubview(arrow);
        return std::pair{button, arrow};
    };
    std::tie(m_goBetRankBtn, m_betArrow) = link(rankTop, kTopicStakeRanking, kTopicRankTitleKey);
    kxbuttonstyle::buttonForBt2(m_goBetRankBtn);
    // Applied again after the button style, so that this title colour is the one that stands
    // whatever the style set.
    kxconfig::setConfigNText(m_goBetRankBtn, kTopicRankTitleKey);
    kxviewlayout::setCornered(m_goBetRankBtn, kTopicLinkRadius);
    m_goBetRankBtn->addTarget(ui::TouchUpInside, this,
                              [this](ui::Control &sender) { goBetRank(dynamic_cast<ui::Button *>(&sender)); });
    // The second link starts at 472 + 40 + 12 = 524.
    const double detailTop = rankTop + kTopicLinkHeight + kTopicLinkGap;
    std::tie(m_detailButton, m_arrow) = link(detailTop, kTopicDetailTitle, kTopicDetailTitleKey);
    m_detailButton->addTarget(ui::TouchUpInside, this,
                              [this](ui::Control &sender) { goGuessVC(dynamic_cast<ui::Button *>(&sender)); });
    // Ends one gap below the last link, 524 + 40 + 12 = 576. Anything added further down has to
    // enlarge this or it cannot be scrolled to.
    m_bgScroll->setContentSize(ui::Size(w, detailTop + kTopicLinkHeight + kTopicLinkGap));
}

// Starts the load unless one is already running, which keeps repeated taps on the retry button
// from sending a second request. Both replies reset the handle to -1, so a later call can load
// again.
void KXTopicGuessVC::getData()
{
    if (m_getDataHandel != -1)
        return;
    ui::ProgressOverlay::showAddedTo(view(), true);
    // The callbacks hold the screen weakly: the pointer turns null once the screen is destroyed,
    // and a late reply then returns before touching a member.
    const QPointer<KXTopicGuessVC> self(this);
    m_getDataHandel = KXRequestManagerGuess::betrecordNewBybetRecordId(
        m_recordId,
        [self](const std::shared_ptr<GuessDetail> &guess) {
            if (!self)
                return;
            self->m_getDataHandel = -1;
            ui::ProgressOverlay::hideFor(self->view(), true);
            // A reply without a guess object reads as a guess with nothing set.
            self->m_guessDetail = guess ? guess : std::make_shared<GuessDetail>();
            // Fills the views before they are revealed, so the user does not see empty labels.
            self->changeResultState();
            self->m_bgScroll->setHidden(false);
        },
        [self](int code, const QString &message) {
            if (!self)
                return;
            self->m_getDataHandel = -1;
            ui::ProgressOverlay::hideFor(self->view(), true);
            // A failed load offers a button that runs getData again. The handle has been reset by
            // then, otherwise the retry would return at once.
            kxl3::addNoDataButtonWithSEL(self, [self] {
                if (self)
                    self->getData();
            });
            // Code -1 gets no message, only the retry button; other codes also show the message
            // that came with them.
            if (code != -1)
                ui::Toast::showError(message);
        });
}

// Writes the reply into the views, in an order that matters at the end: the bet lines need their
// final text before changeBetViewStyle splits them. The reply, its user and its bet record may
// each be missing, and m_model too.
void KXTopicGuessVC::changeResultState()
{
    if (!m_guessDetail)
        return;
    const GuessDetail &guess = *m_guessDetail;
    const auto me = KXUser::me();
    // The avatar is that of the current user, while the name below comes from the loaded guess.
    // Without a current user the address is empty.
    img::ButtonLoading::setBackgroundImageWithURL(m_headButton, QUrl(me ? me->avatar : QString()),
                                                  ui::ControlStateNormal,
                                                  kxplaceholder::imageWithType(kTopicAvatarPlaceholder));
    setTitle(guess.title);
    m_userNameLbl->setText(guess.user ? guess.user->nickname : QString());

    const BetRecordsDataBet_option empty;
    // Without a model an empty option stands in, so the code below needs no null checks and the
    // texts show their captions with nothing after them.
    const BetRecordsDataBet_option &bet = m_model ? *m_model : empty;
    m_betTeam->setText(kTopicBetTeamFormat.arg(bet.name));
    QString winner = kTopicNoWinner;
    // The first option marked as won gives the outcome, and null entries are skipped. Should
    // several be marked, the later ones are not shown.
    for (const auto &option : guess.options) {
        if (option && topicOptionWon(*option)) {
            winner = option->name;
            break;
        }
    }
    m_rewardRes->setText(kTopicRewardFormat.arg(winner));
    m_betCode->setText(kTopicStakeFormat.arg(bet.bet_score));
    m_betRat->setText(kTopicRateFormat.arg(bet.rate));
    // The time arrives as text holding seconds since the epoch; the cast drops any fraction.
    const auto placed = QDateTime::fromSecsSinceEpoch(qint64(kxscan::leadingDouble(bet.create_time)));
    m_betTime->setText(kTopicTimeFormat.arg(kxdate::formatteString(placed)));

    const GuessDetailRecord noRecord;
    const GuessDetailRecord &record = guess.bet_record ? *guess.bet_record : noRecord;
    showState(record.result_status, record.result_score);
    changeBetViewStyle();
}

// Sets the parts of the screen that depend on the result code. Each known code sets both the
// amount group and the no-profit group, so neither is left over from an earlier call.
void KXTopicGuessVC::showState(qint64 resultStatus, qint64 resultScore)
{
    // Shows or hides the ranking button together with its separate arrow and sets the title in the
    // same step.
    const auto rankLink = [this](bool shown, const QString &title) {
        m_goBetRankBtn->setHidden(!shown);
        m_goBetRankBtn->setTitle(title, ui::ControlStateNormal);
        m_betArrow->setHidden(!shown);
    };
    switch (resultStatus) {
    case kTopicWon:
        m_guessResLabel->setText(kTopicWonHeadline);
        m_guessResImageView->setImage(ui::imageNamed(kTopicWonPicture));
        // The arrow keeps what the set-up gave it.
        m_goBetRankBtn->setHidden(false);
        m_goBetRankBtn->setTitle(kTopicProfitRanking, ui::ControlStateNormal);
        hideWinLoseViews(false);
        m_guessResNumBg->setImage(ui::imageNamed(kTopicWonAmount));
        m_guessResNum->setText(QString::number(resultScore));
        m_guessResNumTitle->setText(kTopicWonCaption);
        hideEqualViews(true);
        break;
    case kTopicLost:
        m_guessResLabel->setText(kTopicLostHeadline);
        m_guessResImageView->setImage(ui::imageNamed(kTopicLostPicture));
        // Passes the button's present title back in, so the link is hidden without its text
        // changing.
        rankLink(false, m_goBetRankBtn->title(ui::ControlStateNormal));
        hideWinLoseViews(false);
        m_guessResNumBg->setImage(ui::imageNamed(kTopicLostAmount));
        // The caption already says the amount was lost, so the sign is dropped: a score of -50
        // shows as 50.
        m_guessResNum->setText(QString::number(std::llabs(resultScore)));
        m_guessResNumTitle->setText(kTopicLostCaption);
        hideEqualViews(true);
        break;
    // Betting still open and the draw under way differ only in the headline. Both link to the
    // stake ranking, as there is no result to rank yet.
    case kTopicBetting:
    case kTopicDrawing:
        m_guessResLabel->setText(resultStatus == kTopicBetting ? kTopicOpenHeadline : kTopicDrawingHeadline);
        m_guessResImageView->setImage(ui::imageNamed(kTopicOpenPicture));
        rankLink(true, kTopicStakeRanking);
        hideWinLoseViews(true);
        hideEqualViews(true);
        break;
    case kTopicNoProfit:
        // The picture stays the one the set-up gave.
        m_guessResLabel->setText(kTopicWonHeadline);
        rankLink(false, kTopicProfitRanking);
        hideWinLoseViews(true);
        hideEqualViews(false);
        break;
    // An unknown code changes nothing. After a first load the headline is then still unset, both
    // result groups are hidden and the link keeps its stake ranking title.
    default:
        break;
    }
}

void KXTopicGuessVC::hideWinLoseViews(bool hidden)
{
    m_guessResNumBg->setHidden(hidden);
    m_guessResNum->setHidden(hidden);
    m_guessResNumTitle->setHidden(hidden);
}

void KXTopicGuessVC::hideEqualViews(bool hidden)
{
    m_equalImageView->setHidden(hidden);
    m_equalLabel->setHidden(hidden);
}

// Restyles every BaseLabel directly inside the box, found by type rather than by member. Any
// further BaseLabel added there would be split into caption and value as well.
void KXTopicGuessVC::changeBetViewStyle()
{
    for (ui::View *child : m_betView->subviews()) {
        if (auto *label = dynamic_cast<BaseLabel *>(child))
            changeBetLabelStyle(label);
    }
}

void KXTopicGuessVC::changeBetLabelStyle(ui::Label *label)
{
    if (!label)
        return;
    // Works from the text already in the label, so it has to run again after each setText to
    // colour the new value.
    const QString text = label->text();
    const QFont font = ui::Font::systemFont(BetLineFont);
    ui::TextAttributes caption;
    caption.font = font;
    caption.foregroundColor = KXAppEngine::colorForColorKey(kTopicCaptionKey);
    ui::TextAttributes value;
    value.font = font;
    value.foregroundColor = KXAppEngine::colorForColorKey(kTopicValueKey);
    ui::AttributedString styled;
    // A text shorter than CaptionLength goes wholly into the caption part and leaves the value
    // part empty, so short lines need no special case.
    styled.append(text.left(CaptionLength), caption);
    styled.append(text.mid(CaptionLength), value);
    label->setAttributedText(styled);
}

// Opens the ranking that matches the title showState put on the button: stakes for codes 2 and 3,
// profits for codes 0 and 4. A lost bet, code 1, opens nothing.
void KXTopicGuessVC::goBetRank(ui::Button *)
{
    if (!m_guessDetail || !navigationController())
        return;
    const GuessDetail &guess = *m_guessDetail;
    // A guess without a bet record is taken as code 0, the won code, and so leads to the profit
    // ranking.
    const qint64 status = guess.bet_record ? guess.bet_record->result_status : 0;
    if (status == kTopicBetting || status == kTopicDrawing) {
        auto *board = new KXGuessRank4CurrentBetVC();
        board->setGuessId(guess.id);
        board->setOptions(guess.options);
        navigationController()->pushViewController(board, true);
    } else if (status == kTopicWon || status == kTopicNoProfit) {
        auto *board = new KXGuessRank4CurrentProfitVC();
        board->setGuessId(guess.id);
        navigationController()->pushViewController(board, true);
    }
}

void KXTopicGuessVC::goGuessVC(ui::Button *)
{
    if (!m_guessDetail)
        return;
    // The screen is pushed by its registered name, so this file needs no header for it; the
    // guess's related_id is handed over as the feedId property.
    KXNamedScreen::push(navigationController(), kTopicNewsScreen, {{QStringLiteral("feedId"), m_guessDetail->related_id}});
}
