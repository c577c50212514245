/*
 * Builds a match page whose table carries a header of stacked parts (match header, player area,
 * source bar), and fills it from two independent requests, one for the match and one for its
 * guess. Either reply may come first, so each stores its result and reloadHeaderMatchView() draws
 * from whatever has arrived. That method also picks the match header's height and passes through
 * setupHeaderView(), which restacks the parts and decides whether the container sits in the table
 * or is pinned to the root view. Scrolling reaches setupHeaderView() too, when the pinned state
 * has to change. The reminder methods work from the loaded match's start time and share their
 * state through the reminder button's selected flag.
 */
#include "match/GameEventDetailVC.h"

#include "match/model/GameScheduleListDataListMatch.h"
#include "match/model/CompetitionsMatchDetail.h"
#include "match/model/KXRequestManager+Games2.h"
#include "match/HotCommentResponder.h"
#include "match/MatchReminders.h"
#include "match/model/CompetitionsTeam.h"

#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxleftbarbuttonitem.h"
#include "guess/BetInfoV2Data.h"
#include "guess/KXRequestManager+Guess.h"
#include "guess/screens/KXGuessDetailMatch.h"
#include "comment/YJCommentView.h"
#include "video/PlayerController.h"
#include "network/KBaseContent.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"

#include <QMetaProperty>

namespace {

// Initialising this constant runs the registration during static initialisation, so the class can
// be found by name before an instance exists. Nothing reads the value afterwards.
[[maybe_unused]] const bool kGameEventDetailRegistered = GameEventDetailVC::registerByName();

const QString kDetailRefreshPicture = QStringLiteral("赛事-刷新");
const QString kDetailRefreshPressedPicture = QStringLiteral("赛事-刷新按下");
const QString kDetailAlarmOffPicture = QStringLiteral("图标-闹钟未设置");
const QString kDetailAlarmOnPicture = QStringLiteral("图标-闹钟设置后");
const QString kDetailTitleFormat = QStringLiteral("%1  VS  %2");
// Must stay identical to the separator inside kDetailTitleFormat, spaces included, because
// setTitleByTeam1() searches the formatted title for it to find where to split.
const QString kDetailVs = QStringLiteral("  VS  ");
const QString kDetailRemindTitle = QStringLiteral("设置提醒");
const QString kDetailRemindSetTitle = QStringLiteral("已设置提醒");
const QString kDetailRootKey = QStringLiteral("B3");
const QString kDetailAlertTextKey = QStringLiteral("T2");
const QString kDetailButtonKey = QStringLiteral("T1");
const QString kDetailButtonSelectedKey = QStringLiteral("T5");
const QString kDetailTitleKey = QStringLiteral("T1");
const QString kDetailVsKey = QStringLiteral("T7");
const QString kDetailButtonBorderHex = QStringLiteral("566976");
const QString kDetailGuessEvent = QStringLiteral("gameEvent_Guess");
const QString kDetailGuessLabel = QStringLiteral("detail");
const QString kDetailBarKey = QStringLiteral("B1");
const QString kDetailCommentType = QStringLiteral("item");
constexpr double kDetailRefreshWidth = 44;
// Height over width, so a 320 point wide screen gives a player area 180 points high.
constexpr double kDetailPlayerHeightRatio = 9.0 / 16;
constexpr double kDetailStripHeight = 30;
constexpr double kDetailAlertLabelHeight = 20;
constexpr double kDetailIconSide = 36;
constexpr double kDetailButtonWidth = 110;
constexpr double kDetailButtonHeight = 32;
constexpr double kDetailGap = 12;
constexpr double kDetailTitleWidth = 160;
constexpr double kDetailTitleHeight = 44;
constexpr double kDetailTitleFont = 19;
constexpr double kDetailVsFont = 15;
constexpr double kDetailTextFont = 14;

} // namespace

GameEventDetailVC::GameEventDetailVC() = default;

GameEventDetailVC::~GameEventDetailVC()
{
    // This stops the match request alone. A guess request still running is left to finish, and its
    // callbacks find their QPointer null and do nothing.
    cancelLoading();
    // Its answer would land on a screen that is gone.
    if (m_videoHandle != -1)
        KXRequestObject::cancelRequest(m_videoHandle);
    // The views are held in QPointers, which are null if viewDidLoad() never ran or the view is
    // already gone, hence the checks here and below.
    if (m_headerMatchView)
        m_headerMatchView->stopTimer();
    // The table was given this object as data source and delegate. Clearing both keeps it from
    // calling into a half-destroyed page while the base classes are torn down.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    // The controller is shared, so it can outlive the page. The delegate is cleared in either
    // case, but a player in full screen is not closed from here.
    if (m_playerController) {
        m_playerController->setDelegate(nullptr);
        if (!m_playerController->isFullScreen())
            closePlayer();
    }
}

