/*
 * Runs a paged ranking table inside an owning view controller, for four kinds of board that differ
 * in request, columns and row heights. viewDidLoad builds the table and starts the first refresh;
 * pullDown and pullUp then go through loadDataByPageSize to sendRequest. The answer comes back as
 * rows, the pull's callback puts them into m_dataSource, and finishLoad reloads the table. One
 * load counts at a time: m_loadSerial marks the current one, and an answer to an earlier one is
 * dropped.
 */
#include "guess/screens/KXGuessRankBoard.h"

#include "guess/screens/KXGuessRankCell.h"

#include "guess/GuessCurrentRank.h"
#include "guess/GuessDetailOption.h"
#include "guess/GuessRank.h"
#include "guess/KXRequestManager+Guess.h"

#include "network/KXRequestManager.h"

#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxrefresh.h"

#include "foundation/UserDefaults.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

const QString kBoardHeadingKey = QStringLiteral("B2");
const QString kBoardHeadingTextKey = QStringLiteral("T3");
const QString kBoardLineKey = QStringLiteral("L1");
const QString kBoardFirstNameKey = QStringLiteral("T4");
const QString kBoardNameKey = QStringLiteral("T3");
const QString kBoardRankHeading = QStringLiteral("排名");
const QString kBoardNameHeading = QStringLiteral("昵称");
const QString kBoardTeamHeading = QStringLiteral("支持");
const QString kBoardStreakHeading = QStringLiteral("最高连胜");
// setValueHeading puts the currency name in place of %1.
const QString kBoardStakeHeading = QStringLiteral("投注%1");
const QString kBoardProfitHeading = QStringLiteral("盈利%1");
const QString kBoardCurrencyInUseKey = QStringLiteral("moneyUseType");
const QString kBoardCurrencyNamePrefix = QStringLiteral("moxmoney");
constexpr double kBoardHeadingMargin = 15;
constexpr double kBoardRankColumn = 50;
constexpr double kBoardNameColumnX = 119;
constexpr double kBoardTeamColumn = 90;
constexpr double kBoardValueColumn = 90;
constexpr double kBoardHeadingFont = 13;
constexpr double kBoardLineHeight = 0.5;

// Wraps either record type in the board's common row type. Null records are left out here, which
// is why cellForRow can dereference a row's pointer without a check.
template <class Record>
KXGuessRankBoard::Rows boardRows(const std::vector<std::shared_ptr<Record>> &records)
{
    KXGuessRankBoard::Rows rows;
    rows.reserve(records.size());
    for (const auto &record : records) {
        if (record)
            rows.emplace_back(record);
    }
    return rows;
}

ui::Label *headingLabel(ui::View *parent, const ui::Rect &frame, ui::TextAlignment alignment)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(kBoardHeadingFont));
    label->setTextAlignment(alignment);
    parent->addSubview(label);
    return label;
}

} // namespace

KXGuessRankBoard::KXGuessRankBoard(Kind kind, ui::ViewController *owner)
    : QObject(owner), m_kind(kind), m_owner(owner)
{
}

KXGuessRankBoard::~KXGuessRankBoard()
{
    // Comes first, so that no answer is still wanted while the board is taken apart.
    cancelLoading();
    if (m_tableView) {
        // The table sits in the owner's view and may outlive the board, so its pointers and
        // refresh callbacks to the board are removed.
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
        kxrefresh::removeHeader(m_tableView);
        kxrefresh::removeFooter(m_tableView);
    }
}

