/*
 * Runs the betting screen of one guess, from loading it to placing a bet and showing the outcome.
 * Data arrives either from showFromController, by match, or from the constructor with a poll ID,
 * which loads the user's record. Setters called before the view is loaded just store their value,
 * and viewDidLoad shows it later. The area under the header holds either the betting panel or a
 * result view, swapped by changeStateToPolling and changeStateToResutl, and layOutContent must
 * follow such a swap. A bet runs from onDone through postBet to a result view, whose taps return
 * as action codes.
 */
#include "guess/screens/KXPollDetailVC.h"

#include "guess/screens/KXGuessRank4CurrentBetVC.h"
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"
#include "guess/screens/KXPollDetailResultView.h"
#include "guess/screens/KXPollDetailVCExtation.h"
#include "guess/screens/PollHead.h"

#include "guess/BetInfoV2.h"
#include "guess/BetRecordNew.h"
#include "guess/GuessDetailOption.h"
#include "guess/KXPoll.h"
#include "guess/KXRequestManager+Poll.h"

#include "account/ShareSheet.h"
#include "match/model/CompetitionsMatchDetail.h"
#include "match/model/KXRequestManager+Games2.h"
#include "wallet/KXMoneyDefaults.h"
#include "wallet/KXRequestManager+Money.h"
#include "wallet/MoneyInfo.h"
#include "widgets/KXAlertView.h"

#include "core/KXAppEngine.h"
#include "core/KXNamedScreen.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxl3.h"
#include "core/kxscan.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"
#include "network/KXHTTPError.h"

#include "analytics/AnalyticsClient.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

namespace {

namespace P = KXRequestManagerPoll;

const QString kPollClosedOnOpen = QStringLiteral("该竞猜已经封盘");
const QString kPollNoNetwork = QStringLiteral("网络已断开，请连接后重试");
const QString kPollClosedBeforeBet = QStringLiteral("下注失败\n本场竞猜已经封盘");
const QString kPollZeroAmount = QStringLiteral("下注金额不能为0");
const QString kPollNotDigits = QStringLiteral("请输入数字");
const QString kPollTooLittleFormat = QStringLiteral("%1不够用");
const QString kPollClosedByServer = QStringLiteral("该比赛的竞猜已封盘哦～");
const QString kPollBalanceFormat = QStringLiteral("您的%1不足");
const QString kPollAvailableFormat = QStringLiteral("可用%1 %2");
const QString kPollAllInTitle = QStringLiteral("您确认要全押？");
const QString kPollAllInMessage = QStringLiteral("您的全部%1为：%2");
const QString kPollCancel = QStringLiteral("取消");
const QString kPollConfirm = QStringLiteral("确定");
const QString kPollWinTitleFormat = QStringLiteral("这场比赛我看过！最后%1赢了！");
const QString kPollWinContent = QStringLiteral("我又猜中了！快来跟预言帝们一起竞猜嗨翻天！");
const QString kPollInviteTitleFormat = QStringLiteral("%1当%2遇见%3猜猜看谁会获胜？");
const QString kPollInviteContent = QStringLiteral("快来跟预言帝们一起竞猜嗨翻天！");
const QString kPollShareImage = QStringLiteral("竞猜换好礼.jpg");
const QString kPollLogoPlaceholder = QStringLiteral("albums_default.png");
// The balance field is named after the currency: for currency "a" the wallet reply is read at
// "a_coins".
const QString kPollBalanceField = QStringLiteral("%1_coins");
const QString kPollMoreCoinsEvent = QStringLiteral("morecoinsButton");
// Compared with the guess's currency_type in onNotEnough to choose the screen that opens.
const QString kPollFreeCurrency = QStringLiteral("a");
const QString kPollMoneyGetScreen = QStringLiteral("MoneyGetVC");
const QString kPollTaskScreen = QStringLiteral("KXMyTaskList");
const QString kPollMatchListScreen = QStringLiteral("GameEventMatchListVC");
const QString kPollMatchScreen = QStringLiteral("GameEventDetailVC");
const QString kPollOpen = QStringLiteral("1");
const QString kPollClosed = QStringLiteral("0");
const QString kPollRecordOk = QStringLiteral("200");
// Codes 800 and 801 arrive in the error's user information and are told apart in betFailed.
const QString kPollCodeClosed = QStringLiteral("800");
const QString kPollCodeBalance = QStringLiteral("801");
const QString kPollVs = QStringLiteral("VS");
const QString kPollTitleNameColor = QStringLiteral("fcfdf8");
const QString kPollTitleVsColor = QStringLiteral("b31d24");
const QString kPollGotoGame = QStringLiteral("去看比赛");
const QString kPollDone = QStringLiteral("确认下注");
const QString kPollTax = QStringLiteral("每次下注将收取5%手续费");
const QStringList kPollCaptions{QStringLiteral("竞猜内容"), QStringLiteral("支持战队"), QStringLiteral("已投注")};

const QString kPollBackgroundKey = QStringLiteral("B2");
const QString kPollHeadLineKey = QStringLiteral("B3");
const QString kPollLinesKey = QStringLiteral("L1");
const QString kPollCaptionKey = QStringLiteral("T3");
const QString kPollNoteKey = QStringLiteral("T2");
const QString kPollBorderKey = QStringLiteral("BT2");
const QString kPollFieldKey = QStringLiteral("B11");
const QString kPollMoreKey = QStringLiteral("T5");
const QString kPollDoneFill = QStringLiteral("487fd1");

constexpr double kPollMargin = 15;
constexpr double kPollRowHeight = 36;
constexpr double kPollCaptionWidth = 70;
// Three rows of 36 make 108. The count has to agree with the three captions above, because
// layOutContent places one row per caption and then adds this height.
constexpr double kPollInfoHeight = 3 * kPollRowHeight;
constexpr double kPollPanelHeight = 230;
constexpr double kPollFieldHeight = 36;
constexpr double kPollCoinRowHeight = 30;
constexpr double kPollGotoWidth = 80;
constexpr double kPollGotoHeight = 26;
constexpr double kPollIconSide = 24;
constexpr double kPollFont = 14;
constexpr double kPollCoinFont = 12;
constexpr double kPollRadius = 4;
constexpr double kPollGotoRadius = 3;
constexpr double kPollFieldInset = 10;
constexpr double kPollTitleWidth = 200;
constexpr double kPollTitleHeight = 44;
constexpr double kPollTitleSide = 80;
constexpr double kPollTitleMiddle = 40;
constexpr double kPollTitleFont = 20;
// The amount row is cut into this many cells, so three amounts and the all-in button fill it.
constexpr int kPollCoinCells = 4;

// A stated refusal of the server (its code in the user information); any
// other failure may hide a bet the server took.
bool pollRefused(const fnd::Error &error)
{
    return error.domain() == KXHTTPError::BussinessErrorDomain && error.code() == -2;
}

// Accepts just the ASCII digits 0 to 9, so a sign, a decimal point, an inner space or a full-width
// digit fails. Empty text fails too.
bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

ui::Label *pollLabel(ui::View *parent, const ui::Rect &frame, double fontSize = kPollFont)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    parent->addSubview(label);
    return label;
}

} // namespace

