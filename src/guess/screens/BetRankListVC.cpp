/*
 * Shows two ranking tables side by side in a sideways pager, the running period on page 0 and the
 * previous one on page 1, with two tab buttons that follow the page. viewDidLoad builds the tabs,
 * then the pages, and then sends the requests, whose handlers touch views from both steps.
 * reloadData fetches one page and hands the reply to showLast or showCurrent, which keep the rows
 * in a vector of their own; the table callbacks pick the vector through rowsOf. The running period
 * also keeps its remaining seconds as text in m_deadline, which a timer counts down.
 */
#include "guess/screens/BetRankListVC.h"

#include "guess/BetRankList.h"
#include "guess/KXRequestManager+Guess.h"
#include "guess/screens/BetRankListCell.h"

#include "network/KXResponse.h"

#include "core/KXAppEngine.h"
#include "core/KXNamedScreen.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxrefresh.h"
#include "core/kxscan.h"

#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "foundation/Timer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

namespace {

const QString kBoardBackgroundKey = QStringLiteral("B2");
const QString kBoardStateBackgroundKey = QStringLiteral("B3");
const QString kBoardTabTitleKey = QStringLiteral("T4");
const QString kBoardTimeKey = QStringLiteral("T2");
const QString kBoardHeadKey = QStringLiteral("T3");
const QString kBoardStateTextKey = QStringLiteral("T1");
const QString kBoardTopLineKey = QStringLiteral("L1");
const QString kBoardHeadLineKey = QStringLiteral("L3");
const QString kBoardTopRewardKey = QStringLiteral("T7");
const QString kBoardRewardKey = QStringLiteral("T6");
// Fixed colours of the tab box: they do not follow the theme.
const QString kBoardTabBorder = QStringLiteral("2a2e37");
const QString kBoardTabSelected = QStringLiteral("5c9df5");
const QString kBoardOfflinePicture = QStringLiteral("无网络占位图");
const QString kBoardEmptyPicture = QStringLiteral("无数据占位图");
const QString kBoardIconFormat = QStringLiteral("排行榜-图标%1");
const QString kBoardPeriodFormat = QStringLiteral("%1至%2");
const QString kBoardCountdownFormat = QStringLiteral("距离封榜 %1:%2:%3");
const QString kBoardCurrentType = QStringLiteral("0");
const QString kBoardLastType = QStringLiteral("1");
const QString kBoardHeads[3] = {QStringLiteral("排名"), QStringLiteral("玩家"), QStringLiteral("奖励")};
// Runs in step with kBoardHeads: the same index names a column and places it. The loop in
// buildPages counts to three as well, so a new column means changing all of these.
const double kBoardHeadCentres[3] = {BetRankListCell::RankCentre, BetRankListCell::PlayerHeadCentre,
                                     BetRankListCell::RewardCentre};

constexpr double kBoardTabRadius = 4;
constexpr double kBoardTabBorderWidth = 0.5;
constexpr double kBoardTabFont = 13;
constexpr double kBoardTimeFont = 12;
constexpr double kBoardHeadFont = 15;
constexpr double kBoardFooterFont = 15;
constexpr int kBoardFooterLines = 2;
constexpr double kBoardLineHeight = 0.5;
constexpr double kBoardStatePictureWidth = 136;
constexpr double kBoardStatePictureHeight = 220;
constexpr double kBoardStateFont = 15;
// Rows below this index get the icon, the top reward colour and the taller height. An icon picture
// must exist for each number from 1 up to this value.
constexpr int kBoardTopRows = 3;

ui::Label *boardLabel(double fontSize, const QString &colorKey)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(label, colorKey);
    return label;
}

ui::View *boardLine(const ui::Rect &frame, const QString &colorKey)
{
    auto *line = new ui::View(frame);
    kxconfig::setConfigBackground(line, colorKey);
    return line;
}

QString boardTwoDigits(long long value)
{
    // Two is the least width, not a limit: 7 becomes "07", while 123 hours would stay "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

BetRankListVC::BetRankListVC() = default;

// The tables and the pager hold this screen as data source and delegate, so they are detached
// before it goes, in case they outlive it. The pointers are checked because the screen can be
// destroyed without its view ever having loaded.
BetRankListVC::~BetRankListVC()
{
    endTimer();
    for (ui::TableView *table : {m_curentTable.data(), m_lastTable.data()})
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    if (m_scrollBg)
        m_scrollBg->setDelegate(nullptr);
}

void BetRankListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    navigationItem()->setRightBarButtonItems(
        kxleftbarbuttonitem::leftRightBTNsWithName(RulesButton, this, [this] { onRoleClick(); }));
    if (bigImageView())
        bigImageView()->setHidden(true);
    kxconfig::setConfigBackground(view(), kBoardBackgroundKey);
    buildTabs();
    buildPages();
    // The previous period is asked for first.
    reloadData(m_lastTable);
    reloadData(m_curentTable);
}

void BetRankListVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    kxconfig::setConfigBackground(view(), kBoardBackgroundKey);
}

void BetRankListVC::buildTabs()
{
    const double w = ui::Screen::bounds().width();
    m_tabBox = new ui::View(ui::Rect((w - TabBoxWidth) / 2, TabBoxTop, TabBoxWidth, TabBoxHeight));
    m_tabBox->setCornerRadius(kBoardTabRadius);
    m_tabBox->setClipsToBounds(true);
    m_tabBox->setBorderWidth(kBoardTabBorderWidth);
    m_tabBox->setBorderColor(kxcolor::kx_colorWithHexString(kBoardTabBorder));
    view()->addSubview(m_tabBox);
    // The tab colours are turned into plain pictures, because a button takes its background per
    // state as an image. The themed one is read here once, when the tabs are built.
    const ui::Image normal = kximage::ky_imageWithColor(KXAppEngine::colorForColorKey(kBoardBackgroundKey));
    const ui::Image selected = kximage::ky_imageWithColor(kxcolor::kx_colorWithHexString(kBoardTabSelected));
    const double half = TabBoxWidth / 2;
    // The index gives both the place in the box and the member the button is stored in: 0 is the
    // current period on the left, 1 the last period on the right. It must match the page numbers
    // used in selectPage.
    int index = 0;
    for (const QString &title : {CurrentTab, LastTab}) {
        auto *tab = new ui::Button(ui::Rect(index * half, 0, half, TabBoxHeight));
        tab->setTitle(title, ui::ControlStateNormal);
        tab->titleLabel()->setFont(ui::Font::systemFont(kBoardTabFont));
        tab->setTitleColor(KXAppEngine::colorForColorKey(kBoardTabTitleKey), ui::ControlStateNormal);
        tab->setBackgroundImage(normal, ui::ControlStateNormal);
        tab->setBackgroundImage(selected, ui::ControlStateSelected);
        // A pressed tab already looks chosen while the finger is still down.
        tab->setBackgroundImage(selected, ui::ControlStateHighlighted);
        tab->addTarget(ui::TouchUpInside, this,
                       [this](ui::Control &sender) { setCurentListWithBtn(dynamic_cast<ui::Button *>(&sender)); });
        m_tabBox->addSubview(tab);
        (index == 0 ? m_currentList : m_lastList) = tab;
        ++index;
    }
    // Matches the pager, which starts at offset 0, the current period.
    m_currentList->setSelected(true);
}

void BetRankListVC::buildPages()
{
    const double w = ui::Screen::bounds().width();
    // PagerTop could exceed a very low view; the pager then gets no height instead of a negative
    // one.
    const double height = std::max(0.0, view()->bounds().height() - PagerTop);
    m_scrollBg = new ui::ScrollView(ui::Rect(0, PagerTop, w, height));
    m_scrollBg->setPagingEnabled(true);
    m_scrollBg->setBounces(false);
    m_scrollBg->setShowsHorizontalScrollIndicator(false);
    // Pages only sideways: the content is no taller than the pager.
    m_scrollBg->setContentSize(ui::Size(2 * w, 0));
    m_scrollBg->setAutoresizingMask(ui::FlexibleHeight);
    m_scrollBg->setDelegate(this);
    view()->addSubview(m_scrollBg);
    for (int page = 0; page < 2; ++page) {
        ui::Label *time = boardLabel(kBoardTimeFont, kBoardTimeKey);
        time->setNumberOfLines(1);
        time->setFrame(ui::Rect(page * w, 0, w, TopLineY));
        // The countdown text stands here until updateTime first writes a time; the previous period
        // stays blank until showLast fills it.
        time->setText(page == 0 ? CountdownIdle : QString());
        m_scrollBg->addSubview(time);
        (page == 0 ? m_timeLabel1 : m_timeLabel2) = time;
        for (int column = 0; column < 3; ++column) {
            ui::Label *head = boardLabel(kBoardHeadFont, kBoardHeadKey);
            head->setText(kBoardHeads[column]);
            const ui::Size size = head->intrinsicContentSize();
            // Centres the head on its column. At width 375 the first column's centre is 187.5 -
            // 140 = 47.5 on page 0 and 375 more, 422.5, on page 1.
            head->setFrame(ui::Rect(page * w + w / 2 + kBoardHeadCentres[column] * w - size.width / 2, HeadTop,
                                    size.width, size.height));
            m_scrollBg->addSubview(head);
            m_heads.push_back(head);
        }
    }
    // The two lines are twice the screen width, so one view of each serves both pages and scrolls
    // with them.
    m_topLine = boardLine(ui::Rect(0, TopLineY, 2 * w, kBoardLineHeight), kBoardTopLineKey);
    m_headLine = boardLine(ui::Rect(0, HeadLineY, 2 * w, kBoardLineHeight), kBoardHeadLineKey);
    m_scrollBg->addSubview(m_topLine);
    m_scrollBg->addSubview(m_headLine);
    // Tables go in before the state views, since a later subview lies in front: a state view that
    // is shown must cover its page's table, heads and time label.
    m_curentTable = buildTable(0, CurrentFooterHeight);
    m_lastTable = buildTable(1, LastFooterHeight);
    // Failure views first: an empty view shown earlier stays in front of them.
    m_nodataView1 = buildStateView(0, kBoardOfflinePicture, FailedText, true);
    m_nodataView2 = buildStateView(1, kBoardOfflinePicture, FailedText, true);
    m_nodataView3 = buildStateView(0, kBoardEmptyPicture, EmptyTextCurrent, false);
    m_nodataView4 = buildStateView(1, kBoardEmptyPicture, EmptyTextLast, false);
}

