/*
 * Shows the match schedule as a table with one section per day, under a bar of three filters. The
 * first refresh and the three filter lists are requested together; the buttons and panels appear
 * once the third list is in. Pulling down loads days before the loaded ones, and showing the extra
 * last row loads days after them. One request handle, -1 when idle, keeps schedule loads from
 * overlapping. A reply is merged into the days, the table reloads, and the display of its rows
 * triggers a scroll to the current day. A timer turns matches to running when their start time
 * comes.
 */
#include "match/GameEventMatchListVC.h"

#include "match/GameEventDetailVC.h"
#include "match/GameEventMachCell2.h"
#include "match/model/KXRequestManager+Games2.h"

#include "core/BaseLabel.h"
#include "core/KXClock.h"
#include "core/LineView.h"
#include "core/UCGetMoreCell.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxrefresh.h"
#include "core/kxthemecolor.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"
#include "widgets/YJPressButton.h"
#include "widgets/YJSelectListView.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"

#include <QDebug>
#include <QTimer>

namespace {

// Initialising this constant is what registers the class, before anything asks for it by name; its
// value is not needed.
[[maybe_unused]] const bool kGameEventMatchListRegistered = GameEventMatchListVC::registerByName();

const QString kListMatchCellId = QStringLiteral("mycell");
const QString kListMoreCellId = QStringLiteral("MoreCell");
const QString kListBarPicture = QStringLiteral("标签背景B4.png");
const QString kListButtonNormalHex = QStringLiteral("242f38");
const QString kListButtonSelectedHex = QStringLiteral("1d262b");
const QString kListButtonTitleKey = QStringLiteral("T1");
const QString kListButtonSelectedTitleKey = QStringLiteral("T7");
const QString kListLineKey = QStringLiteral("L3");
const QString kListTableKey = QStringLiteral("B3");
const QString kListHeaderTextKey = QStringLiteral("T1");
const QString kListHeaderKey = QStringLiteral("B11");
const QString kListPanelSelectedKey = QStringLiteral("B12");
const QString kListPanelTitleKey = QStringLiteral("T7");
const QString kListPanelBorderKey = QStringLiteral("T1");
// Indexed by the Filter value, as are the id keys below and the buttons and panels, so their order
// has to match the enum.
const QString kListFilterTitles[] = {QStringLiteral("赛事"), QStringLiteral("战队"), QStringLiteral("选手")};
// The key under which an option's map holds its id; choose reads it back.
const QString kListIdKeys[] = {QStringLiteral("cid"), QStringLiteral("tid"), QStringLiteral("pid")};
// The direction sent with a request. It also decides the merge: days fetched as "old" go before
// the loaded ones, days fetched as "new" after them.
const QString kListOld = QStringLiteral("old");
const QString kListNew = QStringLiteral("new");
// Stands in m_minID while there may be later days. The row logic tests whether m_minID is null and
// not what it holds.
const QString kListMore = QStringLiteral("A");
constexpr double kListNavigationHeight = 64;
constexpr double kListPanelY = 40;
constexpr double kListPanelRowHeight = 44;
// Typed qint64 like the count it is compared with, since std::min needs both arguments to be of
// one type.
constexpr qint64 kListPanelColumnsAtMost = 4;
constexpr double kListLineY = 10;
constexpr double kListLineWidth = 1;
constexpr double kListLineHeight = 20;
constexpr double kListButtonFontSize = 15;
constexpr double kListHeaderFontSize = 10;
constexpr int kListEmptyPlaceholderType = 6;
constexpr int kListTimerMs = 1000;

double scheduleScreenWidth() { return ui::Screen::bounds().width(); }
double scheduleScreenHeight() { return ui::Screen::bounds().height(); }

} // namespace

GameEventMatchListVC::GameEventMatchListVC() = default;

// Detaches the controller from what may outlive it: the pending request and the table, which holds
// it as data source and delegate. The timer has no parent and is deleted here; after stopTimer it
// is null and the delete does nothing.
GameEventMatchListVC::~GameEventMatchListVC()
{
    if (m_getDataHandl != -1)
        KXRequestObject::cancelRequest(m_getDataHandl);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    delete m_timer;
    qDebug("GAMEEVENT Dead");
}

// The local static makes the registration run once, however often this is called; later calls
// return the first result.
bool GameEventMatchListVC::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<GameEventMatchListVC, ui::ViewController>(
        QStringLiteral("GameEventMatchListVC"));
    return registered;
}