KXPollDetailVC::KXPollDetailVC() = default;

// The members are set before getPollData because that call asks for view(), which loads the view
// inside this constructor, and viewDidLoad then reads m_canGotoGame. A handle of -1 means that no
// bet is under way.
KXPollDetailVC::KXPollDetailVC(const QString &pollID)
    : m_pollID(pollID)
{
    m_canGotoGame = false;
    m_betHandle = -1;
    getPollData();
}

// The scroll view exists once the view has been loaded, hence the check. It holds this controller
// as its delegate, and the notification centre holds it as an observer, so both links are cut
// here.
KXPollDetailVC::~KXPollDetailVC()
{
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// Asks for the guess of a match and pushes a screen for it, unless the guess is closed. The result
// callback runs after a reply, including a closed one or one that could not be read (then with
// null), but not after a failed request.
void KXPollDetailVC::showFromController(ui::ViewController *controller, const QString &matchID,
                                        std::shared_ptr<CompetitionsMatchDetail> gameData, int chooseIndex,
                                        Result result)
{
    // The opener and its view may be gone when the reply comes. Guarded pointers turn null in that
    // case, and the closures test them before use.
    QPointer<ui::ViewController> opener(controller);
    QPointer<ui::View> overlayView(controller ? controller->view() : nullptr);
    if (overlayView)
        ui::ProgressOverlay::showAddedTo(overlayView, true);
    P::bet_infoWithID(
        QString(), matchID, QStringLiteral("0"),
        [opener, overlayView, gameData, chooseIndex, result](const KXResponse &response, int) {
            if (overlayView)
                ui::ProgressOverlay::hideAllFor(overlayView, true);
            const std::shared_ptr<BetInfoV2> reply = response.as<BetInfoV2>();
            // Just a stated "0" stops the push. A reply without data still opens the screen.
            if (reply && reply->data && reply->data->bet_status == kPollClosed) {
                ui::Toast::showInfo(kPollClosedOnOpen);
            } else if (opener && opener->navigationController()) {
                // The view of the new screen is not loaded yet, so these setters store their
                // values and viewDidLoad shows them. The team for the chosen index is looked up
                // later, in polledMatch.
                auto *screen = new KXPollDetailVC();
                screen->setChoosedIndex(chooseIndex);
                screen->setBetInfodata(reply);
                screen->setGameData(gameData);
                opener->navigationController()->pushViewController(screen, true);
            }
            if (result)
                result(reply);
        },
        [overlayView](const fnd::Error &, int) {
            if (overlayView)
                ui::ProgressOverlay::hideAllFor(overlayView, false);
            ui::Toast::showInfo(kPollNoNetwork);
        });
}

// ---- record entry ---------------------------------------------------------------------

void KXPollDetailVC::getPollData()
{
    ui::ProgressOverlay::showAddedTo(view(), true);
    QPointer<KXPollDetailVC> self(this);
    P::bet_betrecordWithID(
        m_pollID,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            ui::ProgressOverlay::hideAllFor(self->view(), true);
            const std::shared_ptr<BetRecordNew> reply = response.as<BetRecordNew>();
            // An empty related_id counts as no data because it is the ID by which the match is
            // then requested.
            if (!reply || reply->code != kPollRecordOk || !reply->data || reply->data->related_id.isEmpty()) {
                self->changeToNoDataStates();
                return;
            }
            // Stored before the state change below, which reads the record from this member when
            // its data type is 0.
            self->m_betRecordnewData = reply;
            const QString status = reply->data->bet_record ? reply->data->bet_record->result_status : QString();
            // Maps the record's result_status to a result view type: "0" gives 2 (won) and "4"
            // gives 5 (settled without profit). A status not listed, such as the empty one of a
            // guess without a bet, leaves the betting panel in place.
            static const QHash<QString, unsigned> kTypes{{"0", 2}, {"1", 3}, {"2", 1}, {"3", 1}, {"4", 5}};
            if (kTypes.contains(status))
                self->changeStateToResutl(kTypes.value(status), 0);
            // The match is requested here just for an object that also derives from this hook
            // class.
            if (auto *hook = dynamic_cast<KXPollDetailVCGameData *>(self.data()))
                hook->getGameDatawithType(0);
            // The same reply is read again as a BetInfoV2, so one set of methods fills the screen
            // for both ways in. It comes after the state change because polledMatch, called there,
            // can set m_choosedIndex from the recorded bet, and addPollDataToView then picks the
            // option by that index.
            self->setBetInfodata(BetInfoV2::createWithDictionary(reply->jsonDictionary()));
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            ui::ProgressOverlay::hideAllFor(self->view(), true);
            self->changeToNoDataStates();
        });
}

// Requests the match by the record's related_id; the argument is ignored. Success goes to
// setGameData, which also reveals the scroll view. A failure or a reply without data shows the
// no-data button.
void KXPollDetailVC::getGameDatawithType(int)
{
    const QString matchId = m_betRecordnewData && m_betRecordnewData->data ? m_betRecordnewData->data->related_id
                                                                           : QString();
    QPointer<KXPollDetailVC> self(this);
    KXRequestManagerGames2::getItems_GaveEventcommentsWithID(
        matchId,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const std::shared_ptr<CompetitionsMatchDetail> match = response.as<CompetitionsMatchDetail>();
            if (match && match->data)
                self->setGameData(match);
            else
                self->changeToNoDataStates();
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->changeToNoDataStates();
        });
}