bool GameEventDetailVC::registerByName()
{
    // A function-local static is initialised once, so repeated calls return the first result
    // without registering again.
    static const bool registered =
        fnd::ClassRegistry::registerClass<GameEventDetailVC, ui::ViewController>(QStringLiteral("GameEventDetailVC"));
    return registered;
}

bool GameEventDetailVC::setValueForKey(const QString &key, const QVariant &value)
{
    // Only the properties this class declares: the base classes' belong to
    // the view layer, not to what openers hand over.
    const QMetaObject *meta = metaObject();
    // indexOfProperty() gives -1 for an unknown key and an index below propertyOffset() for an
    // inherited property, so the single comparison that follows rejects both.
    const int index = meta->indexOfProperty(key.toUtf8().constData());
    if (index < GameEventDetailVC::staticMetaObject.propertyOffset())
        return false;
    // The write for "matchID" just stores the id and starts no request. It should therefore happen
    // before viewDidLoad(), since with an empty id loadMatch() returns at once and is not tried
    // again until a refresh.
    return meta->property(index).write(this, KBaseContent::getDicValueForKey(value));
}

// --- Set-up ---------------------------------------------------------------------------------------

void GameEventDetailVC::viewDidLoad()
{
    BaseKeyboardViewController::viewDidLoad();
    setTitle(Title);
    analytics::AnalyticsClient::shared().event(kDetailGuessEvent, kDetailGuessLabel);
    auto comments = std::make_shared<CommentViewModel>();
    comments->placeholder = DefaultCommentPlaceholder;
    comments->commentType = kDetailCommentType;
    setCommentViewdata(comments);
    // -1 means that no request is running; loadMatch() and the destructor both test for it.
    m_matchHandle = -1;
    m_videoHandle = -1;
    navigationItem()->setRightBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kDetailRefreshPicture, kDetailRefreshPressedPicture, kDetailRefreshWidth, this, [this] { refreashAction(); }));
    // The order matters: buildPlayerArea() adds to the container made by buildHeader(),
    // configColor() styles views made by both, and setupHeaderView() needs the table as well as
    // the finished header parts. Loading comes last so that replies find every view in place.
    buildTable();
    buildHeader();
    buildPlayerArea();
    buildPlayer();
    configColor();
    setupHeaderView();
    loadGuess();
    loadMatch();
}

void GameEventDetailVC::buildTable()
{
    m_tableView = new ui::TableView(view()->bounds());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The root view's colour shows through in either theme.
    m_tableView->setBackgroundColor(QColor(Qt::transparent));
    view()->addSubview(m_tableView);
    // The table ends where the comment bar begins.
    setResizeView(m_tableView);
    // addSubview() puts the table on top of its siblings, so the comment bar has to be raised
    // again to stay visible and tappable.
    if (YJCommentView *bar = yjCommentView())
        view()->bringSubviewToFront(bar);
}

void GameEventDetailVC::buildHeader()
{
    const double w = ui::Screen::bounds().width();
    // The zero height is provisional; setupHeaderView() works out the real one from the stacked
    // parts.
    m_headerView = new ui::View(ui::Rect(0, 0, w, 0));
    // It moves between the table's header and the root view.
    m_headerView->setOwner(this);
    m_headerMatchView = KXGuessDetailMatch::viewWithDelegate(this, false);
    m_headerMatchView->setFrame(ui::Rect(0, 0, w, m_headerMatchHeight));
    m_headerView->addSubview(m_headerMatchView);
    // With no height the source bar takes no room in the header. setupHeaderView() moves the bar
    // but keeps whatever height it has been given.
    m_playerScrollView = new ui::ScrollView(ui::Rect(0, 0, w, 0));
    m_playerScrollView->setShowsHorizontalScrollIndicator(false);
    m_headerView->addSubview(m_playerScrollView);
}

