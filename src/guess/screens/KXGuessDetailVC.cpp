/*
 * Runs the guess screen: it loads a guess and then its match, and shows them as a table header
 * with a result panel as the footer. The type picks the first request and the first panel: 0 shows
 * an existing bet by its result, 1 opens the bet form. Panels report taps back here, where a bet
 * is checked, sent and, on a lost reply, sent once more. Two serials, one for loading and one for
 * betting, make late callbacks harmless, so a step that ends or replaces a request must move its
 * serial.
 */
#include "guess/screens/KXGuessDetailVC.h"

#include "guess/screens/KXGuessDetailMatch.h"
#include "guess/screens/KXGuessDetailResult0.h"
#include "guess/screens/KXGuessDetailResult1.h"
#include "guess/screens/KXGuessDetailResult2.h"
#include "guess/screens/KXGuessDetailResult3.h"
#include "guess/screens/KXGuessDetailResult4.h"
#include "guess/screens/KXGuessDetailResult5.h"
#include "guess/screens/KXGuessRank4CurrentBetVC.h"
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"

#include "guess/BetInfoV2Data.h"
#include "guess/CompetitionDetail.h"
#include "guess/CompetitionTeam.h"
#include "guess/GuessDetail.h"
#include "guess/KXRequestManager+Guess.h"

#include "widgets/kxview.h"

#include "core/KXAppEngine.h"
#include "core/KXNamedScreen.h"
#include "network/KXRequestManager.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

namespace G = KXRequestManagerGuess;

const QString kDetailVCBadInput = QStringLiteral("参数传入错误！");
const QString kDetailVCClosedBeforeBet = QStringLiteral("下注失败\n本场竞猜已经封盘");
const QString kDetailVCNoAmount = QStringLiteral("请输入数字");
const QString kDetailVCZeroAmount = QStringLiteral("下注金额不能为0");
const QString kDetailVCBalanceTooSmall = QStringLiteral("星豆不够用");
const QString kDetailVCClosedByServer = QStringLiteral("该比赛的竞猜已封盘哦～");
const QString kDetailVCNotEnough = QStringLiteral("您的星豆不足");
const QString kDetailVCNoNetwork = QStringLiteral("网络已断开，请连接后重试");
// The text between the two places must stay equal to the separator below, spaces included, because
// setTitle searches for it to style that part.
const QString kDetailVCTitleFormat = QStringLiteral("%1  VS  %2");
const QString kDetailVCTitleVs = QStringLiteral("  VS  ");
const QString kDetailVCTitleKey = QStringLiteral("T1");
const QString kDetailVCTitleVsKey = QStringLiteral("T7");
constexpr double kDetailVCTitleFontSize = 19;
constexpr double kDetailVCTitleVsFontSize = 15;
constexpr double kDetailVCTitleWidth = 240;
constexpr double kDetailVCTitleHeight = 24;

const QString kDetailVCAnalyticsEvent = QStringLiteral("gameEvent_Guess");
const QString kDetailVCBetPageLabel = QStringLiteral("bet_Page");
const QString kDetailVCResultLabel = QStringLiteral("guess_Result");
const QString kDetailVCRankLabel = QStringLiteral("bet_Rank");
const QString kDetailVCProfitLabel = QStringLiteral("bet_Profit");

const QString kDetailVCTaskScreen = QStringLiteral("KXMyTaskList");
const QString kDetailVCMatchScreen = QStringLiteral("GameEventDetailVC");
const QString kDetailVCMatchListScreen = QStringLiteral("GameEventMatchListVC");
const QString kDetailVCDefaultCurrency = QStringLiteral("a");

constexpr int kDetailVCCodeClosed = 800;
constexpr int kDetailVCCodeBalance = 801;
constexpr int kDetailVCCodeRefused = 802;
// Stands for a request that got no reply, in contrast to a refusal by the server.
constexpr int kDetailVCCodeLost = -1;