// The retry starts again from the bet record, even when it was the match request that failed. The
// guarded pointer covers a button pressed after the controller is gone.
void KXPollDetailVC::changeToNoDataStates()
{
    QPointer<KXPollDetailVC> self(this);
    kxl3::addNoDataButtonWithSEL(this, [self] {
        if (self)
            self->getPollData();
    });
}

// ---- view -----------------------------------------------------------------------------

void KXPollDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    buildViews();
    styleViews();
    QPointer<KXPollDetailVC> self(this);
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(ui::Keyboard::WillChangeFrameNotification), {}, nullptr,
        [self](const fnd::Notification &n) {
            if (self)
                self->keyboardChangeFrame(n);
        });
    // m_moneytype needs no work here, since setBetInfodata worked it out when it stored the guess.
    if (m_betInfodata)
        addPollDataToView();
    if (m_gameData) {
        addGameDataToView();
        addTitleView();
    }
    m_gotoGameBTN->setHidden(!m_canGotoGame);
    layOutContent();
}

// Switches the hook on again when the user returns from a screen opened by onNotEnough, which
// switched it off.
void KXPollDetailVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    initAndDealloc(true);
}

// Creates the controls once. Outside the betting panel a y of 0 is provisional, as layOutContent
// places those views under the header. Positions inside the panel are final.
void KXPollDetailVC::buildViews()
{
    const double w = view()->bounds().width();
    m_scrollView = new ui::ScrollView(view()->bounds());
    // Stays hidden until there is a match; setGameData reveals it.
    m_scrollView->setHidden(!m_gameData);
    m_scrollView->setDelegate(this);
    m_scrollView->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hidenKeyboard(); }));
    view()->addSubview(m_scrollView);
    m_contentBG = new ui::View(ui::Rect(0, 0, w, PollHead::FullHeight + kPollInfoHeight + kPollPanelHeight));
    m_scrollView->addSubview(m_contentBG);
    m_headView = PollHead::initWithCoder();
    m_headView->setController(this);
    m_contentBG->addSubview(m_headView);
    m_headLineView = new ui::View(ui::Rect(0, 0, w, 0.5));
    m_contentBG->addSubview(m_headLineView);
    // Captions and lines are added in pairs, so index i names the same row in both lists.
    // layOutContent depends on that.
    for (int i = 0; i < kPollCaptions.size(); ++i) {
        ui::Label *caption = pollLabel(m_contentBG, ui::Rect(kPollMargin, 0, kPollCaptionWidth, kPollRowHeight));
        caption->setText(kPollCaptions[i]);
        m_propertyLbls.append(caption);
        auto *line = new ui::View(ui::Rect(kPollMargin, 0, w - 2 * kPollMargin, 0.5));
        m_contentBG->addSubview(line);
        m_lines.append(line);
    }
    const double valueX = kPollMargin + kPollCaptionWidth;
    m_conentLbl = pollLabel(m_contentBG, ui::Rect(valueX, 0, w - valueX - kPollMargin, kPollRowHeight));
    m_teamImg = new ui::ImageView(ui::Rect(valueX, 0, kPollIconSide, kPollIconSide));
    m_contentBG->addSubview(m_teamImg);
    m_temaLbl = pollLabel(m_contentBG, ui::Rect(valueX + kPollIconSide + 6, 0, 150, kPollRowHeight));
    m_polledLbl = pollLabel(m_contentBG, ui::Rect(valueX, 0, 150, kPollRowHeight));
    m_gotoGameBTN = new ui::Button(ui::Rect(w - kPollMargin - kPollGotoWidth, 0, kPollGotoWidth, kPollGotoHeight));
    m_gotoGameBTN->setTitle(kPollGotoGame, ui::ControlStateNormal);
    m_gotoGameBTN->titleLabel()->setFont(ui::Font::systemFont(kPollCoinFont));
    m_gotoGameBTN->addTarget(ui::TouchUpInside, this, [this](ui::Control &) { onGotoGame(); });
    m_contentBG->addSubview(m_gotoGameBTN);
    m_headSeparatorView = new ui::View(ui::Rect(0, 0, w, 0.5));
    m_contentBG->addSubview(m_headSeparatorView);

    m_pollingBG = new ui::View(ui::Rect(0, 0, w, kPollPanelHeight));
    m_pollingBG->setBackgroundColor(Qt::transparent);
    // Kept while a result view stands in its place.
    m_pollingBG->setOwner(this);
    m_contentBG->addSubview(m_pollingBG);
    m_allCoinLbl = pollLabel(m_pollingBG, ui::Rect(kPollMargin, 10, w - 2 * kPollMargin, 20));
    m_pollField = new ui::TextField(ui::Rect(kPollMargin, 40, w - 2 * kPollMargin, kPollFieldHeight));
    m_pollField->setShouldReturn(this, [this] { return textFieldShouldReturn(); });
    m_pollingBG->addSubview(m_pollField);
    // The extra 10 in the width makes up for the gap that follows the last amount button, so that
    // button ends level with the text field above.
    m_coinBGView = new ui::View(ui::Rect(kPollMargin, 90, w - 2 * kPollMargin + 10, kPollCoinRowHeight));
    m_coinBGView->setBackgroundColor(Qt::transparent);
    m_pollingBG->addSubview(m_coinBGView);
    m_notEnoughBTN = new ui::Button(ui::Rect(kPollMargin, 136, 120, kPollRowHeight));
    m_notEnoughBTN->titleLabel()->setFont(ui::Font::systemFont(kPollFont));
    m_notEnoughBTN->addTarget(ui::TouchUpInside, this, [this](ui::Control &) { onNotEnough(); });
    m_pollingBG->addSubview(m_notEnoughBTN);
    m_doneBTN = new ui::Button(ui::Rect(w - kPollMargin - 150, 136, 150, kPollRowHeight));
    m_doneBTN->setTitle(kPollDone, ui::ControlStateNormal);
    m_doneBTN->addTarget(ui::TouchUpInside, this, [this](ui::Control &) { onDone(); });
    m_pollingBG->addSubview(m_doneBTN);
    m_taxLbl = pollLabel(m_pollingBG, ui::Rect(kPollMargin, 184, w - 2 * kPollMargin, 20), kPollCoinFont);
    m_taxLbl->setText(kPollTax);
}