void GameEventDetailVC::buildPlayerArea()
{
    const double w = ui::Screen::bounds().width();
    m_playerContentView = new ui::View(ui::Rect(0, m_headerMatchHeight, w, w * kDetailPlayerHeightRatio));
    m_playerContentView->setBackgroundColor(QColor(Qt::black));
    m_headerView->addSubview(m_playerContentView);

    m_contentTitleView = new ui::View(ui::Rect(0, 0, w, kDetailStripHeight));
    m_contentTitleView->setBackgroundColor(QColor(0, 0, 0, 100));
    m_contentTitleLabel = new ui::Label(ui::Rect(kDetailGap, 0, w - 2 * kDetailGap, kDetailStripHeight));
    m_contentTitleLabel->setFont(ui::Font::systemFont(kDetailTextFont));
    m_contentTitleView->addSubview(m_contentTitleLabel);
    m_playerContentView->addSubview(m_contentTitleView);

    const double h = m_playerContentView->frame().height();
    // Covers the whole player area and is added last, so when shown it lies above the title strip.
    m_contentAlertView = new ui::View(ui::Rect(0, 0, w, h));
    m_contentAlertView->setBackgroundColor(QColor(Qt::transparent));
    m_contentAlertView->setHidden(true);
    // Centres the stack of icon, label and button vertically. With h = 180 the stack is 36 + 12 +
    // 20 + 12 + 32 = 112 high, so the icon starts at 34, the label at 82 and the button at 114,
    // which leaves 34 below.
    const double iconY = (h - kDetailIconSide - kDetailAlertLabelHeight - kDetailButtonHeight - 2 * kDetailGap) / 2;
    m_contentAlertIcon = new ui::Button(ui::Button::Type::Custom, ui::Rect((w - kDetailIconSide) / 2, iconY, kDetailIconSide, kDetailIconSide));
    m_contentAlertIcon->setImage(ui::imageNamed(kDetailAlarmOffPicture), ui::ControlStateNormal);
    m_contentAlertIcon->setImage(ui::imageNamed(kDetailAlarmOnPicture), ui::ControlStateSelected);
    // The icon and the button below run the same action. insertsFunc() ignores which one was
    // tapped and takes the state from the button.
    m_contentAlertIcon->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) { insertsFunc(static_cast<ui::Button *>(&sender)); });
    m_contentAlertView->addSubview(m_contentAlertIcon);
    m_contentAlertLabel = new ui::Label(ui::Rect(0, m_contentAlertIcon->frame().maxY() + kDetailGap, w, kDetailAlertLabelHeight));
    m_contentAlertLabel->setTextAlignment(ui::TextAlignment::Center);
    m_contentAlertLabel->setFont(ui::Font::systemFont(kDetailTextFont));
    m_contentAlertView->addSubview(m_contentAlertLabel);
    m_contentAlertButton = new ui::Button(ui::Button::Type::Custom,
                                          ui::Rect((w - kDetailButtonWidth) / 2, m_contentAlertLabel->frame().maxY() + kDetailGap,
                                                   kDetailButtonWidth, kDetailButtonHeight));
    // Both titles are set once; later code switches between them through the selected flag alone.
    m_contentAlertButton->setTitle(kDetailRemindTitle, ui::ControlStateNormal);
    m_contentAlertButton->setTitle(kDetailRemindSetTitle, ui::ControlStateSelected);
    m_contentAlertButton->titleLabel()->setFont(ui::Font::systemFont(kDetailTextFont));
    m_contentAlertButton->setCornerRadius(2);
    m_contentAlertButton->setBorderWidth(1);
    m_contentAlertButton->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) { insertsFunc(static_cast<ui::Button *>(&sender)); });
    m_contentAlertView->addSubview(m_contentAlertButton);
    m_playerContentView->addSubview(m_contentAlertView);
}

// Uses the views without null checks, so it must run after buildHeader() and buildPlayerArea().
void GameEventDetailVC::configColor()
{
    kxconfig::setConfigBackground(view(), kDetailRootKey);
    kxconfig::setConfigBackground(m_playerScrollView, kDetailBarKey);
    kxconfig::setConfigText(m_contentTitleLabel, kDetailAlertTextKey);
    kxconfig::setConfigText(m_contentAlertLabel, kDetailAlertTextKey);
    m_contentAlertButton->setBorderColor(kxcolor::kx_colorWithHexString(kDetailButtonBorderHex));
    kxconfig::setConfigNText(m_contentAlertButton, kDetailButtonKey);
    kxconfig::setConfigSText(m_contentAlertButton, kDetailButtonSelectedKey);
}