// Needs m_scrollBg to exist, as the table takes its height from the pager and is added to it. The
// table starts at TableTop, under the heads, and shares this screen as data source and delegate
// with the other one, so the callbacks must tell the two apart.
ui::TableView *BetRankListVC::buildTable(int page, double footerHeight)
{
    const double w = ui::Screen::bounds().width();
    const double pagerHeight = m_scrollBg->bounds().height();
    auto *table = new ui::TableView(ui::Rect(page * w, TableTop, w, std::max(0.0, pagerHeight - TableTop)),
                                    ui::TableViewStyle::Plain);
    table->setAutoresizingMask(ui::FlexibleHeight);
    kxconfig::setConfigBackground(table, kBoardBackgroundKey);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    auto *footer = new ui::View(ui::Rect(0, 0, w, footerHeight));
    kxconfig::setConfigBackground(footer, kBoardBackgroundKey);
    ui::Label *text = boardLabel(kBoardFooterFont, kBoardTimeKey);
    text->setNumberOfLines(kBoardFooterLines);
    text->setText(Footer);
    text->setFrame(footer->bounds());
    footer->addSubview(text);
    table->setTableFooterView(footer);
    // The pull indicator does not end by itself in this code: every way out of a reload, offline,
    // failed or answered, has to call headerEndRefreshing.
    kxrefresh::addHeaderWithTarget(table, this, [this, page] { page == 0 ? refreshHeadCurrent() : refreshHeadLast(); });
    m_scrollBg->addSubview(table);
    return table;
}

// Makes a hidden page-sized panel with a picture in the middle and a line of text right under it.
// For a page 375 by 600 the picture stands at 119.5, 190 and the text starts at 190 + 220 = 410.
ui::View *BetRankListVC::buildStateView(int page, const QString &picture, const QString &text, bool tappable)
{
    const double w = ui::Screen::bounds().width();
    const double h = m_scrollBg->bounds().height();
    auto *state = new ui::View(ui::Rect(page * w, 0, w, h));
    state->setAutoresizingMask(ui::FlexibleHeight);
    kxconfig::setConfigBackground(state, kBoardStateBackgroundKey);
    state->setHidden(true);
    auto *image = new ui::ImageView(ui::Rect((w - kBoardStatePictureWidth) / 2, (h - kBoardStatePictureHeight) / 2,
                                             kBoardStatePictureWidth, kBoardStatePictureHeight));
    image->setImage(ui::imageNamed(picture));
    // Free margins above and below keep the picture centred when the panel's height changes. The
    // message takes the same mask further down, so that both move together.
    image->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    state->addSubview(image);
    ui::Label *message = boardLabel(kBoardStateFont, kBoardStateTextKey);
    message->setNumberOfLines(1);
    message->setText(text);
    const double textHeight = message->intrinsicContentSize().height;
    message->setFrame(ui::Rect(0, image->frame().y() + kBoardStatePictureHeight, w, textHeight));
    message->setAutoresizingMask(image->autoresizingMask());
    state->addSubview(message);
    // A tap anywhere on a failure panel asks for both pages again, not just the one tapped. The
    // panel stays up until a reply for its page hides it.
    if (tappable) {
        state->setUserInteractionEnabled(true);
        state->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { reloadSelf(); }));
    }
    m_scrollBg->addSubview(state);
    return state;
}