// Replaces the days in both places that hold them, the model's list and m_days, so that the two
// stay in step. Needs the schedule object that viewDidLoad creates.
void GameEventMatchListVC::setDays(const Days &days)
{
    if (!m_gameScheduleList->data)
        m_gameScheduleList->data = GameScheduleListData::create();
    m_gameScheduleList->data->list.setEmpty();
    for (const auto &day : days)
        m_gameScheduleList->data->list.append(day);
    m_days = days;
}

// --- Set-up -------------------------------------------------------------------------------------

void GameEventMatchListVC::viewDidLoad()
{
    // The loading state and the empty lists are set up before the table exists, because the
    // table's callbacks and the first request read them.
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_totalEventCount = m_getDataCount = m_handleCount = 0;
    m_minID = kListMore;
    // -1 means that no schedule request is under way. Without it the first refresh would return at
    // once.
    m_getDataHandl = -1;
    m_lastDataTime = m_direction = m_matchID = m_teamID = m_playerID = QString();
    m_gameScheduleList = GameScheduleList::create();
    m_days.clear();
    m_mathList = MatchListData::create();
    m_teamList = TeamListData::create();
    m_playerList = PlayerListData::create();

    m_filterBar = new ui::View(ui::Rect(0, 0, scheduleScreenWidth(), BarHeight));
    m_filterBar->setBackgroundColor(QColor(Qt::transparent));
    auto *barPicture = new ui::ImageView(m_filterBar->bounds());
    barPicture->setImage(ui::imageNamed(kListBarPicture));
    barPicture->setContentMode(ui::ContentMode::ScaleToFill);
    m_filterBar->addSubview(barPicture);
    view()->addSubview(m_filterBar);
    buildTable();
    // Comes after buildTable, which attaches the callback that this refresh relies on to load the
    // first days.
    kxrefresh::headerBeginRefreshing(m_tableView);

    // These three requests are independent of the schedule and of each other, and may be answered
    // in any order.
    getMatchCategory();
    getCorps();
    getPlayer();
}

void GameEventMatchListVC::buildTable()
{
    // Takes the screen height left below the navigation area of 64 and the filter bar.
    m_tableView = new ui::TableView(
        ui::Rect(0, BarHeight, scheduleScreenWidth(), scheduleScreenHeight() - kListNavigationHeight - BarHeight), ui::TableViewStyle::Plain);
    kxconfig::setConfigBackground(m_tableView, kListTableKey);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    // cellForRow casts the cells it dequeues under this identifier to this class, so the two must
    // be changed together.
    m_tableView->registerCellClass<GameEventMachCell2>(kListMatchCellId);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The callback may still be held when the controller is gone; the guarded pointer then turns
    // it into a no-op.
    QPointer<GameEventMatchListVC> self(this);
    kxrefresh::addHeaderWithCallback(m_tableView, [self] {
        if (self)
            self->headerRereshing();
    });
    view()->addSubview(m_tableView);
}

// --- Filter lists -------------------------------------------------------------------------------

void GameEventMatchListVC::getMatchCategory()
{
    // The reply counts if the controller still exists and the record has the expected type. A
    // failure is logged and not counted. The team and player requests work the same way.
    QPointer<GameEventMatchListVC> self(this);
    KXRequestManagerGames2::getMathWithToastView(
        nullptr,
        [self](const KXResponse &response, int) {
            if (auto reply = std::dynamic_pointer_cast<MatchListData>(response.record()); self && reply) {
                self->m_mathList = reply;
                self->addHttpHandleCount();
            }
        },
        [](const fnd::Error &error, int) { qDebug() << "competition list:" << error.localizedDescription(); });
}

void GameEventMatchListVC::getCorps()
{
    QPointer<GameEventMatchListVC> self(this);
    KXRequestManagerGames2::getCorpsWithToastView(
        nullptr,
        [self](const KXResponse &response, int) {
            if (auto reply = std::dynamic_pointer_cast<TeamListData>(response.record()); self && reply) {
                self->m_teamList = reply;
                self->addHttpHandleCount();
            }
        },
        [](const fnd::Error &error, int) { qDebug() << "team list:" << error.localizedDescription(); });
}