void KXGuessRankBoard::viewDidLoad()
{
    // An existing table means the board is already built, so a second call does nothing.
    if (!m_owner || m_tableView)
        return;
    ui::View *root = m_owner->view();
    const ui::Rect bounds = root->bounds();
    m_tableView = new ui::TableView(bounds);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Creates m_heading and its labels, so it must run before the header is set and before
    // configColor and setValueHeading, which skip labels that do not exist.
    buildHeading(bounds.width());
    m_tableView->setTableHeaderView(m_heading);
    root->addSubview(m_tableView);

    configColor();
    // cellForRow asks for cells by these three identifiers, so all of them are registered before
    // any row can load.
    for (const QString &identifier : {KXGuessRankCell::FirstRowIdentifier, KXGuessRankCell::RowIdentifier,
                                      KXGuessRankCell::StakeRowIdentifier})
        m_tableView->registerCellClass<KXGuessRankCell>(identifier);
    m_pageSize = PageSize;
    m_pageIndex = 0;
    m_handle = -1;
    setValueHeading();

    // The callbacks are kept by the table's refresh controls. The QPointer turns null when the
    // board is deleted, so a late pull does nothing.
    QPointer<KXGuessRankBoard> self(this);
    kxrefresh::addHeaderWithCallback(m_tableView, [self] {
        if (self)
            self->pullDown();
    });
    kxrefresh::addFooterWithCallback(m_tableView, [self] {
        if (self)
            self->pullUp();
    });
    // Comes last, because the refresh leads to pullDown, which needs the table, the page size and
    // the callbacks in place.
    kxrefresh::headerBeginRefreshing(m_tableView);
}

void KXGuessRankBoard::buildHeading(double width)
{
    m_heading = new ui::View(ui::Rect(0, 0, width, HeadingHeight));
    // Leaves room at the bottom of the heading for the separator line.
    const double labelHeight = HeadingHeight - kBoardLineHeight;
    m_rankLabel = headingLabel(m_heading, ui::Rect(kBoardHeadingMargin, 0, kBoardRankColumn, labelHeight),
                               ui::TextAlignment::Center);
    m_rankLabel->setText(kBoardRankHeading);
    // Columns are placed from the right edge. At a width of 375 the value column starts at 375 -
    // 15 - 90 = 270; the name column runs from 119 to there, 151 wide, or up to 180 and 61 wide
    // when the team column is present.
    const double valueX = width - kBoardHeadingMargin - kBoardValueColumn;
    m_beanLabel = headingLabel(m_heading, ui::Rect(valueX, 0, kBoardValueColumn, labelHeight),
                               ui::TextAlignment::Right);
    // Only this kind has a fixed value heading; the others get theirs from setValueHeading, as it
    // includes the currency.
    if (m_kind == Kind::Win)
        m_beanLabel->setText(kBoardStreakHeading);
    double nameRight = valueX;
    if (m_kind == Kind::CurrentBet) {
        nameRight = valueX - kBoardTeamColumn;
        m_teameLabel = headingLabel(m_heading, ui::Rect(nameRight, 0, kBoardTeamColumn, labelHeight),
                                    ui::TextAlignment::Left);
        m_teameLabel->setText(kBoardTeamHeading);
    }
    // With the team column, a width below 314 would make this negative, so it is held at 0.
    const double nameWidth = std::max(0.0, nameRight - kBoardNameColumnX);
    m_nameLabel = headingLabel(m_heading, ui::Rect(kBoardNameColumnX, 0, nameWidth, labelHeight),
                               ui::TextAlignment::Left);
    m_nameLabel->setText(kBoardNameHeading);
    m_line = new LineView(ui::Rect(0, labelHeight, width, kBoardLineHeight));
    m_heading->addSubview(m_line);
}

void KXGuessRankBoard::configColor()
{
    if (m_heading)
        kxconfig::setConfigBackground(m_heading, kBoardHeadingKey);
    // The team label exists on the CurrentBet board alone, hence the null check.
    for (ui::Label *label : {m_rankLabel.data(), m_nameLabel.data(), m_beanLabel.data(), m_teameLabel.data()}) {
        if (label)
            kxconfig::setConfigText(label, kBoardHeadingTextKey);
    }
    if (m_line)
        m_line->setConfigBackground(kBoardLineKey);
}