void GameEventDetailVC::viewWillAppear(bool animated)
{
    BaseKeyboardViewController::viewWillAppear(animated);
    // Undoes the gameeventPush(true) that viewDidDisappear() sets when another screen covers the
    // page.
    if (m_playerController)
        m_playerController->gameeventPush(false);
    // On the first appearance this overlaps the call in viewDidLoad(), and the running flag drops
    // it if that request is still pending. On later appearances it refreshes the guess and
    // comments, while the match itself is not reloaded.
    loadGuess();
    loadComment();
}

void GameEventDetailVC::viewDidDisappear(bool animated)
{
    BaseKeyboardViewController::viewDidDisappear(animated);
    // A player in full screen keeps going although the page's own view has disappeared.
    if (!m_playerController || m_playerController->isFullScreen())
        return;
    // Without a navigation controller the page has been taken off the stack rather than covered,
    // so the player is closed instead of paused.
    if (!navigationController()) {
        closePlayer();
        return;
    }
    // Covered by a pushed screen: the player stays paused, also across the
    // application going to the background and back.
    m_playerController->pausePlayer();
    m_playerController->gameeventPush(true);
}

// --- Loading --------------------------------------------------------------------------------------

void GameEventDetailVC::loadMatch()
{
    // One match request at a time: a call made while another is running is dropped, not queued.
    if (m_matchHandle != -1 || m_matchID.isEmpty())
        return;
    ui::Toast::show();
    // The callbacks may run after the page is destroyed; the QPointer then reads null, where a
    // captured raw pointer would dangle.
    QPointer<GameEventDetailVC> self(this);
    m_matchHandle = KXRequestManagerGames2::getItems_GaveEventcommentsWithID(
        m_matchID,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            // Cleared before the reply is examined, so that even an unusable reply leaves the page
            // able to load again.
            self->m_matchHandle = -1;
            ui::Toast::dismiss();
            // A record of another type casts to null. The page then keeps the match it already
            // had, if there was one.
            auto reply = std::dynamic_pointer_cast<CompetitionsMatchDetail>(response.record());
            if (!reply || !reply->data)
                return;
            // Must be stored before the reloads below: reloadTitleView() reads it without a null
            // check.
            self->m_matchDetail = reply->data;
            self->reloadTitleView();
            self->reloadHeaderMatchView();
            self->reloadHeaderScrollView();
            self->reloadHeaserPlayerView();
            self->loadComment();
            self->loadDynamic();
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_matchHandle = -1;
            ui::Toast::showError(error.localizedDescription());
            // The retry button calls loadMatch() again, which works because the handle was reset
            // above. Its own QPointer check is needed since the tap can come much later.
            kxl3::addNoDataButtonWithSEL(self, [self] {
                if (self)
                    self->loadMatch();
            });
            // Keeps the comment bar above the retry button that was just added.
            if (YJCommentView *bar = self->yjCommentView())
                self->view()->bringSubviewToFront(bar);
        });
}

void GameEventDetailVC::loadGuess()
{
    // This request is tracked by a flag rather than a handle, so cancelLoading() cannot stop it.
    // Both callbacks must clear the flag, or no later guess would load.
    if (m_guessRunning || m_matchID.isEmpty())
        return;
    m_guessRunning = true;
    QPointer<GameEventDetailVC> self(this);
    KXRequestManagerGuess::infoByBetInfoId(
        QString(), m_matchID, QString(),
        [self](const std::shared_ptr<BetInfoV2Data> &guess) {
            if (!self)
                return;
            self->m_guessRunning = false;
            // Replaces the earlier guess even when the reply is null, in which case the header
            // falls back to its lower height. A failed request, in contrast, keeps the earlier
            // guess.
            self->m_guessDetail = guess;
            self->reloadHeaderMatchView();
        },
        [self](int, const QString &) {
            if (self)
                self->m_guessRunning = false;
        });
}

void GameEventDetailVC::cancelLoading()
{
    // Resetting the handle along with the cancel lets the next loadMatch() pass its guard.
    if (m_matchHandle != -1) {
        KXRequestObject::cancelRequest(m_matchHandle);
        m_matchHandle = -1;
    }
}

void GameEventDetailVC::refreashAction()
{
    // Each loader has its own guard, so repeated taps start no duplicates, and a request that is
    // still running does not block the other one.
    loadGuess();
    loadMatch();
}

// --- Title and player area ------------------------------------------------------------------------

void GameEventDetailVC::reloadTitleView()
{
    const auto teams = m_matchDetail->teams.records();
    // With any other number of teams the title stays as it was. The caller must have set
    // m_matchDetail.
    if (teams.size() == 2)
        setTitleByTeam1(teams[0]->name, teams[1]->name);
}