// The bet record's result code (won, lost, betting, drawing, refunded) to
// the panel variant; -1 leaves the panel as it is.
int detailVCVariantOfResult(qint64 resultStatus)
{
    // The results are variants of switchResultByType, not class suffixes: a won bet, 0, gives
    // variant 4, which builds KXGuessDetailResult3, and a lost one, 1, gives variant 6, which
    // builds KXGuessDetailResult5.
    switch (resultStatus) {
    case 0: return 4;
    case 1: return 6;
    case 2: return 2;
    case 3: return 3;
    case 4: return 5;
    default: return -1;
    }
}

// The leading digits of the text as a number (0 without any).
qint64 detailVCLeadingAmount(const QString &text)
{
    qint64 amount = 0;
    for (const QChar c : text) {
        // isDigit also accepts digits of other scripts, which the second test turns away. So 12a3
        // gives 12, and -5 gives 0 because the sign ends the scan at once.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        // Taking 9 off the maximum first leaves room for the largest next digit, so the step below
        // cannot overflow. A longer number is held at the maximum, which the balance check then
        // compares like other amounts.
        if (amount > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::numeric_limits<qint64>::max();
        amount = amount * 10 + (c.unicode() - '0');
    }
    return amount;
}

// The older record by key; a countdown the reply left out or blank stays
// out, as the bet flow tells a guess without one from one run down.
std::shared_ptr<GuessDetail> detailVCGuessOfBetInfo(const BetInfoV2Data &info)
{
    // The key is removed from a copy of the fields, because guessDetailResult asks cameWith
    // whether it was present at all and takes its absence to mean betting is closed.
    QVariantMap fields = info.jsonDictionary();
    if (info.bet_countdown_time.trimmed().isEmpty())
        fields.remove(QStringLiteral("bet_countdown_time"));
    return GuessDetail::modelWithDictionary(fields);
}

QString detailVCOptionName(const GuessDetail &guess, std::size_t index)
{
    return index < guess.options.size() && guess.options[index] ? guess.options[index]->name : QString();
}

} // namespace

KXGuessDetailVC::KXGuessDetailVC() = default;