void KXPollDetailVC::styleViews()
{
    // The cast gives the three list entries one type, which the compiler needs to form the list.
    for (ui::View *themed : {view(), m_contentBG, static_cast<ui::View *>(m_scrollView)})
        kxconfig::setConfigBackground(themed, kPollBackgroundKey);
    kxconfig::setConfigBackground(m_headLineView, kPollHeadLineKey);
    kxconfig::setConfigBackground(m_headSeparatorView, kPollLinesKey);
    for (ui::View *line : m_lines)
        kxconfig::setConfigBackground(line, kPollLinesKey);
    for (ui::Label *caption : m_propertyLbls)
        kxconfig::setConfigText(caption, kPollCaptionKey);
    m_headView->setNeedBet(false);
    kxconfig::setConfigNText(m_gotoGameBTN, kPollCaptionKey);
    m_gotoGameBTN->setBorderColor(KXAppEngine::colorForColorKey(kPollBorderKey));
    m_gotoGameBTN->setBorderWidth(1);
    m_gotoGameBTN->setCornerRadius(kPollGotoRadius);
    m_gotoGameBTN->setClipsToBounds(true);
    kxconfig::setConfigText(m_temaLbl, kPollCaptionKey);
    kxconfig::setConfigText(m_polledLbl, kPollCaptionKey);
    kxconfig::setConfigText(m_conentLbl, kPollCaptionKey);
    kxconfig::setConfigText(m_allCoinLbl, kPollNoteKey);
    kxconfig::setConfigText(m_taxLbl, kPollNoteKey);
    kxconfig::setConfigText(m_pollField, kPollCaptionKey);
    kxconfig::setConfigBackground(m_pollField, kPollFieldKey);
    m_pollField->setCornerRadius(kPollRadius);
    m_pollField->setClipsToBounds(true);
    // A transparent view 10 wide on the left keeps the text off the field's edge. The mode Always
    // holds it there during editing too.
    auto *inset = new ui::View(ui::Rect(0, 0, kPollFieldInset, kPollFieldInset));
    inset->setBackgroundColor(Qt::transparent);
    m_pollField->setLeftView(inset);
    m_pollField->setLeftViewMode(ui::TextField::ViewMode::Always);
    kxconfig::setConfigNText(m_notEnoughBTN, kPollMoreKey);
    m_doneBTN->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_doneBTN->setCornerRadius(kPollRadius);
    m_doneBTN->setClipsToBounds(true);
    // The fill is an image and not a background colour, so the clipping set just above is what
    // rounds its corners.
    m_doneBTN->setBackgroundImage(kximage::ky_imageWithColor(kxcolor::kx_colorWithHexString(kPollDoneFill)),
                                  ui::ControlStateNormal);
}

// The header's height moves everything under it; the panel or the result
// view starts under the separator.
void KXPollDetailVC::layOutContent()
{
    // Callers may come before the view is loaded, when the controls used below do not exist yet.
    if (!isViewLoaded())
        return;
    const double w = view()->bounds().width();
    // The running y starts at the header's bottom. With a header of 200 the rows start at 200, 236
    // and 272, the separator lies at 308, and the panel or result view starts at 308.5.
    double y = m_headView->frame().height();
    m_headLineView->setFrame(ui::Rect(0, y, w, 0.5));
    const double valueX = kPollMargin + kPollCaptionWidth;
    for (int i = 0; i < m_propertyLbls.size(); ++i) {
        const double rowY = y + i * kPollRowHeight;
        m_propertyLbls[i]->setFrame(ui::Rect(kPollMargin, rowY, kPollCaptionWidth, kPollRowHeight));
        m_lines[i]->setFrame(ui::Rect(kPollMargin, rowY + kPollRowHeight - 0.5, w - 2 * kPollMargin, 0.5));
    }
    m_conentLbl->setFrame(ui::Rect(valueX, y, w - valueX - kPollMargin, kPollRowHeight));
    const double teamY = y + kPollRowHeight;
    // Half the spare height centres each control in its 36-point row: 6 above the 24-point icon
    // and 5 above the 26-point button.
    m_teamImg->setFrame(ui::Rect(valueX, teamY + (kPollRowHeight - kPollIconSide) / 2, kPollIconSide, kPollIconSide));
    m_temaLbl->setFrame(ui::Rect(valueX + kPollIconSide + 6, teamY, 150, kPollRowHeight));
    m_gotoGameBTN->setFrame(ui::Rect(w - kPollMargin - kPollGotoWidth, teamY + (kPollRowHeight - kPollGotoHeight) / 2,
                                     kPollGotoWidth, kPollGotoHeight));
    m_polledLbl->setFrame(ui::Rect(valueX, y + 2 * kPollRowHeight, 150, kPollRowHeight));
    y += kPollInfoHeight;
    m_headSeparatorView->setFrame(ui::Rect(0, y, w, 0.5));
    const double below = m_headSeparatorView->frame().maxY();
    // A result view takes the panel's place when there is one. It keeps its own height, which then
    // decides the height of the scrolled content.
    ui::View *lower = m_resultView ? static_cast<ui::View *>(m_resultView) : m_pollingBG;
    lower->setFrame(ui::Rect(0, below, w, lower->frame().height()));
    m_contentBG->setFrame(ui::Rect(0, 0, w, lower->frame().maxY()));
    m_scrollView->setContentSize(ui::Size(w, m_contentBG->frame().height()));
    const double viewHeight = view()->bounds().height();
    // A negative keyboard top stands for no keyboard. In a view 600 high, a keyboard top of 350
    // cuts the scroll view to 350, while a top of 600 leaves it at full height.
    const double bottom = m_keyboardTop >= 0 && m_keyboardTop < viewHeight ? m_keyboardTop : viewHeight;
    m_scrollView->setFrame(ui::Rect(0, 0, w, bottom));
}

// ---- panel ----------------------------------------------------------------------------