void BetRankListVC::reloadSelf()
{
    reloadData(m_lastTable);
    reloadData(m_curentTable);
}

void BetRankListVC::refreshHeadCurrent() { reloadData(m_curentTable); }

void BetRankListVC::refreshHeadLast() { reloadData(m_lastTable); }

// Loads the page the table belongs to. Whatever is not the last period's table, null included,
// counts as the current period.
void BetRankListVC::reloadData(ui::TableView *table)
{
    const bool last = table && table == m_lastTable;
    ui::TableView *pageTable = last ? m_lastTable.data() : m_curentTable.data();
    // Without a network no request is sent. The rows fetched before are kept, but the failure
    // panel now lies over them.
    if (!fnd::Reachability::shared().isReachable()) {
        ui::Toast::showError(OfflineMessage);
        (last ? m_nodataView2 : m_nodataView1)->setHidden(false);
        kxrefresh::headerEndRefreshing(pageTable);
        return;
    }
    // No handle is kept: a second pull sends a second request, and a closed
    // board lets its requests run out.
    const QPointer<BetRankListVC> self(this);
    KXRequestManagerGuess::rantListDataWithSeriousId(
        last ? kBoardLastType : kBoardCurrentType,
        [self, last](const KXResponse &response, int) {
            if (!self)
                return;
            // The record may be null; showLast and showCurrent both allow for that and show the
            // empty panel.
            const std::shared_ptr<BetRankList> reply = response.as<BetRankList>();
            last ? self->showLast(reply) : self->showCurrent(reply);
        },
        [self, last](const fnd::Error &, int) {
            if (!self)
                return;
            (last ? self->m_nodataView2 : self->m_nodataView1)->setHidden(false);
            // A failure ends the pull and leaves the stored rows, and a running countdown, as they
            // were.
            kxrefresh::headerEndRefreshing(last ? self->m_lastTable.data() : self->m_curentTable.data());
        });
}

void BetRankListVC::showLast(const std::shared_ptr<BetRankList> &reply)
{
    m_nodataView2->setHidden(true);
    kxrefresh::headerEndRefreshing(m_lastTable);
    // Tests for a missing reply, missing data or a null list, in that order, so that nothing null
    // is followed. It asks whether the list is null, not whether it has rows.
    const bool hasList = reply && reply->data && !reply->data->list.isNull();
    m_nodataView4->setHidden(hasList);
    const QString start = reply && reply->data ? reply->data->start_time : QString();
    const QString end = reply && reply->data ? reply->data->end_time : QString();
    // Dates "01-05" and "01-11" become "01/05至01/11". Filling both places in one arg call keeps a
    // percent sign in the first value from being taken for a place marker. Without data, "至"
    // stands alone.
    m_timeLabel2->setText(kBoardPeriodFormat.arg(start, end).replace(QLatin1Char('-'), QLatin1Char('/')));
    // The rows must be replaced before reloadData, because the table then asks for its row count
    // and cells from this vector.
    m_lastDataList = hasList ? reply->data->list.records() : std::vector<std::shared_ptr<BetRankListDataList>>();
    m_lastTable->reloadData();
}

void BetRankListVC::showCurrent(const std::shared_ptr<BetRankList> &reply)
{
    m_nodataView1->setHidden(true);
    kxrefresh::headerEndRefreshing(m_curentTable);
    const bool hasList = reply && reply->data && !reply->data->list.isNull();
    m_nodataView3->setHidden(hasList);
    // The server's remaining seconds replace whatever the old countdown had left, so each answered
    // refresh corrects the clock.
    m_deadline = reply && reply->data ? reply->data->time_length : QString();
    m_currentDataList = hasList ? reply->data->list.records() : std::vector<std::shared_ptr<BetRankListDataList>>();
    // After the pull indicator has been put away.
    fnd::Dispatch::main(
        [this] {
            startTimer();
            if (m_curentTable)
                m_curentTable->reloadData();
        },
        this);
}

// Ends the old timer first: after two refreshes, two timers would otherwise both take seconds off
// m_deadline and the clock would run twice as fast.
void BetRankListVC::startTimer()
{
    endTimer();
    m_timer = new fnd::Timer(this);
    m_timer->start(TickMs, true, [this] { updateTime(); });
    // Shows the time at once instead of after the first tick. When nothing is left this call ends
    // the timer again, so m_timer can be null once startTimer returns.
    updateTime();
}