KXGuessDetailVC::~KXGuessDetailVC()
{
    // A QPointer to this object is not cleared until the QObject destructor runs, so the serials
    // moved in here are what stop a cancelled request from calling back into a half-destroyed
    // screen.
    cancelLoading();
    // The table is null if the view was not loaded. Otherwise the header's timer is stopped and
    // the table loses its pointers to this screen.
    if (m_tableView) {
        if (auto *header = qobject_cast<KXGuessDetailMatch *>(m_tableView->tableHeaderView()))
            header->stopTimer();
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

bool KXGuessDetailVC::registerByName()
{
    // The static local makes registration happen once; later calls return the first result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXGuessDetailVC, ui::ViewController>(ClassName);
    return registered;
}

void KXGuessDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // A handle of -1 means that no request is pending.
    m_handle1 = -1;
    m_handle2 = -1;
    m_titleLabel = new ui::Label(ui::Rect(0, 0, kDetailVCTitleWidth, kDetailVCTitleHeight));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    navigationItem()->setTitleView(m_titleLabel);
    m_tableView = new ui::TableView(view()->bounds());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->registerCellClass<ui::TableViewCell>(NullCellIdentifier);
    view()->addSubview(m_tableView);
    // Loading comes last because its callbacks use the table and the title label.
    reloadData();
}

void KXGuessDetailVC::setTitle(const QString &title)
{
    ui::ViewController::setTitle(title);
    // Before viewDidLoad there is no label, so the title is kept by the base class alone.
    if (!m_titleLabel)
        return;
    ui::TextAttributes whole;
    whole.font = ui::Font::boldSystemFont(kDetailVCTitleFontSize);
    whole.foregroundColor = KXAppEngine::colorForColorKey(kDetailVCTitleKey);
    ui::AttributedString text(title, whole);
    // For A  VS  B the separator is found at 1 and the smaller font covers 6 characters from
    // there. A title without it keeps one style throughout.
    const int at = int(title.indexOf(kDetailVCTitleVs));
    if (at >= 0) {
        ui::TextAttributes vs;
        vs.font = ui::Font::boldSystemFont(kDetailVCTitleVsFontSize);
        vs.foregroundColor = KXAppEngine::colorForColorKey(kDetailVCTitleVsKey);
        text.addAttributes(vs, ui::TextRange{at, int(kDetailVCTitleVs.size())});
    }
    m_titleLabel->setAttributedText(text);
}

void KXGuessDetailVC::setTitleByTeam1(const QString &team1, const QString &team2)
{
    // Both names are filled in one pass, so a percent mark in the first is not replaced by the
    // second.
    setTitle(kDetailVCTitleFormat.arg(team1, team2));
}

// Drops the load and the bet together. It leaves the progress overlay up, since the dropped
// callbacks no longer hide it, so callers that stay on screen hide it themselves.
void KXGuessDetailVC::cancelLoading()
{
    // The serials move first: a cancelled request still reports a failure,
    // which must not reach the screen.
    ++m_loadSerial;
    ++m_betSerial;
    if (m_handle1 != -1)
        KXRequestManager::cancelRequest(m_handle1);
    if (m_handle2 != -1)
        KXRequestManager::cancelRequest(m_handle2);
    m_handle1 = -1;
    m_handle2 = -1;
}

// Starts the load from its first step, dropping whatever is under way. A successful first step
// leads to loadMatch, which leads to reloadView.
void KXGuessDetailVC::reloadData()
{
    cancelLoading();
    ui::ProgressOverlay::hideAllFor(view(), false);
    const quint64 serial = m_loadSerial;
    QPointer<KXGuessDetailVC> self(this);
    // Tests the pointer before the serial, so it can also be asked after the screen is gone.
    const auto current = [self, serial] { return self && self->m_loadSerial == serial; };
    const auto failed = [self, current](int code, const QString &message) {
        if (current())
            self->loadFailed(code, message, false);
    };
    if (m_type == 0) {
        // The first request uses the record id alone, but the match step needs the match id, so
        // gaps are refused before anything is sent.
        if (m_matchId.isEmpty() || m_recordId.isEmpty() || m_betOptionId.isEmpty()) {
            ui::Toast::showError(kDetailVCBadInput);
            return;
        }
        ui::ProgressOverlay::showAddedTo(view(), true);
        const int handle = G::betrecordNewBybetRecordId(
            m_recordId,
            [self, current](const std::shared_ptr<GuessDetail> &guess) {
                if (!current())
                    return;
                self->m_guessDetail = guess;
                self->loadMatch();
            },
            failed);
        // A callback may run inside the request call. By then loadMatch has moved the serial and
        // stored its own handle, which this older one must not overwrite.
        if (current())
            m_handle1 = handle;
        return;
    }
    if (m_type == 1) {
        if (m_matchId.isEmpty() || m_betOptionId.isEmpty()) {
            ui::Toast::showError(kDetailVCBadInput);
            return;
        }
        ui::ProgressOverlay::showAddedTo(view(), true);
        // An open guess is looked up by its match, with the guess id left empty.
        const int handle = G::infoByBetInfoId(
            QString(), m_matchId, QStringLiteral("0"),
            [self, current](const std::shared_ptr<BetInfoV2Data> &info) {
                if (!current())
                    return;
                // Without info the guess is null; the match is still loaded, but reloadView then
                // returns without drawing.
                self->m_guessDetail = info ? detailVCGuessOfBetInfo(*info) : nullptr;
                self->loadMatch();
            },
            failed);
        if (current())
            m_handle1 = handle;
        return;
    }
    // An unknown type has nothing to load, so the message is shown and the screen closes.
    ui::Toast::showError(kDetailVCBadInput);
    close();
}

void KXGuessDetailVC::loadMatch()
{
    // Moving the serial retires the callbacks of the first step. The overlay it put up stays until
    // this second step ends.
    const quint64 serial = ++m_loadSerial;
    QPointer<KXGuessDetailVC> self(this);
    const auto current = [self, serial] { return self && self->m_loadSerial == serial; };
    // The first request is finished, so its handle is cleared before cancelLoading could cancel
    // it.
    m_handle1 = -1;
    const int handle = G::competitionMatchByMatchId(
        m_matchId,
        [self, current](const std::shared_ptr<CompetitionDetail> &match) {
            if (!current())
                return;
            self->m_handle1 = -1;
            ui::ProgressOverlay::hideAllFor(self->view(), false);
            // An earlier failure of this step may have hidden the table.
            self->m_tableView->setHidden(false);
            self->m_competitionDetail = match;
            self->reloadView();
        },
        [self, current](int code, const QString &message) {
            if (current())
                self->loadFailed(code, message, true);
        });
    if (current())
        m_handle1 = handle;
}

void KXGuessDetailVC::loadFailed(int code, const QString &message, bool matchStep)
{
    ++m_loadSerial;
    m_handle1 = -1;
    ui::ProgressOverlay::hideAllFor(view(), false);
    // A failure in the first step leaves the table as it was; in the match step it is hidden until
    // a later load succeeds.
    if (matchStep)
        m_tableView->setHidden(true);
    QPointer<KXGuessDetailVC> self(this);
    // The retry begins again at the first step, and does nothing if the screen has gone by then.
    kxview::showLoadFailed(view(), [self] {
        if (self)
            self->reloadData();
    });
    // For a lost connection the retry view is enough; other codes also show the message.
    if (code != kDetailVCCodeLost)
        ui::Toast::showError(message);
}

void KXGuessDetailVC::reloadView()
{
    if (!m_guessDetail)
        return;
    setTitleByTeam1(detailVCOptionName(*m_guessDetail, 0), detailVCOptionName(*m_guessDetail, 1));

    // The old header's timer is stopped before a new header takes its place, since both would
    // otherwise count down.
    if (auto *old = qobject_cast<KXGuessDetailMatch *>(m_tableView->tableHeaderView()))
        old->stopTimer();
    KXGuessDetailMatch *header = KXGuessDetailMatch::viewWithDelegate(this, true);
    header->setFrame(ui::Rect(0, 0, view()->bounds().width(), KXGuessDetailMatch::GuessHeight));
    header->configWithCompetitionDetail(m_competitionDetail);
    header->configWithGuessDetail(m_guessDetail);
    m_tableView->setTableHeaderView(header);

    // An open guess starts with the bet form. After a successful bet the type is 0, so the same
    // method then shows the bet's result.
    if (m_type == 1) {
        analytics::AnalyticsClient::shared().event(kDetailVCAnalyticsEvent, kDetailVCBetPageLabel);
        switchResultByType(0);
    } else {
        analytics::AnalyticsClient::shared().event(kDetailVCAnalyticsEvent, kDetailVCResultLabel);
        showVariantOfResult();
    }
}

void KXGuessDetailVC::showVariantOfResult()
{
    // A missing guess or record counts as -1, which maps to no variant and leaves the present
    // footer in place.
    const qint64 status = m_guessDetail && m_guessDetail->bet_record ? m_guessDetail->bet_record->result_status : -1;
    const int variant = detailVCVariantOfResult(status);
    if (variant >= 0)
        switchResultByType(variant);
}

// Builds a new panel for the variant and makes it the footer. Nothing is carried over from the old
// panel, so a typed amount is gone after a switch.
void KXGuessDetailVC::switchResultByType(int variant)
{
    if (!m_tableView)
        return;
    KXGuessDetailResult *panel = nullptr;
    switch (variant) {
    case 0: {
        auto *bet = KXGuessDetailResult0::viewWithDelegate(this);
        // The form gets the team the user picked. With no match, or no team of that id, it is
        // shown without one.
        if (m_competitionDetail) {
            for (const auto &team : m_competitionDetail->teams) {
                if (team && team->id == m_betTeamId) {
                    bet->configWithCompetitionTeam(team);
                    break;
                }
            }
        }
        panel = bet;
        break;
    }
    case 1: panel = KXGuessDetailResult1::viewWithDelegate(this); break;
    case 2:
    case 3: {
        auto *placed = KXGuessDetailResult2::viewWithDelegate(this);
        // Variant 2 becomes type 0, with add and share, and variant 3 becomes type 1, with share
        // alone.
        placed->setType(variant - 2);
        panel = placed;
        break;
    }
    case 4: panel = KXGuessDetailResult3::viewWithDelegate(this); break;
    case 5: panel = KXGuessDetailResult4::viewWithDelegate(this); break;
    case 6: panel = KXGuessDetailResult5::viewWithDelegate(this); break;
    // An unknown variant leaves the panel null, which clears the footer below.
    default: break;
    }
    if (panel) {
        panel->setGuessDetail(m_guessDetail);
        ui::Rect frame = panel->frame();
        // The width follows the screen, while the height stays the one the panel chose for itself.
        frame.size.width = view()->bounds().width();
        panel->setFrame(frame);
    }
    // The panel let go is detached, and so deleted at the next turn.
    m_tableView->setTableFooterView(panel);
}

int KXGuessDetailVC::numberOfRows(ui::TableView &, int)
{
    return 1;
}

ui::TableViewCell *KXGuessDetailVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    return tableView.dequeueReusableCell(NullCellIdentifier, indexPath);
}