void KXPollDetailVC::setBetInfodata(std::shared_ptr<BetInfoV2> betInfodata)
{
    m_betInfodata = std::move(betInfodata);
    const QString currency = m_betInfodata && m_betInfodata->data ? m_betInfodata->data->currency_type : QString();
    m_moneytype = KXMoneyDefaults::displayName(currency);
    if (isViewLoaded()) {
        m_notEnoughBTN->setTitle(kPollTooLittleFormat.arg(m_moneytype), ui::ControlStateNormal);
        addPollDataToView();
    }
}

// Fills the header, the staked amount, the content line, the balance and the amount buttons from
// the guess. It also runs after an accepted bet, which asks for the balance afresh.
void KXPollDetailVC::addPollDataToView()
{
    if (!isViewLoaded() || !m_betInfodata)
        return;
    m_notEnoughBTN->setTitle(kPollTooLittleFormat.arg(m_moneytype), ui::ControlStateNormal);
    m_headView->setPollData(m_betInfodata);
    BetInfoV2Data *guess = m_betInfodata->data.get();
    if (guess) {
        // The staked amount comes from the option at the chosen position, or else from the total
        // of the option whose sort_order matches. If neither is there the label keeps its text.
        const std::shared_ptr<BetInfoV2DataOptions> atIndex = guess->options.recordAt(m_choosedIndex);
        if (atIndex && !atIndex->bet_score.isEmpty())
            m_polledLbl->setText(atIndex->bet_score);
        else if (const auto team = polledTeam())
            m_polledLbl->setText(team->bet_score_total);
        // Written last so that a recorded bet's own score, when not empty, replaces the amount
        // chosen above.
        if (m_betRecordnewData && m_betRecordnewData->data && m_betRecordnewData->data->bet_record
            && !m_betRecordnewData->data->bet_record->result_score.isEmpty())
            m_polledLbl->setText(m_betRecordnewData->data->bet_record->result_score);
        if (!guess->content.isEmpty())
            m_conentLbl->setText(guess->content);
    }
    const QString currency = guess ? guess->currency_type : QString();
    // The closure carries its own copy of the currency, so the balance field it reads matches the
    // currency the request was made for.
    QPointer<KXPollDetailVC> self(this);
    KXRequestManagerMoney::getMoneyInfo(
        [self, currency](const KXResponse &response, int) {
            if (!self)
                return;
            const std::shared_ptr<MoneyInfo> reply = response.as<MoneyInfo>();
            const QVariantMap balances = reply && reply->data ? reply->data->jsonDictionary() : QVariantMap();
            const QString balance = balances.value(kPollBalanceField.arg(currency)).toString();
            // Without a balance the earlier number and label stay as they are. A failed request
            // changes nothing either, as its handler is empty.
            if (balance.isEmpty())
                return;
            // Kept as text. onDone parses it as the upper limit for a stake, and the all-in choice
            // copies it into the field.
            self->m_moneyNumber = balance;
            self->m_allCoinLbl->setText(kPollAvailableFormat.arg(self->m_moneytype, balance));
        },
        {});
    creatPollCoinsBTN();
    layOutContent();
}

// Rebuilds the amount buttons from the guess. The all-in button comes after the offered amounts,
// and is the sole button when there are none.
void KXPollDetailVC::creatPollCoinsBTN()
{
    if (!isViewLoaded())
        return;
    // A copy of the list, because removing a button changes the parent's subviews during the loop.
    const std::vector<ui::View *> old = m_coinBGView->subviews();
    for (ui::View *button : old)
        button->removeFromSuperview();
    const QStringList amounts = m_betInfodata && m_betInfodata->data ? m_betInfodata->data->bet_score_options.texts()
                                                                     : QStringList();
    for (int i = 0; i < amounts.size(); ++i)
        creatPollOneCoinBTNAtIndex(i, amounts[i]);
    creatPollOneCoinBTNAtIndex(int(amounts.size()), AllIn);
}

void KXPollDetailVC::creatPollOneCoinBTNAtIndex(int index, const QString &title)
{
    const ui::Rect row = m_coinBGView->bounds();
    // On a screen 375 wide the row is 355, so a cell is 88.75 and a button 78.75. The fourth
    // starts at 266.25 and ends at 345, the width of the text field. A fifth would start at 355,
    // past the row.
    const double q = row.width() / kPollCoinCells;
    auto *button = new ui::Button(ui::Rect(index * q, row.y(), q - 10, row.height()));
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kPollCoinFont));
    kxconfig::setConfigNText(button, kPollCaptionKey);
    button->setCornerRadius(kPollRadius);
    button->setClipsToBounds(true);
    button->setBorderColor(KXAppEngine::colorForColorKey(kPollBorderKey));
    button->setBorderWidth(1);
    // The button carries its amount as a QString. chooseCoinToPoll asks for exactly that type, so
    // attaching another type would make the tap do nothing.
    kxviewlayout::setCustomObj(button, title);
    button->addTarget(ui::TouchUpInside, this,
                      [this](ui::Control &sender) { chooseCoinToPoll(dynamic_cast<ui::Button *>(&sender)); });
    m_coinBGView->addSubview(button);
}

// Puts the tapped amount into the field, replacing what was there. It posts nothing: the bet still
// has to go through onDone and its checks.
void KXPollDetailVC::chooseCoinToPoll(ui::Button *sender)
{
    const std::any *attached = sender ? kxviewlayout::customObj(sender) : nullptr;
    // The pointer form of any_cast gives null for another type instead of throwing.
    const QString *title = attached ? std::any_cast<QString>(attached) : nullptr;
    if (!title)
        return;
    if (*title != AllIn) {
        m_pollField->setText(*title);
        return;
    }
    // Both values go into one arg call, so a percent sign in the first cannot be taken for the
    // second placeholder.
    KXAlertView *alert = KXAlertView::alertTitle(kPollAllInTitle, kPollAllInMessage.arg(m_moneytype, m_moneyNumber));
    alert->addButton(kPollCancel, {});
    QPointer<KXPollDetailVC> self(this);
    // The balance is read at the moment of confirming, so a wallet reply that arrived while the
    // alert was open counts. The alert is dismissed even if the screen has gone.
    alert->addButton(kPollConfirm, [self](KXAlertView *shown, ui::Button *) {
        if (self)
            self->m_pollField->setText(self->m_moneyNumber);
        shown->dismiss();
    });
    alert->show();
}