void GameEventMatchListVC::getPlayer()
{
    QPointer<GameEventMatchListVC> self(this);
    KXRequestManagerGames2::getPlayerWithToastView(
        nullptr,
        [self](const KXResponse &response, int) {
            if (auto reply = std::dynamic_pointer_cast<PlayerListData>(response.record()); self && reply) {
                self->m_playerList = reply;
                self->addHttpHandleCount();
            }
        },
        [](const fnd::Error &error, int) { qDebug() << "player list:" << error.localizedDescription(); });
}

// Called once for each filter list that arrived. The exact comparison with 3 makes sure that the
// buttons and panels are built a single time, since a further reply would take the count past it.
void GameEventMatchListVC::addHttpHandleCount()
{
    if (++m_handleCount == 3)
        configSubViews();
}

// The highlighted and the selected state share one background, so a button keeps its pressed look
// while its panel is open. The result is a YJPressButton, and configSubViews casts it back to
// that.
ui::Button *GameEventMatchListVC::createMatchBtnWithFrame(const ui::Rect &frame)
{
    auto *button = new YJPressButton(frame);
    button->setBackgroundImage(kximage::ky_imageWithColor(kxcolor::kx_colorWithHexString(kListButtonNormalHex)), ui::ControlStateNormal);
    const ui::Image pressed = kximage::ky_imageWithColor(kxcolor::kx_colorWithHexString(kListButtonSelectedHex));
    button->setBackgroundImage(pressed, ui::ControlStateHighlighted);
    button->setBackgroundImage(pressed, ui::ControlStateSelected);
    kxconfig::setConfigNText(button, kListButtonTitleKey);
    kxconfig::setConfigSText(button, kListButtonSelectedTitleKey);
    button->contentLabel()->setFont(ui::Font::systemFont(kListButtonFontSize));
    return button;
}

// Goes into the controller's view and not into the filter bar, so its frame is given in the view's
// coordinates.
LineView *GameEventMatchListVC::createLineViewWithFrame(const ui::Rect &frame)
{
    auto *line = new LineView(frame);
    line->setConfigBackground(kListLineKey);
    view()->addSubview(line);
    return line;
}

void GameEventMatchListVC::configSubViews()
{
    // At a width of 375 a button is 125 wide; they start at 0, 125 and 250, and the dividing lines
    // stand at 124 and 249.
    const double width = scheduleScreenWidth() / 3;
    for (int filter = Competition; filter <= Player; ++filter) {
        auto *button = static_cast<YJPressButton *>(createMatchBtnWithFrame(ui::Rect(width * filter, 0, width, ButtonHeight)));
        button->setTitle(kListFilterTitles[filter], ui::ControlStateNormal);
        // The filter is captured by value, as the loop variable has moved on by the time of a tap.
        button->addTarget(ui::TouchUpInside, this, [this, filter](ui::Control &sender) {
            auto *tapped = static_cast<ui::Button *>(&sender);
            if (filter == Competition)
                yjMatchListBtnClicked(tapped);
            else if (filter == Team)
                yjTeamBtnClicked(tapped);
            else
                yjPlayerListBtnClickced(tapped);
        });
        m_filterBar->addSubview(button);
        m_buttons[filter] = button;
    }
    m_lines[0] = createLineViewWithFrame(ui::Rect(width - kListLineWidth, kListLineY, kListLineWidth, kListLineHeight));
    m_lines[1] = createLineViewWithFrame(ui::Rect(2 * width - kListLineWidth, kListLineY, kListLineWidth, kListLineHeight));
    for (int filter = Competition; filter <= Player; ++filter)
        m_panels[filter] = makePanel(Filter(filter));
}