std::optional<double> KXGuessDetailVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    // The row only holds the place between header and panel.
    return 0.0;
}

void KXGuessDetailVC::guessDetailMatch(KXGuessDetailMatch &, const QString &optionId, const QString &teamId)
{
    // The picks must be stored before the switch, because the new form looks up its team by the
    // id.
    m_betOptionId = optionId;
    m_betTeamId = teamId;
    switchResultByType(0);
}

// Checks a bet in order: still open, text present, amount above zero, balance sufficient. A failed
// check shows its message and sends nothing; just the first also closes the screen.
void KXGuessDetailVC::guessDetailResult(KXGuessDetailResult &panel, const QString &didBet)
{
    panel.endEditing(true);
    if (!m_guessDetail || !m_guessDetail->cameWith(QStringLiteral("bet_countdown_time"))) {
        ui::Toast::showInfo(kDetailVCClosedBeforeBet);
        close();
        return;
    }
    if (didBet.isEmpty()) {
        ui::Toast::showInfo(kDetailVCNoAmount);
        return;
    }
    const qint64 amount = detailVCLeadingAmount(didBet);
    if (amount <= 0) {
        ui::Toast::showInfo(kDetailVCZeroAmount);
        return;
    }
    // Without user data the balance is 0, so a positive amount is refused. A bet equal to the
    // whole balance passes.
    const qint64 usable = m_guessDetail->user ? m_guessDetail->user->usable_score : 0;
    if (usable < amount) {
        ui::Toast::showInfo(kDetailVCBalanceTooSmall);
        return;
    }
    // A load or bet still pending is dropped first, so its late reply cannot replace the guess
    // being bet on.
    cancelLoading();
    ui::ProgressOverlay::hideAllFor(view(), false);
    ui::ProgressOverlay::showAddedTo(view(), true);
    sendBet(amount, true);
}