// ---- the match ------------------------------------------------------------------------

void KXPollDetailVC::setGameData(std::shared_ptr<CompetitionsMatchDetail> gameData)
{
    m_gameData = std::move(gameData);
    m_polledMatch.reset();
    if (!isViewLoaded())
        return;
    m_headView->setData(m_gameData);
    if (m_resultView)
        m_resultView->setGameData(polledMatch());
    m_scrollView->setHidden(!m_gameData);
    addTitleView();
    addGameDataToView();
}

void KXPollDetailVC::addGameDataToView()
{
    m_headView->setData(m_gameData);
    // Without a team the icon and name stay as they are. The layout still runs, since the header
    // has just been given new data and its height moves the rows.
    if (const auto team = polledMatch()) {
        kxwebimage::kx_setImageWithURL(m_teamImg, QUrl(team->logo), ui::imageNamed(kPollLogoPlaceholder));
        m_temaLbl->setText(team->name);
    }
    layOutContent();
}

void KXPollDetailVC::addTitleView()
{
    const auto teams = m_gameData && m_gameData->data ? m_gameData->data->teams.records()
                                                      : std::vector<std::shared_ptr<CompetitionsMatchDetailDataTeams>>();
    // The title has room for exactly two names around the VS, in widths of 80, 40 and 80 that add
    // up to 200. With another number of teams the current title stays.
    if (teams.size() != 2)
        return;
    auto *title = new ui::View(ui::Rect(0, 0, kPollTitleWidth, kPollTitleHeight));
    title->setBackgroundColor(Qt::transparent);
    const auto part = [title](double x, double width, const QString &text, const QString &color) {
        auto *label = new ui::Label(ui::Rect(x, 0, width, kPollTitleHeight));
        label->setBackgroundColor(Qt::transparent);
        label->setFont(ui::Font::boldSystemFont(kPollTitleFont));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(kxcolor::kx_colorWithHexString(color));
        label->setText(text);
        title->addSubview(label);
    };
    part(0, kPollTitleSide, teams[0]->name, kPollTitleNameColor);
    part(kPollTitleSide, kPollTitleMiddle, kPollVs, kPollTitleVsColor);
    part(kPollTitleSide + kPollTitleMiddle, kPollTitleSide, teams[1]->name, kPollTitleNameColor);
    navigationItem()->setTitleView(title);
}

// Remembers the chosen side and caches its team when the match is at hand. If no team is found at
// that index, the cached team is left unchanged.
void KXPollDetailVC::setChoosedIndex(int index)
{
    m_choosedIndex = index;
    const auto team = m_gameData && m_gameData->data ? m_gameData->data->teams.recordAt(index) : nullptr;
    if (team)
        m_polledMatch = team;
}

// Before the view is loaded the flag is just stored, and viewDidLoad applies it to the button.
void KXPollDetailVC::setCanGotoGame(bool can)
{
    m_canGotoGame = can;
    if (isViewLoaded())
        m_gotoGameBTN->setHidden(!can);
}

// Finds the team the user backed and caches it. A bet placed on this screen comes first, then the
// loaded record, then the index chosen by the opener. It is more than a getter: a sort_order of
// "1" also sets m_choosedIndex to 1, which polledTeam relies on.
std::shared_ptr<CompetitionsMatchDetailDataTeams> KXPollDetailVC::polledMatch()
{
    if (m_polledMatch)
        return m_polledMatch;
    const auto lastBet = m_data && m_data->data ? m_data->data->bet_record : nullptr;
    const auto recordBet = m_betRecordnewData && m_betRecordnewData->data ? m_betRecordnewData->data->bet_record
                                                                          : nullptr;
    // A bet with an empty ID counts as no bet, so the next source is tried.
    if (lastBet && !lastBet->id.isEmpty())
        setChoosedIndex(kxscan::leadingInteger<int>(lastBet->sort_order));
    else if (recordBet && !recordBet->id.isEmpty())
        setChoosedIndex(kxscan::leadingInteger<int>(recordBet->sort_order));
    else
        setChoosedIndex(m_choosedIndex);
    return m_polledMatch;
}

// Finds the betting option by comparing its sort_order with the chosen index, not by its position
// in the list. The option found is kept for later calls. The result is null without a guess, with
// an index outside the option count, or when no sort_order matches.
std::shared_ptr<BetInfoV2DataOptions> KXPollDetailVC::polledTeam()
{
    if (m_polledTeam)
        return m_polledTeam;
    const BetInfoV2Data *guess = m_betInfodata ? m_betInfodata->data.get() : nullptr;
    if (!guess || m_choosedIndex < 0 || m_choosedIndex >= guess->options.size())
        return nullptr;
    for (const auto &option : guess->options.records()) {
        if (kxscan::leadingInteger<int>(option->sort_order) == m_choosedIndex) {
            m_polledTeam = option;
            break;
        }
    }
    return m_polledTeam;
}

// ---- betting --------------------------------------------------------------------------

void KXPollDetailVC::onDone()
{
    BetInfoV2Data *guess = m_betInfodata ? m_betInfodata->data.get() : nullptr;
    // A missing guess is treated like one whose countdown has run out: the user is told and the
    // screen closes.
    if (!guess || kxscan::leadingInteger<qint64>(guess->bet_countdown_time) <= 0) {
        ui::Toast::showInfo(kPollClosedBeforeBet);
        pop();
        return;
    }
    const QString amount = m_pollField->text();
    // The checks run from coarse to fine, and the first that fails gives the message. "0" stops at
    // the zero check, "12a" at the digit check, and "500" with a balance of "300" at the last one.
    // A bet is posted just while m_betHandle is -1, so a second tap during a request sends
    // nothing.
    const qint64 stake = kxscan::leadingInteger<qint64>(amount);
    if (stake <= 0)
        ui::Toast::showInfo(kPollZeroAmount);
    else if (!allDigits(amount.trimmed()))
        ui::Toast::showInfo(kPollNotDigits);
    else if (stake > kxscan::leadingInteger<qint64>(m_moneyNumber))
        ui::Toast::showInfo(kPollTooLittleFormat.arg(m_moneytype));
    else if (m_betHandle == -1)
        postBet(amount.trimmed(), true);
    // The field is emptied whether the bet was posted or refused by a check. postBet already has
    // its own copy of the amount.
    m_pollField->setText(QString());
    m_pollField->endEditing(true);
}