// Creates the hidden option panel of one filter, fills it and connects its two outcomes: a chosen
// option goes to choose, a cancel goes to toggle.
YJSelectListView *GameEventMatchListVC::makePanel(Filter filter)
{
    auto *panel = new YJSelectListView(ui::Rect(0, kListPanelY, scheduleScreenWidth(), scheduleScreenHeight() - kListPanelY - kListNavigationHeight));
    panel->setHidden(true);
    panel->setBounces(false);
    panel->setSelectBgViewColor(KXAppEngine::colorForColorKey(kListPanelSelectedKey));
    panel->setSelectButtonColor(KXAppEngine::colorForColorKey(kListPanelTitleKey));
    panel->setBorderColor(KXAppEngine::colorForColorKey(kListPanelBorderKey));
    panel->setBackgroundColor(kxthemecolor::coverBgColor());
    panel->setUseBorderImage(true);
    panel->setLineHeight(kListPanelRowHeight);
    view()->addSubview(panel);
    // Has to be stored before fillPanel, which reaches the panel through this array and not
    // through a parameter.
    m_panels[filter] = panel;
    fillPanel(filter);
    QPointer<GameEventMatchListVC> self(this);
    panel->setListSelected([self, filter](const QString &label, const QVariant &, const QVariant &object) {
        if (self)
            self->choose(filter, label, object);
    });
    // A cancel comes from an open panel, so toggle closes it and takes the selection off its
    // button.
    panel->setCancelSelect([self, filter](YJSelectListView &) {
        if (self && self->m_buttons[filter])
            self->toggle(filter, self->m_buttons[filter]);
    });
    return panel;
}

void GameEventMatchListVC::fillPanel(Filter filter)
{
    QVariantList options;
    // Counts the received entries without the added "all" option. 2 received entries give a row
    // count of 2 although there are 3 options, and 9 give the upper limit of 4.
    qint64 received = 0;
    // An option pairs the label to show with the map that comes back to choose as the chosen
    // object.
    const auto option = [&options](const QVariantMap &item, const QString &label) {
        options.append(QVariantMap{{"object", item}, {"value", label}});
    };
    if (filter == Competition) {
        // The first option of each panel is made here and carries the id "0", by which choose
        // recognises it.
        option({{"cid", "0"}, {"name", AllMatches}, {"short_name", AllMatches}}, AllMatches);
        for (const auto &item : m_mathList->data.records())
            option(item->jsonDictionary(), item->short_name);
        received = m_mathList->data.size();
    } else if (filter == Team) {
        option({{"tid", "0"}, {"name", AllTeams}, {"short_name", AllTeams}}, AllTeams);
        for (const auto &item : m_teamList->data.records())
            option(item->jsonDictionary(), item->short_name);
        received = m_teamList->data.size();
    } else {
        option({{"pid", "0"}, {"real_name", AllPlayers}, {"player_name", AllPlayers}}, AllPlayers);
        for (const auto &item : m_playerList->data.records())
            option(item->jsonDictionary(), item->player_name);
        received = m_playerList->data.size();
    }
    // The row follows the received entries only: an empty list gives an empty panel.
    m_panels[filter]->setRowCount(std::min(received, kListPanelColumnsAtMost));
    m_panels[filter]->setSelectList(options);
}

// Applies a chosen option and loads the list afresh. The ids of the other two filters stay, so the
// filters combine: a team picked after a competition is asked for within that competition.
void GameEventMatchListVC::choose(Filter filter, const QString &label, const QVariant &object)
{
    setPlaceHolderViewShown(false);
    clearLineHidden();
    m_panels[filter]->setHidden(true);
    const QString id = object.toMap().value(kListIdKeys[filter]).toString();
    const QString allTitles[] = {AllMatches, AllTeams, AllPlayers};
    // For the id "0" the button goes back to the filter's fixed "all" title.
    m_buttons[filter]->setTitle(id == QLatin1String("0") ? allTitles[filter] : label, ui::ControlStateNormal);
    m_buttons[filter]->setSelected(false);
    m_selected[filter] = object;
    // Tells headerRereshing to ask without a start time and onScheduleLoaded to drop the days of
    // the previous filter.
    m_segValuechange = true;
    (filter == Competition ? m_matchID : filter == Team ? m_teamID : m_playerID) = id;
    // A request for the previous filter would replace the list with the
    // wrong matches: it gives way to the new one. The new filter may have
    // later days again even after the old one reached its end.
    if (m_getDataHandl != -1) {
        KXRequestObject::cancelRequest(m_getDataHandl);
        // Lets headerRereshing pass its guard below. A late reply to the cancelled request carries
        // the old handle and is ignored.
        m_getDataHandl = -1;
    }
    m_minID = kListMore;
    // If the header is already turning for the cancelled request, the load is started directly;
    // otherwise starting the header brings it about.
    if (kxrefresh::headerRefreshing(m_tableView))
        headerRereshing();
    else
        kxrefresh::headerBeginRefreshing(m_tableView);
}

// --- Filter buttons -----------------------------------------------------------------------------