void GameEventDetailVC::setTitleByTeam1(const QString &team1, const QString &team2)
{
    // The two-argument arg() replaces both markers in one pass, so a team name that itself
    // contains "%2" is not expanded.
    const QString text = kDetailTitleFormat.arg(team1, team2);
    setTitle(text);
    // The label is made on the first call and reused on later ones, so a reload changes its text
    // and not the view.
    if (!m_titleLabel) {
        m_titleLabel = new ui::Label(ui::Rect(0, 0, kDetailTitleWidth, kDetailTitleHeight));
        m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
        m_titleLabel->setBackgroundColor(QColor(Qt::transparent));
    }
    ui::AttributedString title;
    const qsizetype vs = text.indexOf(kDetailVs);
    const ui::TextAttributes whole{.font = ui::Font::boldSystemFont(kDetailTitleFont),
                                   .foregroundColor = KXAppEngine::colorForColorKey(kDetailTitleKey)};
    const ui::TextAttributes versus{.font = ui::Font::boldSystemFont(kDetailVsFont),
                                    .foregroundColor = KXAppEngine::colorForColorKey(kDetailVsKey)};
    // The text is cut around the separator to give it a smaller font and its own colour. For "A
    // VS  B" the separator starts at 1 and is 6 long, so the pieces are "A", the separator, and
    // the text from 7 on, "B".
    title.append(text.left(vs), whole);
    title.append(kDetailVs, versus);
    title.append(text.mid(vs + kDetailVs.size()), whole);
    m_titleLabel->setAttributedText(title);
    navigationItem()->setTitleView(m_titleLabel);
}

void GameEventDetailVC::reloadHeaderMatchView()
{
    if (m_matchDetail) {
        const auto teams = m_matchDetail->teams.records();
        // Converts a team of the detail record into the type the header view takes, by way of its
        // JSON. A missing team becomes a null pointer instead of an access past the end of the
        // list.
        auto team = [&teams](int index) {
            return index < int(teams.size()) ? CompetitionsTeam::createWithDictionary(teams[index]->jsonDictionary())
                                             : std::shared_ptr<CompetitionsTeam>();
        };
        m_headerMatchView->configWithMatchState(m_matchDetail->status.toInt(), m_matchDetail->date,
                                                m_matchDetail->time, team(0), team(1));
    }
    if (m_guessDetail)
        m_headerMatchView->configWithGuessDetail(*m_guessDetail);
    // A guess with an empty status counts as no guess: the header is then 70 high instead of 134.
    const bool guessShown = m_guessDetail && !m_guessDetail->status.isEmpty();
    m_headerMatchHeight = guessShown ? GuessHeaderHeight : MatchHeaderHeight;
    // A new match header height shifts the player area and the source bar below it, so the whole
    // container is laid out again.
    setupHeaderView();
}

// --- Header container -----------------------------------------------------------------------------

bool GameEventDetailVC::shouldPin() const
{
    // Status 0 never pins, and since toInt() gives 0 for text that is not a number, neither does
    // an empty status. The offset must exceed the match header's height: at 70 an offset of 70
    // does not pin, 71 does.
    return m_matchDetail && m_matchDetail->status.toInt() != 0 && m_tableView
           && m_tableView->contentOffset().y > m_headerMatchHeight;
}

bool GameEventDetailVC::isHeaderPinned() const
{
    // The state is read from where the container hangs, not from a separate flag, so the two
    // cannot disagree. A detached container counts as not pinned.
    return m_headerView && m_headerView->superview() && m_tableView
           && m_headerView->superview() != m_tableView->tableHeaderView();
}