// Sends the bet and handles both answers. It needs a guess with data, which onDone has checked.
// When replayOnLoss is true, a failure that is not a stated refusal sends the same amount once
// more.
void KXPollDetailVC::postBet(const QString &amount, bool replayOnLoss)
{
    BetInfoV2Data *guess = m_betInfodata->data.get();
    const std::shared_ptr<BetInfoV2DataOptions> team = polledTeam();
    // On a replay the first attempt's overlay is still showing, so it is removed before a new one
    // is added.
    ui::ProgressOverlay::hideAllFor(view(), false);
    ui::ProgressOverlay::showAddedTo(view(), true);
    QPointer<KXPollDetailVC> self(this);
    // Set before the post: a reply the request stack answers at once finds it.
    m_betHandle = 0;
    const int handle = P::bet_betWithBetInfoID(
        guess->id, team ? team->id : QString(), amount, guess->currency_type,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            // Cleared first so that another bet can be posted from here on.
            self->m_betHandle = -1;
            ui::ProgressOverlay::hideAllFor(self->view(), true);
            const std::shared_ptr<KXPoll> reply = response.as<KXPoll>();
            self->m_data = reply ? KXPoll::createWithDictionary(reply->jsonDictionary()) : nullptr;
            // Runs before the label is set below, because it writes the same label from the older
            // data and would overwrite the new bet's score.
            self->addPollDataToView();
            if (self->m_data && self->m_data->data && self->m_data->data->bet_record)
                self->m_polledLbl->setText(self->m_data->data->bet_record->result_score);
            // Type 1 is the view for a placed bet, and data type 1 makes it read m_data, stored a
            // few lines above.
            self->changeStateToResutl(1, 1);
        },
        [self, amount, replayOnLoss](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_betHandle = -1;
            // The bet may stand: its kept envelope goes out once more, and
            // the server answers it with its first reply.
            if (!pollRefused(error) && replayOnLoss) {
                // Passing false ends the chain: a second loss goes on to betFailed. The overlay is
                // left showing, and the new call replaces it.
                self->postBet(amount, false);
                return;
            }
            ui::ProgressOverlay::hideAllFor(self->view(), false);
            self->betFailed(error);
        });
    // The handle is kept just while the value is still the 0 set before the post. If an answer
    // came during the call, the member is already -1 or holds the replay's handle, and storing
    // this one would make onDone ignore later taps. The self check covers a screen destroyed by
    // such an answer.
    if (self && m_betHandle == 0)
        m_betHandle = handle;
}

// Turns a failed bet into a message. The closed code also leaves the screen, while a low balance
// or a refusal with its own text keeps the panel up for another try. What remains is shown as a
// network failure with the result view of type 0.
void KXPollDetailVC::betFailed(const fnd::Error &error)
{
    const QString code = error.userInfo().value(QStringLiteral("code")).toString();
    const QVariant message = error.userInfo().value(QStringLiteral("message"));
    if (code == kPollCodeClosed) {
        if (m_data && m_data->data)
            m_data->data->bet_status = kPollClosed;
        ui::Toast::showInfo(kPollClosedByServer);
        pop();
    } else if (code == kPollCodeBalance) {
        // The message names the currency by its display name, as worked out in setBetInfodata.
        ui::Toast::showInfo(kPollBalanceFormat.arg(m_moneytype));
    } else if (pollRefused(error) && message.typeId() == QMetaType::QString && !message.toString().isEmpty()) {
        ui::Toast::showInfo(message.toString());
    } else {
        ui::Toast::showError(kPollNoNetwork);
        changeStateToResutl(0, 1);
    }
}

// ---- result views ---------------------------------------------------------------------

void KXPollDetailVC::changeStateToResutl(unsigned type, int dataType)
{
    // Called for its effect of loading the view, as the panel removed next does not exist before
    // that.
    if (!isViewLoaded())
        view();
    m_pollingBG->removeFromSuperview();
    // A detached view goes at the next turn of the event loop.
    if (m_resultView)
        m_resultView->removeFromSuperview();
    // Types 0 to 5 give a view; for another type this is null and the method stops after the
    // layout.
    m_resultView = KXPollDetailResultView::viewWithType(type);
    if (!m_resultView) {
        layOutContent();
        return;
    }
    m_resultView->setDelegate(this);
    std::shared_ptr<KBaseContent> guess;
    // Data type 1 reads the bet just posted on this screen, and other values read the loaded
    // record. Either may be missing, in which case the view is given null.
    if (dataType == 1)
        guess = m_data ? m_data->data : nullptr;
    else
        guess = m_betRecordnewData ? m_betRecordnewData->data : nullptr;
    m_resultView->setData(guess);
    // The team may still be missing while the match is loading. setGameData hands it to the same
    // view once it arrives.
    m_resultView->setGameData(polledMatch());
    m_contentBG->addSubview(m_resultView);
    layOutContent();
}

void KXPollDetailVC::changeStateToPolling()
{
    // With the panel already in place there is nothing to swap.
    if (m_pollingBG->superview() == m_contentBG)
        return;
    if (m_resultView)
        m_resultView->removeFromSuperview();
    // Cleared because the removed view is about to be destroyed, and because layOutContent takes
    // the panel just when this pointer is null.
    m_resultView = nullptr;
    m_contentBG->addSubview(m_pollingBG);
    layOutContent();
}