void GameEventMatchListVC::changeBTNSSelectedStates(ui::Button *sender)
{
    for (const auto &button : m_buttons) {
        if (button)
            button->setSelected(button == sender);
    }
}

// Opens the filter's panel, or closes it if it was open, and closes the other two so that one
// panel at most is showing.
void GameEventMatchListVC::toggle(Filter filter, ui::Button *sender)
{
    changeBTNSSelectedStates(sender);
    YJSelectListView *panel = m_panels[filter];
    panel->setHidden(!panel->isHidden());
    // Overrides the selection made above: when the tap closed the panel, the button ends up
    // deselected.
    sender->setSelected(!panel->isHidden());
    // The lines are brought back first and then hidden again where they touch the selected button:
    // the first for competitions, both for teams, the second for players.
    clearLineHidden();
    if (filter == Competition && sender->isSelected())
        m_lines[0]->setHidden(true);
    if (filter == Team && sender->isSelected()) {
        m_lines[0]->setHidden(true);
        m_lines[1]->setHidden(true);
    }
    if (filter == Player && sender->isSelected())
        m_lines[1]->setHidden(true);
    for (int other = Competition; other <= Player; ++other) {
        if (other != filter && m_panels[other])
            m_panels[other]->setHidden(true);
    }
}

void GameEventMatchListVC::yjMatchListBtnClicked(ui::Button *sender) { toggle(Competition, sender); }
void GameEventMatchListVC::yjTeamBtnClicked(ui::Button *sender) { toggle(Team, sender); }
void GameEventMatchListVC::yjPlayerListBtnClickced(ui::Button *sender) { toggle(Player, sender); }

// Puts the filter bar back to rest. Scrolling calls this, possibly before the panels and buttons
// exist, so each entry is tested.
void GameEventMatchListVC::clearYjMenu()
{
    for (const auto &panel : m_panels) {
        if (panel)
            panel->setHidden(true);
    }
    for (const auto &button : m_buttons) {
        if (button)
            button->setSelected(false);
    }
    clearLineHidden();
}

void GameEventMatchListVC::clearLineHidden()
{
    for (const auto &line : m_lines) {
        if (line)
            line->setHidden(false);
    }
}

// --- Loading ------------------------------------------------------------------------------------

void GameEventMatchListVC::headerRereshing()
{
    // One schedule request at a time. When the running one is answered, endRefreshing stops the
    // header as well as the footer, so returning here leaves no spinner behind.
    if (m_getDataHandl != -1)
        return;
    m_getDataCount = 0;
    m_direction = kListOld;
    m_headerRefresh = true;
    m_lastDataTime = QString();
    // Asks for what lies before the first match of the first loaded day. After a filter change, or
    // with nothing loaded, the time stays null and the request has no starting point.
    const Days &loaded = days();
    if (m_segValuechange)
        m_totalEventCount = 0;
    else if (!loaded.empty() && loaded.front()->match.size() > 0)
        m_lastDataTime = loaded.front()->match.recordAt(0)->timestamp;
    getData();
}

// Started when the extra last row comes on screen. The mirror image of headerRereshing: it starts
// from the last match of the last loaded day and asks for newer ones.
void GameEventMatchListVC::footerRereshing()
{
    if (m_getDataHandl != -1)
        return;
    m_lastDataTime = QString();
    m_footerRefresh = true;
    const Days &loaded = days();
    if (!loaded.empty() && loaded.back()->match.size() > 0)
        m_lastDataTime = loaded.back()->match.recordAt(loaded.back()->match.size() - 1)->timestamp;
    m_direction = kListNew;
    getData();
}

// Sends all three filter ids with the direction and the time that the caller has just set; an id
// is null until its filter has been used.
void GameEventMatchListVC::getData()
{
    QPointer<GameEventMatchListVC> self(this);
    m_getDataHandl = KXRequestManagerGames2::getScheduleListByCid(
        m_matchID, m_direction, m_lastDataTime, m_teamID, m_playerID,
        [self](const KXResponse &response, int handle) {
            // A reply whose handle is not the current one belongs to a request that was given up,
            // and is dropped.
            if (self && handle == self->m_getDataHandl)
                self->onScheduleLoaded(std::dynamic_pointer_cast<GameScheduleList>(response.record()));
        },
        [self](const fnd::Error &, int handle) {
            if (self && handle == self->m_getDataHandl)
                self->onScheduleFailed();
        });
}