// Sends one bet and handles its reply. It needs a guess, which guessDetailResult has checked;
// replayOnLoss tells whether a lost reply may still be followed by a second try.
void KXGuessDetailVC::sendBet(qint64 amount, bool replayOnLoss)
{
    // The guess's own currency: the balance checked above is in it.
    const QString currency = m_guessDetail->currency_type.isEmpty() ? kDetailVCDefaultCurrency : m_guessDetail->currency_type;
    const quint64 serial = ++m_betSerial;
    QPointer<KXGuessDetailVC> self(this);
    const auto current = [self, serial] { return self && self->m_betSerial == serial; };
    m_handle2 = -1;
    const int handle = G::betByBetInfoId(
        m_guessDetail->id, m_betOptionId, amount, currency,
        [self, current](const std::shared_ptr<GuessDetail> &guess) {
            if (!current())
                return;
            self->m_handle2 = -1;
            // Moving the serial makes a repeated callback stale, and also skips the handle store
            // below if the reply came during the call.
            ++self->m_betSerial;
            ui::ProgressOverlay::hideAllFor(self->view(), true);
            self->m_type = 0;
            // A success without a guess keeps the one already shown.
            if (guess)
                self->m_guessDetail = guess;
            self->reloadView();
        },
        [self, current, amount, replayOnLoss](int code, const QString &message) {
            if (!current())
                return;
            self->m_handle2 = -1;
            ++self->m_betSerial;
            // The bet may stand: the kept envelope goes out once more, and
            // the server answers it with its first reply.
            if (code == kDetailVCCodeLost && replayOnLoss) {
                // Passing false ends the chain: a first -1 sends again, a second -1 goes to
                // betFailed and the retry panel.
                self->sendBet(amount, false);
                return;
            }
            ui::ProgressOverlay::hideAllFor(self->view(), false);
            self->betFailed(code, message);
        });
    if (current())
        m_handle2 = handle;
}