// Writes the time left and then takes one second off. It counts its own calls and never looks at a
// clock, so TickMs has to stay one second.
void BetRankListVC::updateTime()
{
    const long long left = kxscan::leadingInteger<long long>(m_deadline);
    if (left <= 0) {
        endTimer();
        return;
    }
    // For 3725 seconds: 3725 / 3600 = 1 hour, the remaining 125 / 60 = 2 minutes, and 3725 % 60 =
    // 5 seconds, shown as 01:02:05. m_deadline then becomes "3724".
    m_timeLabel1->setText(
        kBoardCountdownFormat.arg(boardTwoDigits(left / 3600), boardTwoDigits(left % 3600 / 60), boardTwoDigits(left % 60)));
    m_deadline = QString::number(left - 1);
}

// Can be called at any time, with or without a timer running.
void BetRankListVC::endTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // updateTime calls this from inside the timer's own callback, so the timer must not be deleted
    // on the spot. Clearing the member below lets the next call return early.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void BetRankListVC::onRoleClick()
{
    QUrl address(KXAppEngine::urlForUser());
    address.setScheme(address.scheme() == QLatin1String("https") ? QStringLiteral("http") : address.scheme());
    // The user address lends its host; its path is replaced by that of the rules, and the null
    // string on the next line removes its query, so no parameter of the base address is carried
    // along.
    address.setPath(RulesPath);
    address.setQuery(QString());
    KXNamedScreen::push(navigationController(), QStringLiteral("WebVC"),
                        {{QStringLiteral("url"), address}, {QStringLiteral("title"), RulesTitle}});
}

void BetRankListVC::setCurentListWithBtn(ui::Button *button)
{
    // The tap handler casts its sender with dynamic_cast, which gives null for a control that is
    // not a button.
    if (!button)
        return;
    selectPage(button == m_lastList ? 1 : 0);
}

// Sets the tabs itself instead of leaving that to scrollViewDidEndDecelerating, which handles
// pages reached by swiping.
void BetRankListVC::selectPage(int page)
{
    m_currentList->setSelected(page == 0);
    m_lastList->setSelected(page != 0);
    m_scrollBg->setContentOffset(ui::Point(page * ui::Screen::bounds().width(), 0));
}

void BetRankListVC::scrollViewDidEndDecelerating(ui::ScrollView &scrollView)
{
    // This screen is the delegate of the two tables as well, so a scroll that is not the pager's
    // must not change the tabs.
    if (&scrollView != m_scrollBg.data())
        return;
    // The division is cut down to a whole number: at width 375 an offset of 375 is page 1, and
    // anything less is still page 0.
    const int page = int(scrollView.contentOffset().x / ui::Screen::bounds().width());
    m_currentList->setSelected(page == 0);
    m_lastList->setSelected(page != 0);
}

// Returns the stored vector itself, not a copy. A table other than the last period's gets the
// current rows, the same rule as in reloadData.
std::vector<std::shared_ptr<BetRankListDataList>> &BetRankListVC::rowsOf(const ui::TableView &table)
{
    return &table == m_lastTable.data() ? m_lastDataList : m_currentDataList;
}

int BetRankListVC::numberOfRows(ui::TableView &tableView, int) { return int(rowsOf(tableView).size()); }

ui::TableViewCell *BetRankListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = dynamic_cast<BetRankListCell *>(tableView.dequeueReusableCell(BetRankListCell::ReuseIdentifier));
    if (!cell)
        cell = new BetRankListCell(ui::TableViewCellStyle::Default, BetRankListCell::ReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The place in the table decides, not the record's own rank text: rows 0 to 2 take icons 1 to
    // 3 and the top colour.
    const bool top = indexPath.row < kBoardTopRows;
    cell->setRewardColor(KXAppEngine::colorForColorKey(top ? kBoardTopRewardKey : kBoardRewardKey));
    // The empty name for lower rows is needed, since a reused cell may have been among the first
    // three before. setData does not touch the icon.
    cell->setPaipaiName(top ? kBoardIconFormat.arg(indexPath.row + 1) : QString());
    // at() throws on an index past the end instead of reading beyond the vector.
    cell->setData(rowsOf(tableView).at(size_t(indexPath.row)));
    return cell;
}

std::optional<double> BetRankListVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // Uses the same limit as cellForRow, so the rows with an icon are the ones given TopRowHeight.
    return indexPath.row < kBoardTopRows ? TopRowHeight : RowHeight;
}

void BetRankListVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Rows lead nowhere; the selection is dropped at once so that none stays marked.
    tableView.deselectRow(indexPath, false);
}