// Merges a reply into the loaded days, then ends the refresh and reloads the table.
void GameEventMatchListVC::onScheduleLoaded(const std::shared_ptr<GameScheduleList> &reply)
{
    // The previous filter's days are dropped now and not at the choice, so the old rows stay
    // visible while the new ones load. After a failure the flag stays set and the next refresh
    // still replaces them.
    if (m_segValuechange)
        setDays({});
    m_segValuechange = false;
    // Allows one more scroll to the current day for the rows that are about to be shown.
    m_needScroll = false;
    m_getDataHandl = -1;
    // A null reply, or one without data, counts as no days received.
    const Days received = reply && reply->data ? reply->data->list.records() : Days();
    // A copy, taken after the possible clearing above, because it is extended and handed to
    // setDays below.
    Days loaded = m_days;
    if (received.empty() && loaded.empty()) {
        // The placeholder is made once and then shown or hidden.
        if (!m_placeHolder) {
            m_placeHolder = getPlaceHolderViewWithType(kListEmptyPlaceholderType, EmptyText, QString());
            m_tableView->addSubview(m_placeHolder);
        }
        ui::Toast::showInfo(EmptyText);
        setPlaceHolderViewShown(true);
        m_minID = m_footerRefresh ? QString() : kListMore;
    } else {
        setPlaceHolderViewShown(false);
        // Lets scrollToCurrent add this load's days to the running total, once.
        m_isAdd = false;
        m_getDataCount = int(received.size());
        if (!loaded.empty()) {
            // A footer load that brings nothing has reached the end: a null m_minID removes the
            // extra row, so no further load starts until a filter is chosen.
            if (received.empty() && m_footerRefresh) {
                m_minID = QString();
                m_footerRefresh = false;
            } else if (m_direction == kListOld) {
                // With days 3 and 4 loaded and 1 and 2 received, the result is 1, 2, 3, 4.
                Days merged = received;
                merged.insert(merged.end(), loaded.begin(), loaded.end());
                setDays(merged);
            } else {
                loaded.insert(loaded.end(), received.begin(), received.end());
                setDays(loaded);
            }
        } else {
            // The reply is not null here: nothing was loaded and the case of both being empty was
            // handled above, so days were received.
            m_gameScheduleList->data = reply->data;
            m_days = received;
        }
    }
    endRefreshing();
    m_tableView->reloadData();
}

// The loaded days stay. Clearing the handle lets the next pull or footer row try again.
void GameEventMatchListVC::onScheduleFailed()
{
    m_getDataHandl = -1;
    ui::Toast::showError(FailedText);
    endRefreshing();
}

void GameEventMatchListVC::endRefreshing()
{
    kxrefresh::headerEndRefreshing(m_tableView);
    kxrefresh::footerEndRefreshing(m_tableView);
}

// Looks for the current day among the days of the last load and brings its first match to the top.
void GameEventMatchListVC::scrollToCurrent()
{
    m_needScroll = true;
    const Days &loaded = days();
    int from = 0;
    int to = int(loaded.size());
    if (m_headerRefresh) {
        m_headerRefresh = false;
        // After a header load the new days are at the front, so the search covers sections 0 up to
        // the number received.
        to = std::min(to, m_getDataCount);
    } else {
        m_footerRefresh = false;
        // After a footer load the new days follow the earlier ones: with 5 days counted before and
        // 3 received, sections 5 to 7 are searched.
        from = m_totalEventCount;
    }
    for (int section = from; section < to; ++section) {
        // A day without matches is passed over, as it has no row 0 to scroll to.
        if (loaded[size_t(section)]->is_current.toInt() != 0 && loaded[size_t(section)]->match.size() > 0) {
            m_tableView->scrollToRow(ui::IndexPath{section, 0}, ui::TableViewScrollPosition::Top, false);
            break;
        }
    }
    // Several delayed calls can be queued for one load; the flag keeps its days from being counted
    // twice.
    if (!m_isAdd) {
        m_totalEventCount += m_getDataCount;
        m_isAdd = true;
    }
}

// --- Status timer -------------------------------------------------------------------------------

void GameEventMatchListVC::valueChange()
{
    if (!m_timer) {
        m_timer = new QTimer();
        m_timer->setInterval(kListTimerMs);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] { changeVisibleCellData(); });
    }
    m_timer->start();
    changeVisibleCellData();
}