// Carries out the tap that a result view reported. Continue and retry both bring the betting panel
// back, and an unknown code is ignored.
void KXPollDetailVC::onPollDetailViewTouchAction(unsigned action)
{
    switch (action) {
    case 0: goRank4Bet(); break;
    case 1: goRank4Profit(); break;
    case 2:
    case 3: changeStateToPolling(); break;
    case 4: {
        const auto team = polledTeam();
        share(kPollWinTitleFormat.arg(team ? team->name : QString()), kPollWinContent);
        break;
    }
    case 5: {
        const auto teams = m_gameData && m_gameData->data ? m_gameData->data->teams.records()
                                                          : std::vector<std::shared_ptr<CompetitionsMatchDetailDataTeams>>();
        // The invitation names both sides, so it needs exactly two teams. The three texts go into
        // a single arg call, so a team name containing "%1" stays as it is.
        if (teams.size() == 2)
            share(kPollInviteTitleFormat.arg(m_gameData->data->title, teams[0]->name, teams[1]->name),
                  kPollInviteContent);
        break;
    }
    case 6: onNotEnough(); break;
    case 7: pushNamed(kPollMatchListScreen); break;
    default: break;
    }
}

// Opens the share sheet with the link of the bet made here, or with the record's link if that one
// is empty. The hook is switched off before the sheet opens and on again as soon as the call
// returns.
void KXPollDetailVC::share(const QString &title, const QString &content)
{
    const auto lastBet = m_data && m_data->data ? m_data->data->bet_record : nullptr;
    const auto recordBet = m_betRecordnewData && m_betRecordnewData->data ? m_betRecordnewData->data->bet_record
                                                                          : nullptr;
    QString url = lastBet ? lastBet->share_url : QString();
    if (url.isEmpty() && recordBet)
        url = recordBet->share_url;
    initAndDealloc(false);
    ShareSheet::showWithTypeImageTitleContentUrl(1, QVariant::fromValue(ui::imageNamed(kPollShareImage)), title,
                                                 content, url);
    initAndDealloc(true);
}

void KXPollDetailVC::goRank4Bet()
{
    // After a bet made without a loaded record, the reply is read as a record by its dictionary.
    // It stays in the member, so methods that read the record afterwards see it too.
    if (!m_betRecordnewData)
        m_betRecordnewData = BetRecordNew::createWithDictionary(m_data ? m_data->jsonDictionary() : QVariantMap());
    const BetRecordNewData *record = m_betRecordnewData->data.get();
    auto *board = new KXGuessRank4CurrentBetVC();
    if (record) {
        board->setGuessId(record->id);
        // The board has its own option type, so ID and name are copied into new objects. The board
        // thus shares no option with this screen.
        std::vector<std::shared_ptr<GuessDetailOption>> options;
        for (const auto &option : record->options.records()) {
            auto copy = std::make_shared<GuessDetailOption>();
            copy->id = option->id;
            copy->name = option->name;
            options.push_back(std::move(copy));
        }
        board->setOptions(std::move(options));
        board->setCurrency_type(record->currency_type);
    }
    // Pushing hands the board over to the navigation controller. Without one nobody would own it,
    // so it is deleted here.
    if (navigationController())
        navigationController()->pushViewController(board, true);
    else
        delete board;
}

void KXPollDetailVC::goRank4Profit()
{
    const BetRecordNewData *record = m_betRecordnewData ? m_betRecordnewData->data.get() : nullptr;
    auto *board = new KXGuessRank4CurrentProfitVC();
    if (record) {
        board->setGuessId(record->id);
        board->setCurrency_type(record->currency_type);
    }
    // The same ownership rule as in goRank4Bet: the board is pushed, or deleted when there is
    // nowhere to push it.
    if (navigationController())
        navigationController()->pushViewController(board, true);
    else
        delete board;
}

// Prefers the match ID from the bet placed here and falls back to the loaded record. The ID
// travels as a named property to a screen that is opened by its class name.
void KXPollDetailVC::onGotoGame()
{
    QString matchId = m_data && m_data->data ? m_data->data->related_id : QString();
    if (matchId.isEmpty() && m_betRecordnewData && m_betRecordnewData->data)
        matchId = m_betRecordnewData->data->related_id;
    pushNamed(kPollMatchScreen, {{QStringLiteral("matchID"), matchId}});
}

// Serves the panel's button and action code 6 of the result views. Currency "a" leads to
// MoneyGetVC; another one, or a missing guess, leads to KXMyTaskList. The hook goes off here and
// comes on again in viewWillAppear.
void KXPollDetailVC::onNotEnough()
{
    analytics::AnalyticsClient::shared().event(kPollMoreCoinsEvent);
    initAndDealloc(false);
    const QString currency = m_betInfodata && m_betInfodata->data ? m_betInfodata->data->currency_type : QString();
    pushNamed(currency == kPollFreeCurrency ? kPollMoneyGetScreen : kPollTaskScreen);
}

void KXPollDetailVC::hidenKeyboard()
{
    m_pollField->endEditing(true);
}

void KXPollDetailVC::scrollViewWillBeginDragging(ui::ScrollView &)
{
    hidenKeyboard();
}

// The return key just closes the keyboard; placing the bet still takes the button.
bool KXPollDetailVC::textFieldShouldReturn()
{
    m_pollField->endEditing(true);
    return true;
}

// The keyboard's top in the view's coordinates: while it lies above the
// view's bottom the field scrolls to the scroll view's top and the scroll
// view ends at the keyboard; otherwise it fills the view.
void KXPollDetailVC::keyboardChangeFrame(const fnd::Notification &notification)
{
    const ui::Keyboard::Info info = ui::Keyboard::info(notification);
    const ui::Rect end = view()->convertRectFromView(info.endFrame, nullptr);
    const double viewHeight = view()->bounds().height();
    // Stored before the layout because layOutContent takes the scroll view's height from it. The
    // offset is set after the layout, when the field and the scroll view have their new frames.
    m_keyboardTop = end.y();
    layOutContent();
    if (end.y() < viewHeight) {
        const ui::Rect field = m_pollField->convertRectToView(m_pollField->bounds(), m_scrollView);
        m_scrollView->setContentOffset(ui::Point(0, field.y()));
    }
}

void KXPollDetailVC::pop()
{
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

// Forwards to an optional hook. An object that does not derive from the hook class ignores both
// the on and the off call.
void KXPollDetailVC::initAndDealloc(bool on)
{
    if (auto *hook = dynamic_cast<KXPollDetailVCInitAndDealloc *>(this))
        hook->pollDetailVCInitAndDealloc(on);
}

void KXPollDetailVC::pushNamed(const QString &className, const QVariantMap &properties)
{
    KXNamedScreen::push(navigationController(), className, properties);
}