// Closed betting, a short balance and a refusal each show a message and leave the screen, as
// trying again here would not help.
void KXGuessDetailVC::betFailed(int code, const QString &message)
{
    switch (code) {
    case kDetailVCCodeClosed:
        ui::Toast::showInfo(kDetailVCClosedByServer);
        close();
        break;
    case kDetailVCCodeBalance:
        ui::Toast::showError(kDetailVCNotEnough);
        close();
        break;
    case kDetailVCCodeRefused:
        ui::Toast::showError(message);
        close();
        break;
    case kDetailVCCodeLost:
        ui::Toast::showError(kDetailVCNoNetwork);
        // No reply came to either try, so the retry panel takes the place of the form.
        switchResultByType(1);
        break;
    // Other codes leave the form in place, so the user can bet again from it.
    default:
        ui::Toast::showError(message);
        break;
    }
}

// Opens a new form instead of resending, so the next bet passes through the checks again.
void KXGuessDetailVC::guessDetailResultDidRedo(KXGuessDetailResult &)
{
    switchResultByType(0);
}

void KXGuessDetailVC::guessDetailResultDidAdd(KXGuessDetailResult &)
{
    // Adding to a bet uses the same form and the same send path as a first one.
    switchResultByType(0);
}

void KXGuessDetailVC::guessDetailResultDidHelp(KXGuessDetailResult &)
{
    pushByName(kDetailVCTaskScreen);
}

void KXGuessDetailVC::guessDetailResultDidGoEarn(KXGuessDetailResult &panel)
{
    // Earning and helping both lead to the task list.
    guessDetailResultDidHelp(panel);
}

void KXGuessDetailVC::guessDetailResultDidGoWatch(KXGuessDetailResult &)
{
    // Without a guess the match screen is opened with an empty id.
    pushByName(kDetailVCMatchScreen, {{QStringLiteral("matchID"), m_guessDetail ? m_guessDetail->related_id : QString()}});
}

void KXGuessDetailVC::guessDetailResultDidGoGuess(KXGuessDetailResult &)
{
    pushByName(kDetailVCMatchListScreen);
}

void KXGuessDetailVC::guessDetailResultDidGoRank4Bet(KXGuessDetailResult &)
{
    performRank4Bet();
}

void KXGuessDetailVC::guessDetailResultDidGoRank4Profit(KXGuessDetailResult &)
{
    performRank4Win();
}

// Reports the visit, then opens the stake ranking with the guess's id and options. Without a guess
// the board is opened unset.
void KXGuessDetailVC::performRank4Bet()
{
    analytics::AnalyticsClient::shared().event(kDetailVCAnalyticsEvent, kDetailVCRankLabel);
    auto *board = new KXGuessRank4CurrentBetVC();
    if (m_guessDetail) {
        board->setGuessId(m_guessDetail->id);
        board->setOptions(m_guessDetail->options);
    }
    // The board is handed over when pushed; with no navigation controller to take it, it is
    // deleted here.
    if (navigationController())
        navigationController()->pushViewController(board, true);
    else
        delete board;
}

void KXGuessDetailVC::performRank4Win()
{
    analytics::AnalyticsClient::shared().event(kDetailVCAnalyticsEvent, kDetailVCProfitLabel);
    auto *board = new KXGuessRank4CurrentProfitVC();
    // This board takes the id alone, unlike the stake ranking, which also needs the options.
    if (m_guessDetail)
        board->setGuessId(m_guessDetail->id);
    if (navigationController())
        navigationController()->pushViewController(board, true);
    else
        delete board;
}

void KXGuessDetailVC::pushByName(const QString &className, const QVariantMap &properties)
{
    KXNamedScreen::push(navigationController(), className, properties);
}

void KXGuessDetailVC::close()
{
    // Without a navigation controller this does nothing, so callers must return by themselves and
    // not count on the screen being gone.
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