void GameEventMatchListVC::stopTimer()
{
    delete m_timer;
    // valueChange tests this pointer to decide whether to make a timer, and the destructor deletes
    // it, so it must not keep the old address.
    m_timer = nullptr;
}

void GameEventMatchListVC::onback()
{
    stopTimer();
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

// One pass of the timer over the match cells noted by cellForRow: a match that has not started and
// whose time has come is set to running, and the visible rows are set again if one of them
// changed.
void GameEventMatchListVC::changeVisibleCellData()
{
    const qint64 now = KXClock::nowMSecsSinceEpoch() / 1000;
    bool changed = false;
    const std::vector<ui::IndexPath> visible = m_tableView->indexPathsForVisibleRows();
    for (const auto &cell : m_getDisplayRow) {
        auto *row = qobject_cast<GameEventMachCell2 *>(cell.data());
        // The cast gives null for the extra row's cell. A match already turned to "1" fails the
        // status test, so it causes no repaint on later ticks.
        if (!row || !row->match() || row->match()->status != QLatin1String("0"))
            continue;
        if (days().empty())
            return;
        // The table is asked for the cell's present place, since a noted cell may have been reused
        // or scrolled away.
        const std::optional<ui::IndexPath> at = m_tableView->indexPathForCell(row);
        if (!at)
            continue;
        const auto match = matchAt(*at);
        // The start second itself counts as started: for a timestamp of 1000 the match is skipped
        // at 999 and switched at 1000.
        if (!match || now < match->timestamp.toLongLong())
            continue;
        // Written to the shared record, so the rows pick it up when they are set again.
        match->status = QStringLiteral("1");
        if (std::find(visible.begin(), visible.end(), *at) != visible.end())
            changed = true;
    }
    if (changed)
        reloadVisibleRows(visible);
}

void GameEventMatchListVC::reloadVisibleRows(const std::vector<ui::IndexPath> &visible)
{
    // A pass changes a match's state and nothing else: the days, their rows
    // and heights stay, so the shown rows are set again where they are, each
    // through its own cell, rather than the table being rebuilt around them.
    for (const ui::IndexPath &indexPath : visible) {
        if (auto *cell = qobject_cast<GameEventMachCell2 *>(m_tableView->cellForRow(indexPath)); cell && !isMoreRow(indexPath))
            configureMatchCell(*cell, indexPath);
    }
}

// --- Appearance ---------------------------------------------------------------------------------

void GameEventMatchListVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Comes before the reload, so that the rows already show the states this pass has changed. The
    // reload also lets the rows read their reminder marks again.
    valueChange();
    m_tableView->reloadData();
}

void GameEventMatchListVC::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // No passes run while the list is off screen; viewWillAppear starts them again.
    stopTimer();
}

// --- Table --------------------------------------------------------------------------------------

std::shared_ptr<GameScheduleListDataListMatch> GameEventMatchListVC::matchAt(const ui::IndexPath &indexPath) const
{
    const Days &loaded = days();
    if (indexPath.section < 0 || size_t(indexPath.section) >= loaded.size())
        return nullptr;
    return loaded[size_t(indexPath.section)]->match.recordAt(indexPath.row);
}

bool GameEventMatchListVC::isMoreRow(const ui::IndexPath &indexPath) const
{
    const Days &loaded = days();
    // The extra row sits after the last match of the last day: with 3 days and 4 matches on the
    // last, at section 2, row 4. The section test comes first, so back() is not reached for a
    // valid path when no days are loaded.
    return !m_minID.isNull() && indexPath.section == int(loaded.size()) - 1 &&
           indexPath.row == loaded.back()->match.size();
}

int GameEventMatchListVC::numberOfSections(ui::TableView &)
{
    return int(days().size());
}

int GameEventMatchListVC::numberOfRows(ui::TableView &, int section)
{
    const Days &loaded = days();
    const int rows = int(loaded[size_t(section)]->match.size());
    // Must agree with isMoreRow: the last day has one row more while later days may exist.
    return section == int(loaded.size()) - 1 && !m_minID.isNull() ? rows + 1 : rows;
}