// The heading names the currency: the one in use on the profit board, the
// guess's own on the per-guess boards. Without a key or a name the format
// is filled with "" and the board opens all the same.
void KXGuessRankBoard::setValueHeading()
{
    if (m_kind == Kind::Win || !m_beanLabel)
        return;
    const fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    const QString key = m_kind == Kind::Profit ? defaults.stringForKey(kBoardCurrencyInUseKey) : m_currencyType;
    // A currency key of 2, for example, looks up the name stored under moxmoney2.
    const QString name = key.isEmpty() ? QString() : defaults.stringForKey(kBoardCurrencyNamePrefix + key);
    const QString &format = m_kind == Kind::CurrentBet ? kBoardStakeHeading : kBoardProfitHeading;
    m_beanLabel->setText(format.arg(name));
}

void KXGuessRankBoard::pullDown()
{
    m_pageIndex = 0;
    QPointer<KXGuessRankBoard> self(this);
    loadDataByPageSize(
        m_pageSize, 0,
        [self](const Rows &rows) {
            // self is used without a check because loadDataByPageSize runs these callbacks only
            // while the board exists and the load is current.
            kxrefresh::headerEndRefreshing(self->m_tableView);
            // Replaces the list instead of adding to it; the old rows stay until the answer is
            // there. finishLoad reloads the table right after this callback.
            self->m_dataSource = rows;
        },
        [self](const QString &message) {
            ui::Toast::showError(message);
            kxrefresh::headerEndRefreshing(self->m_tableView);
        });
}

void KXGuessRankBoard::pullUp()
{
    // Moved on before the request and taken back if it fails, so the next pull asks for the same
    // page again: from page 2, a failed load of page 3 returns to 2.
    ++m_pageIndex;
    QPointer<KXGuessRankBoard> self(this);
    loadDataByPageSize(
        m_pageSize, m_pageIndex,
        [self](const Rows &rows) {
            kxrefresh::footerEndRefreshing(self->m_tableView);
            self->m_dataSource.insert(self->m_dataSource.end(), rows.begin(), rows.end());
        },
        [self](const QString &) { --self->m_pageIndex; });
}

int KXGuessRankBoard::loadDataByPageSize(unsigned pageSize, unsigned pageIndex, PageSuccess success,
                                         PageFailure failure)
{
    // Must come before the new serial is taken, since cancelLoading raises the serial too and
    // would otherwise make this load outdated at once.
    cancelLoading();
    // If the serial is 4, cancelLoading makes it 5 and this load gets 6. An answer is accepted
    // while the member is still 6, and accepting it moves the member to 7, so a second answer to
    // the same request is ignored.
    const quint64 serial = ++m_loadSerial;
    QPointer<KXGuessRankBoard> self(this);
    const auto current = [self, serial] { return self && self->m_loadSerial == serial; };
    const int handle = sendRequest(
        pageSize, pageIndex,
        [self, current, success](const Rows &rows) {
            if (!current())
                return;
            // The load is closed before the callback runs, so a new load started from the callback
            // keeps its own handle and serial.
            self->m_handle = -1;
            ++self->m_loadSerial;
            if (success)
                success(rows);
            self->finishLoad(rows.size());
        },
        [self, current, failure](const QString &message) {
            if (!current())
                return;
            self->m_handle = -1;
            ++self->m_loadSerial;
            if (failure)
                failure(message);
            // A failure says nothing about the end of the list, so the footer stays open for
            // another try until MaxRows is reached.
            if (self->m_tableView && int(self->m_dataSource.size()) < MaxRows)
                kxrefresh::footerEndRefreshing(self->m_tableView);
            else
                kxrefresh::footerEndRefreshingWithNoMoreData(self->m_tableView);
        });
    // A load answered before the call returned is over already.
    if (current())
        m_handle = handle;
    return handle;
}

void KXGuessRankBoard::finishLoad(std::size_t received)
{
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    // A page shorter than asked for is taken as the last. With a page size of 20, 19 rows close
    // the footer, while exactly 20 leave it open and the next pull may bring none.
    if (received < m_pageSize || int(m_dataSource.size()) >= MaxRows)
        kxrefresh::footerEndRefreshingWithNoMoreData(m_tableView);
    else
        kxrefresh::footerEndRefreshing(m_tableView);
}