void GameEventDetailVC::setupHeaderView()
{
    if (!m_headerView || !m_tableView)
        return;
    // Detaching comes first because scrollViewDidScroll() ignores a container without a parent.
    // Scroll callbacks set off by replacing the table header below therefore cannot re-enter this
    // method.
    m_headerView->removeFromSuperview();
    const double w = ui::Screen::bounds().width();
    m_headerMatchView->setFrame(ui::Rect(0, 0, w, m_headerMatchHeight));
    // Stacks the parts from the top down. On a 320 wide screen with a 70 high match header and a
    // 49 high source bar, the player area runs from 70 to 250, the bar from 250 to 299, and the
    // container is 299 high.
    m_playerContentView->setFrame(ui::Rect(0, m_headerMatchHeight, w, m_playerContentView->frame().height()));
    const ui::Rect bar = m_playerScrollView->frame();
    m_playerScrollView->setFrame(ui::Rect(0, m_playerContentView->frame().maxY(), w, bar.height()));
    const double height = m_playerScrollView->frame().maxY();
    m_headerView->setFrame(ui::Rect(0, 0, w, height));
    m_headerView->layoutIfNeeded();
    // The table gets a blank header of the full height in both cases. When the container is pinned
    // elsewhere, this placeholder keeps the rows from jumping up.
    m_tableView->setTableHeaderView(new ui::View(ui::Rect(0, 0, w, height)));
    if (shouldPin()) {
        // The negative offset pushes the match header above the top edge, which puts the player
        // area at y = 0.
        m_headerView->setFrame(ui::Rect(0, -m_headerMatchHeight, w, height));
        view()->addSubview(m_headerView);
        if (YJCommentView *commentBar = yjCommentView())
            view()->bringSubviewToFront(commentBar);
        return;
    }
    m_tableView->tableHeaderView()->addSubview(m_headerView);
}

void GameEventDetailVC::scrollViewDidScroll(ui::ScrollView &)
{
    if (!m_headerView || !m_headerView->superview())
        return;
    // Rebuilds the layout just when the pinned state must change, not on every scroll step.
    if (shouldPin() != isHeaderPinned())
        setupHeaderView();
}

// --- Reminder -------------------------------------------------------------------------------------

QString GameEventDetailVC::reminderID() const
{
    return m_matchDetail && !m_matchDetail->match_id.isEmpty() ? m_matchDetail->match_id : m_matchID;
}

void GameEventDetailVC::showReminderState()
{
    if (m_matchDetail->timestamp.isEmpty())
        return;
    // The start time is in seconds and the clock in milliseconds, hence the division. A start of
    // 1000 with the clock at 400000 gives 600 seconds to go; a negative result means the start has
    // passed. m_matchDetail must be set before this is called.
    const double delta = m_matchDetail->timestamp.toDouble() - double(KXClock::nowMSecsSinceEpoch()) / 1000;
    const bool open = MatchReminders::canRemind(delta);
    m_contentAlertLabel->setText(open ? CanRemindText : MatchReminders::TooLateText);
    m_contentAlertButton->setHidden(!open);
    // Once it is too late for a reminder, both controls show as unselected even if one had been
    // stored.
    const bool reminded = open && MatchReminders::isReminded(reminderID());
    m_contentAlertButton->setSelected(reminded);
    m_contentAlertIcon->setSelected(reminded);
}

void GameEventDetailVC::insertsFunc(ui::Button *)
{
    if (!m_matchDetail || m_matchDetail->timestamp.isEmpty())
        return;
    const double start = m_matchDetail->timestamp.toDouble();
    const double delta = start - double(KXClock::nowMSecsSinceEpoch()) / 1000;
    // Checked again at the tap, because time has passed since the state was last shown. When it is
    // too late, the controls are put in their closed state and the stored reminders are not
    // touched.
    if (!MatchReminders::canRemind(delta)) {
        m_contentAlertLabel->setText(MatchReminders::TooLateText);
        m_contentAlertButton->setHidden(true);
        m_contentAlertButton->setSelected(false);
        m_contentAlertIcon->setSelected(false);
        return;
    }
    m_contentAlertLabel->setText(CanRemindText);
    m_contentAlertButton->setHidden(false);
    // The button's flag is the state that gets toggled and the icon copies it, so the two agree
    // whichever was tapped.
    m_contentAlertButton->setSelected(!m_contentAlertButton->isSelected());
    m_contentAlertIcon->setSelected(m_contentAlertButton->isSelected());
    // One id for the entry, the notification and the shown state, so a
    // cancel removes what a set made even when the opener's id differs.
    const QString id = reminderID();
    // The flag has already been flipped, so selected here means that the user has just asked for
    // the reminder.
    if (m_contentAlertButton->isSelected()) {
        QStringList names;
        for (const auto &team : m_matchDetail->teams.records())
            names.append(team->name);
        // Passes the absolute start time in seconds, not the remaining time computed above.
        MatchReminders::add({id, start, names, m_matchDetail->title});
        ui::Toast::showSuccess(MatchReminders::SetText);
    } else {
        MatchReminders::remove(id);
        ui::Toast::showSuccess(MatchReminders::CancelledText);
    }
}