ui::TableViewCell *GameEventMatchListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *made = nullptr;
    if (isMoreRow(indexPath)) {
        // Showing this row is what starts the next load, in willDisplayCell.
        made = new UCGetMoreCell(ui::TableViewCellStyle::Default, kListMoreCellId);
    } else {
        auto *cell = static_cast<GameEventMachCell2 *>(tableView.dequeueReusableCell(kListMatchCellId, indexPath));
        configureMatchCell(*cell, indexPath);
        made = cell;
    }
    // Notes the cells on screen for the timer's pass, replacing the earlier list.
    m_getDisplayRow.clear();
    for (ui::TableViewCell *visible : tableView.visibleCells())
        m_getDisplayRow.emplace_back(visible);
    return made;
}

// Shows the title strip where the competition changes. The first row of a day has it without a gap
// above, a later row with another competition has it with the gap, and a row of the same
// competition has none.
void GameEventMatchListVC::configureMatchCell(GameEventMachCell2 &cell, const ui::IndexPath &indexPath) const
{
    const auto match = matchAt(indexPath);
    cell.setHideTopSepLine(true);
    if (indexPath.row == 0) {
        cell.setHidelTitleView(false);
    } else {
        const auto above = matchAt(ui::IndexPath{indexPath.section, indexPath.row - 1});
        // If either match lacks its competition, the two count as different and the strip is
        // shown.
        const bool same = above && match && above->competitions && match->competitions &&
                          above->competitions->comp_id == match->competitions->comp_id;
        cell.setHidelTitleView(same);
        cell.setHideTopSepLine(same);
    }
    // Comes last, as the cell reads both flags while it takes the record. The cell looks for
    // exactly this shared pointer type and ignores others.
    cell.setData(match);
}

std::optional<double> GameEventMatchListVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // Tested first, because on a last day without matches the extra row is itself row 0.
    if (isMoreRow(indexPath))
        return MoreRowHeight;
    return indexPath.row == 0 ? FirstRowHeight : RowHeight;
}

std::optional<double> GameEventMatchListVC::heightForHeaderInSection(ui::TableView &, int)
{
    return SectionHeaderHeight;
}

ui::View *GameEventMatchListVC::viewForHeaderInSection(ui::TableView &, int section)
{
    auto *label = new BaseLabel(ui::Rect(0, 0, scheduleScreenWidth(), SectionHeaderHeight));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(kListHeaderFontSize));
    kxconfig::setConfigText(label, kListHeaderTextKey);
    kxconfig::setConfigBackground(label, kListHeaderKey);
    label->setText(days()[size_t(section)]->title);
    return label;
}

void GameEventMatchListVC::willDisplayCell(ui::TableView &tableView, ui::TableViewCell &, const ui::IndexPath &indexPath)
{
    if (isMoreRow(indexPath)) {
        // May be called again while a load is running; the guard in footerRereshing then ignores
        // it.
        footerRereshing();
        return;
    }
    const std::vector<ui::IndexPath> visible = tableView.indexPathsForVisibleRows();
    // Once the last visible row comes up after a load, the scroll is scheduled. It is delayed so
    // that it runs from the event loop and not inside the table's own display callback.
    if (!m_needScroll && !visible.empty() && indexPath.row == visible.back().row) {
        QPointer<GameEventMatchListVC> self(this);
        QTimer::singleShot(ScrollDelayMs, this, [self] {
            if (self)
                self->scrollToCurrent();
        });
    }
}

void GameEventMatchListVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    const auto match = matchAt(indexPath);
    // The extra row has no match to open.
    if (isMoreRow(indexPath) || !match)
        return;
    auto *detail = new GameEventDetailVC();
    detail->setMatchID(match->match_id);
    detail->setModel(match);
    // The list may be a child of another screen, so the parents are walked upwards to the nearest
    // one with a navigation controller.
    for (ui::ViewController *screen = this; screen; screen = screen->parentViewController()) {
        if (screen->navigationController()) {
            screen->navigationController()->pushViewController(detail, true);
            return;
        }
    }
    // No navigation controller was found to take the new screen, so it is deleted here.
    delete detail;
}

void GameEventMatchListVC::scrollViewDidScroll(ui::ScrollView &)
{
    // An optional callback for whoever embeds the list; it may be unset. Scrolling also closes an
    // open filter panel.
    if (touchMove)
        touchMove();
    clearYjMenu();
}

void GameEventMatchListVC::scrollViewDidScrollToTop(ui::ScrollView &)
{
    qDebug("");
}