void KXGuessRankBoard::cancelLoading()
{
    // Whatever is still under way is no longer wanted, answered or not.
    ++m_loadSerial;
    // -1 means that no request is under way, so there is nothing to cancel.
    if (m_handle == -1)
        return;
    KXRequestManager::cancelRequest(m_handle);
    m_handle = -1;
}

int KXGuessRankBoard::sendRequest(unsigned pageSize, unsigned pageIndex, std::function<void(const Rows &)> rows,
                                  std::function<void(const QString &)> failed)
{
    namespace G = KXRequestManagerGuess;
    // The error code is dropped here; callers get the message alone.
    auto failure = [failed](int, const QString &message) { failed(message); };
    // The overall and the per-guess requests deliver different record types. These two adapters
    // turn both into Rows, so the loading code above need not know the kind of board.
    auto overall = [rows](const std::vector<std::shared_ptr<GuessRank>> &records) { rows(boardRows(records)); };
    auto current = [rows](const std::vector<std::shared_ptr<GuessCurrentRank>> &records) {
        rows(boardRows(records));
    };
    switch (m_kind) {
    case Kind::Profit:
        return G::rank4score(pageSize, pageIndex, overall, failure);
    case Kind::Win:
        return G::rank4win(pageSize, pageIndex, overall, failure);
    case Kind::CurrentBet:
        return G::rank4betscore(pageSize, pageIndex, m_guessId, current, failure);
    case Kind::CurrentProfit:
        return G::rank4winscore(pageSize, pageIndex, m_guessId, current, failure);
    }
    // A kind without a case above sends nothing and returns the value for no request.
    return -1;
}

int KXGuessRankBoard::numberOfRows(ui::TableView &, int)
{
    // Whole pages are appended, so the list can grow past MaxRows. With a limit of 100 and pages
    // of 30, four pages hold 120 rows and 100 are shown.
    return std::min(int(m_dataSource.size()), MaxRows);
}

ui::TableViewCell *KXGuessRankBoard::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    QString identifier = KXGuessRankCell::RowIdentifier;
    // The CurrentBet board uses one identifier for all its rows; a separate first row exists on
    // the overall boards alone.
    if (m_kind == Kind::CurrentBet)
        identifier = KXGuessRankCell::StakeRowIdentifier;
    else if (isOverall() && row == 0)
        identifier = KXGuessRankCell::FirstRowIdentifier;
    auto *cell = dynamic_cast<KXGuessRankCell *>(tableView.dequeueReusableCell(identifier, indexPath));
    // Covers a missing cell and a row outside the list. The table still gets a cell, just one
    // without a record's contents.
    if (!cell || row < 0 || row >= int(m_dataSource.size()))
        return cell ? cell : new KXGuessRankCell(ui::TableViewCellStyle::Default, identifier);
    const Row &record = m_dataSource[size_t(row)];
    // The variant's type tells an overall record from a per-guess one. get_if gives a pointer to
    // the shared pointer, hence the double dereference.
    if (const auto *overall = std::get_if<std::shared_ptr<GuessRank>>(&record)) {
        if (m_kind == Kind::Win)
            cell->configLianShengWithGuessRank(**overall);
        else
            cell->configYinLiWithGuessRank(**overall);
        kxconfig::setConfigText(cell->nameLabel(), row == 0 ? kBoardFirstNameKey : kBoardNameKey);
    } else if (const auto *current = std::get_if<std::shared_ptr<GuessCurrentRank>>(&record)) {
        // Only this kind passes the options on, since its rows also show the option bet on.
        if (m_kind == Kind::CurrentBet)
            cell->configTouzhuWithGuessCurrentRank(**current, m_options);
        else
            cell->configShouYiWithGuessCurrentRank(**current);
    }
    return cell;
}

std::optional<double> KXGuessRankBoard::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (!isOverall())
        return UpperRowHeight;
    const int row = indexPath.row;
    // On the overall boards row 0 has its own height, rows 1 and 2 share UpperRowHeight and row 3
    // onwards uses RowHeight; the per-guess boards use UpperRowHeight throughout.
    return row == 0 ? FirstRowHeight : row <= 2 ? UpperRowHeight : RowHeight;
}
