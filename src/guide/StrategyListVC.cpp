/*
 * Runs a paged list of subjects or posts: a horizontal pager holds one table per tab, with an
 * optional segment bar above it. m_dataDic ties the parts together, since its key order gives the
 * segment index, the table's place in the pager and the key stored on the table. The data has to
 * be filled first, then the bar and the pager made, then the tables built. A table's pull calls a
 * loader, which stores the records under the tab's key and reloads the table. Replies arrive
 * later, so callbacks hold guarded pointers and look the tab up again by key.
 */
#include "guide/StrategyListVC.h"

#include "guide/KXRecordText.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/ItemDetailCell.h"
#include "guide/StrategyModelCell.h"
#include "guide/model/KXSuperSubjecAliastList.h"

#include "community/model/VZFeedList.h"
#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"
#include "core/kxviewlayout.h"
#include "widgets/KXScrollSegment.h"

#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kListEmptyStateType = 1;
constexpr double kListUnderlineHeight = 3;
constexpr double kListSegmentFontSize = 16;
constexpr double kListSegmentLineY = 40.5;
constexpr double kListTabSeparatorWidth = 0.5;
constexpr double kListTabSeparatorInset = 12;

const QString kListBackgroundKey = QStringLiteral("B3");
const QString kListSegmentLineKey = QStringLiteral("L1");
const QString kListTabSeparatorKey = QStringLiteral("L2");
const QString kListTabTextKey = QStringLiteral("T1");
const QString kListTabSelectedKey = QStringLiteral("T7");
const QString kListDefaultTitle = QStringLiteral("专题");

// Tables are placed at multiples of this width and tab selection scrolls by the same multiples, so
// both have to use this one value.
double listScreenWidth()
{
    return ui::Screen::bounds().width();
}

ui::Image listColorKeyImage(const QString &colorKey)
{
    return ui::Image(KXAppEngine::imageForColorKey(colorKey));
}

// The segment bar tells its page each time its widget moves or resizes, hidden
// or not: the page keeps the tables below it.
class StrategySegmentBar : public KXScrollSegment {
public:
    using KXScrollSegment::KXScrollSegment;
    // Set by observeHeadView and cleared when the bar stops being the head view; empty means
    // nobody is listening.
    std::function<void()> geometryChanged;

protected:
    void widgetGeometryDidChange() override
    {
        KXScrollSegment::widgetGeometryDidChange();
        if (geometryChanged)
            geometryChanged();
    }
};

// A subject's name; the tabs of a post list (which have none) show the titles.
QString listTabTitle(const StrategyListVC::Tab *tab)
{
    if (!tab)
        return {};
    const QString name = KXRecordText::of(tab->obj, QStringLiteral("name"));
    return name.isEmpty() ? KXRecordText::of(tab->obj, QStringLiteral("title")) : name;
}

} // namespace

StrategyListVC::StrategyListVC() = default;

StrategyListVC::~StrategyListVC()
{
    // The head view is unhooked first, then tables, pager and bar lose their pointers to this
    // page. These views can outlive this part of the object, and a late callback would reach
    // members that are already destroyed.
    observeHeadView(nullptr);
    for (const QPointer<ui::TableView> &table : m_tableViews) {
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }
    if (m_bgScroll)
        m_bgScroll->setDelegate(nullptr);
    if (m_titleSegment)
        m_titleSegment->setSegmentDelegate(nullptr);
}

std::vector<ui::TableView *> StrategyListVC::tableViews() const
{
    std::vector<ui::TableView *> tables;
    for (const QPointer<ui::TableView> &table : m_tableViews) {
        // Deleted tables are skipped, so a position in this result matches a tab's index only
        // while all the tables are alive.
        if (table)
            tables.push_back(table);
    }
    return tables;
}

void StrategyListVC::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    // Tests for null rather than empty, so a title set on purpose to an empty string is kept.
    if (title().isNull())
        setTitle(kListDefaultTitle);
    // −1 means that no header request is under way; runHeaderRequest starts one only in that
    // state.
    m_getDataHandl = -1;
    ui::View *empty = getPlaceHolderViewWithType(kListEmptyStateType, EmptyTitle, QString());
    view()->addSubview(empty);
    setPlaceHolderViewShown(false);
}

void StrategyListVC::setBgScroll(ui::ScrollView *scrollView)
{
    if (m_bgScroll && m_bgScroll != scrollView) {
        // deleteLater leaves the old pager alive until the event loop runs, so its delegate is cut
        // now. Passing the current pager again skips the removal.
        m_bgScroll->setDelegate(nullptr);
        m_bgScroll->removeFromSuperview();
        m_bgScroll->deleteLater();
    }
    m_bgScroll = scrollView;
    // The pager and the tables share this page as delegate, so their scroll reports arrive in the
    // same methods, and scrollViewDidEndDecelerating has to tell them apart.
    if (scrollView)
        scrollView->setDelegate(static_cast<ui::TableViewDelegate *>(this));
}

StrategyListVC::DataDic StrategyListVC::dataDicOfTabs(const Records &children)
{
    DataDic model;
    for (const Record &child : children) {
        const QString id = KXRecordText::of(child, QStringLiteral("id"));
        // A repeated id keeps its first place but takes the later record: ids 5, 7, 5 give the
        // keys 5, 7, with tab 5 holding the third record. Keys therefore stay unique, one table
        // each.
        if (!model.tabs.contains(id))
            model.keys << id;
        model.tabs.insert(id, Tab{child, {}});
    }
    return model;
}

void StrategyListVC::makeSingleTableModel()
{
    // One tab with a blank record lets the table exist before any reply. It is keyed by the
    // subject id at this moment, so changing the id afterwards would make lookups by m_paramId
    // miss it.
    m_dataDic = DataDic();
    m_dataDic.keys << m_paramId;
    m_dataDic.tabs.insert(m_paramId, Tab{std::make_shared<KXSuperSubjecAliastListData>(), {}});
}

// --- Segment bar and layout ---------------------------------------------------------------

void StrategyListVC::creatSegement()
{
    const double width = listScreenWidth();
    // The old bar is still m_headView here. deleteLater keeps it alive long enough for setHeadView
    // below to unhook it.
    if (m_titleSegment) {
        m_titleSegment->setSegmentDelegate(nullptr);
        m_titleSegment->removeFromSuperview();
        m_titleSegment->deleteLater();
    }
    auto *segment = new StrategySegmentBar(ui::Rect(0, 0, width, SegmentHeight));
    segment->setBounces(false);
    segment->setSegmentDelegate(this);
    segment->setAutoresizingMask(ui::AutoresizingMask(0));
    segment->setShowsHorizontalScrollIndicator(false);
    kxconfig::setConfigBackground(segment, kListBackgroundKey);
    m_titleSegment = segment;

    auto *line = new LineView(ui::Rect(0, kListSegmentLineY, width, 1));
    kxconfig::setConfigBackground(line, kListSegmentLineKey);
    view()->addSubview(segment);
    view()->addSubview(line);
    setHeadView(segment);
    // The bar gets its tab count and views from this page as its delegate, so m_dataDic has to be
    // filled before this call. The cursor view is looked for only afterwards and may be absent.
    segment->reloadData();
    if (segment->cursorView())
        segment->cursorView()->setBackgroundColor(QColor(Qt::red));
}

void StrategyListVC::setHeadView(ui::View *headView)
{
    // Unhooking comes before the assignment because observeHeadView finds the old view through
    // m_headView.
    observeHeadView(nullptr);
    m_headView = headView;
    if (!headView)
        return;
    const ui::Rect frame = headView->frame();
    // The head view is moved to the top left corner with its size kept. The hook goes in last, so
    // this move is not reported and the pager is laid out once, by the direct call.
    headView->setFrame(ui::Rect(0, 0, frame.width(), frame.height()));
    refreashTableFrame();
    observeHeadView(headView);
}

// Drops the hook on the current head view if it differs from the argument, then hooks the
// argument. Null only unhooks.
void StrategyListVC::observeHeadView(ui::View *headView)
{
    if (m_headView && m_headView != headView) {
        m_headView->removeEventFilter(this);
        if (auto *bar = dynamic_cast<StrategySegmentBar *>(m_headView.data()))
            bar->geometryChanged = nullptr;
    }
    if (!headView)
        return;
    // A segment bar reports every change; any other view is followed through
    // its widget's move and resize events.
    if (auto *bar = dynamic_cast<StrategySegmentBar *>(headView)) {
        QPointer<StrategyListVC> self(this);
        bar->geometryChanged = [self] {
            if (self)
                self->refreashTableFrame();
        };
    } else {
        headView->installEventFilter(this);
    }
}

bool StrategyListVC::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only noticed, not consumed: the base class still decides what to return.
    if (watched == m_headView && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        refreashTableFrame();
    return KXStrategyBaseVC::eventFilter(watched, event);
}

void StrategyListVC::refreashTableFrame()
{
    // Does nothing until both the pager and the page's view exist, so setHeadView may run before
    // the pager is made; the pager's maker calls this again.
    if (!m_bgScroll || !isViewLoaded())
        return;
    const double headHeight = m_headView ? m_headView->frame().height() : 0;
    const ui::Rect bounds = view()->frame();
    // A head view 40 high in a page of 375 by 600 leaves the pager at y 40 with a height of 560.
    // The tables follow through their flexible height.
    const ui::Rect wanted(0, headHeight, bounds.width(), bounds.height() - headHeight);
    // The frame is set only when it differs, so repeated geometry reports cause no needless
    // layout.
    if (m_bgScroll->frame() != wanted)
        m_bgScroll->setFrame(wanted);
}

quint64 StrategyListVC::numberOfSegmentInKXScrollSegment(KXScrollSegment &)
{
    return quint64(m_dataDic.keys.size());
}

double StrategyListVC::scrollSegmentWidthAtIndex(KXScrollSegment &segment, quint64)
{
    const quint64 count = numberOfSegmentInKXScrollSegment(segment);
    // The tabs share the screen evenly, 125 each for three tabs on a width of 375. The zero check
    // avoids a division by zero when there is no data.
    return count ? listScreenWidth() / double(count) : 0;
}

ui::View *StrategyListVC::scrollSegmentViewAtIndex(KXScrollSegment &segment, quint64 index)
{
    const quint64 count = numberOfSegmentInKXScrollSegment(segment);
    if (index >= count)
        return nullptr;
    const double width = listScreenWidth() / double(count);
    const double height = segment.frame().height();
    auto *item = new ui::View(ui::Rect(0, 0, width, height));

    auto *underline = new ui::ImageView(ui::Rect(0, height - kListUnderlineHeight, width, kListUnderlineHeight));
    // A new tab starts with the selected colour under it; scrollSegmentItemViewChangeToStates
    // repaints it for the real state and finds the underline and label by their tags.
    underline->setImage(listColorKeyImage(kListTabSelectedKey));
    underline->setTag(SegmentUnderlineTag);
    item->addSubview(underline);

    auto *label = new ui::Label(ui::Rect(0, 0, width, height));
    label->setTag(SegmentLabelTag);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(QColor(Qt::transparent));
    label->setFont(ui::Font::systemFont(kListSegmentFontSize));
    kxconfig::setConfigText(label, kListTabTextKey);
    label->setText(listTabTitle(tabOf(m_dataDic.keys.at(qsizetype(index)))));
    item->addSubview(label);

    // The last tab gets no separator. In a tab 125 wide and 40 high the line stands at x 124.5,
    // from y 12, with a height of 40 − 24 = 16.
    if (index + 1 < count) {
        auto *separator = new ui::View(ui::Rect(width - kListTabSeparatorWidth, kListTabSeparatorInset, kListTabSeparatorWidth,
                                                height - 2 * kListTabSeparatorInset));
        kxconfig::setConfigBackground(separator, kListTabSeparatorKey);
        item->addSubview(separator);
    }
    return item;
}

void StrategyListVC::scrollSegmentItemViewChangeToStates(KXScrollSegment &, ui::View *itemView,
                                                         KXScrollSegmentItemState state)
{
    if (!itemView)
        return;
    // Any state but the selected one is drawn as unselected, with a clear pixel in place of the
    // underline.
    const bool selected = state == KXScrollSegmentItemStateSelected;
    if (auto *underline = dynamic_cast<ui::ImageView *>(itemView->viewWithTag(SegmentUnderlineTag)))
        underline->setImage(selected ? listColorKeyImage(kListTabSelectedKey)
                                     : ui::Image::filled(QColor(Qt::transparent), ui::Size(1, 1)));
    if (auto *label = dynamic_cast<ui::Label *>(itemView->viewWithTag(SegmentLabelTag)))
        kxconfig::setConfigText(label, selected ? kListTabSelectedKey : kListTabTextKey);
}

void StrategyListVC::scrollSegmentDidSelectedIndex(KXScrollSegment &, quint64 index)
{
    // Index 2 on a width of 375 scrolls the pager straight to 750, where buildTables placed the
    // third table.
    if (m_bgScroll)
        m_bgScroll->setContentOffset(ui::Point(double(index) * listScreenWidth(), 0), false);
}

void StrategyListVC::scrollViewDidEndDecelerating(ui::ScrollView &scrollView)
{
    // Tables report here too. Their horizontal offset is normally 0, so without this check the end
    // of a vertical scroll would select the first tab.
    if (&scrollView != m_bgScroll.data() || !m_titleSegment)
        return;
    const double width = scrollView.frame().width();
    if (width <= 0)
        return;
    const double page = std::floor(scrollView.contentOffset().x / width);
    // The clamp comes before the cast because a negative number cannot be turned into an unsigned
    // index: an offset of −20 floors to page −1 and becomes 0.
    m_titleSegment->setSelectedIndex(quint64(std::max(0.0, page)));
}

void StrategyListVC::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate)
{
    // A drag that stops dead has no deceleration to wait for, so the tab is updated here;
    // otherwise the later report does it.
    if (!willDecelerate)
        scrollViewDidEndDecelerating(scrollView);
}

// --- Tables ------------------------------------------------------------------------------------

QString StrategyListVC::keyOf(const ui::TableView *table)
{
    // Reads back the key that buildTables stored on the table. A null table, no stored value or a
    // value of another type gives a null string.
    const std::any *key = table ? kxviewlayout::customObj(table) : nullptr;
    const QString *text = key ? std::any_cast<QString>(key) : nullptr;
    return text ? *text : QString();
}

StrategyListVC::Tab *StrategyListVC::tabOf(const QString &key)
{
    // The pointer leads into m_dataDic and goes stale when the data is replaced, so use it at once
    // and do not keep it across a request. An unknown key gives null.
    auto it = m_dataDic.tabs.find(key);
    return it == m_dataDic.tabs.end() ? nullptr : &it.value();
}

ui::TableView *StrategyListVC::tableOf(ui::View *sender) const
{
    if (auto *table = dynamic_cast<ui::TableView *>(sender))
        return table;
    if (auto *table = sender ? dynamic_cast<ui::TableView *>(sender->superview()) : nullptr)
        return table;
    // A sender that is neither a table nor directly inside one stands for the first table. The
    // result is null if there are no tables or the first has been deleted.
    return m_tableViews.isEmpty() ? nullptr : m_tableViews.first().data();
}

void StrategyListVC::buildTables(const std::function<void(ui::TableView *)> &refresh, bool startRefreshing)
{
    for (const QPointer<ui::TableView> &old : m_tableViews) {
        if (!old)
            continue;
        // The old tables live on until the event loop deletes them, so they are cut off from the
        // page before the new data is shown.
        old->setDataSource(nullptr);
        old->setDelegate(nullptr);
        old->removeFromSuperview();
        old->deleteLater();
    }
    m_tableViews.clear();
    if (!m_bgScroll)
        return;
    const double width = listScreenWidth();
    for (qsizetype i = 0; i < m_dataDic.keys.size(); ++i) {
        auto *table = new ui::TableView(ui::Rect(double(i) * width, 0, width, m_bgScroll->frame().height()),
                                        ui::TableViewStyle::Plain);
        table->setAutoresizingMask(ui::FlexibleHeight);
        // The key goes on before the data source, because the row methods find their tab through
        // it.
        kxviewlayout::setCustomObj(table, m_dataDic.keys.at(i));
        table->setDataSource(this);
        table->setDelegate(this);
        table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        kxconfig::setConfigBackground(table, kListBackgroundKey);
        m_bgScroll->addSubview(table);
        m_tableViews.push_back(table);
        // The content grows by one page for each table. The height of 0 leaves the pager nothing
        // to scroll vertically, so vertical drags are left to the tables.
        m_bgScroll->setContentSize(ui::Size(double(i + 1) * width, 0));

        QPointer<ui::TableView> guarded(table);
        kxrefresh::addHeaderWithTarget(table, this, [refresh, guarded] {
            if (guarded)
                refresh(guarded);
        });
        // Refreshing starts once the table has its key, its place in m_tableViews and its header
        // action, so a quick reply finds everything it looks up.
        if (startRefreshing)
            kxrefresh::headerBeginRefreshing(table);
    }
}

int StrategyListVC::numberOfSections(ui::TableView &)
{
    return 1;
}

int StrategyListVC::numberOfRows(ui::TableView &tableView, int)
{
    const Tab *tab = tabOf(keyOf(&tableView));
    const qsizetype n = tab ? qsizetype(tab->array.size()) : 0;
    // Zero columns would divide by zero below, so such a list has a single row if it has any item.
    if (m_numOfColumn == 0)
        return n > 0 ? 1 : 0;
    // Rounds up so that a part-filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows.
    return int((n + m_numOfColumn - 1) / m_numOfColumn);
}

ui::TableViewCell *StrategyListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = dynamic_cast<StrategyModelCell *>(tableView.dequeueReusableCell(CellIdentifier));
    if (!cell) {
        // A row of the compact item class is that cell, one item a row.
        if (m_itemClass == CompactRowClass)
            cell = new ItemDetailCell(ui::TableViewCellStyle::Default, CellIdentifier);
        else
            cell = new StrategyModelCell(ui::TableViewCellStyle::Default, CellIdentifier);
        // Item class and column count are given only to a new cell, so both have to be settled
        // before rows are first shown; a reused cell keeps what it was made with.
        cell->setItemClass(m_itemClass);
        cell->setNumOfColumn(m_numOfColumn);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        kxconfig::setConfigBackground(cell->contentView(), kListBackgroundKey);
    }
    QPointer<StrategyListVC> self(this);
    // Set on reused cells as well as new ones. The guarded pointer makes a tap do nothing once the
    // page is gone.
    cell->setGetItemData([self](const Record &item) {
        if (self)
            self->itemTapped(item);
    });
    const Tab *tab = tabOf(keyOf(&tableView));
    Records row;
    if (tab) {
        const size_t n = tab->array.size();
        // Row 2 of 7 items in 3 columns takes from 6 up to 7, a single record. Both ends are
        // clamped to the list, so a row past its end gets an empty set.
        const size_t from = std::min(n, size_t(indexPath.row) * m_numOfColumn);
        const size_t to = std::min(n, from + m_numOfColumn);
        row.assign(tab->array.begin() + qsizetype(from), tab->array.begin() + qsizetype(to));
    }
    cell->setData(row);
    return cell;
}

std::optional<double> StrategyListVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return m_lineHeight;
}

void StrategyListVC::itemTapped(const Record &item)
{
    goToNextPage(nullptr, item);
}

// --- Loading -----------------------------------------------------------------------------------

StrategyListVC::Records StrategyListVC::recordsOf(const KXResponse &response)
{
    Records records;
    // A reply holds either subjects or posts, and both become the same kind of record. A reply of
    // neither type gives an empty list.
    if (const auto subjects = response.as<KXSuperSubjecAliastList>()) {
        for (const auto &subject : subjects->data.records())
            records.push_back(subject);
    } else if (const auto posts = response.as<VZFeedList>()) {
        for (const auto &post : posts->data.records())
            records.push_back(post);
    }
    return records;
}

void StrategyListVC::endRefreshing(ui::TableView *table)
{
    kxrefresh::headerEndRefreshing(table);
}

void StrategyListVC::setEmptyStateShown(bool shown)
{
    setPlaceHolderViewShown(shown);
    // Tables made after the empty state would cover it.
    if (shown && placeHolderView())
        view()->bringSubviewToFront(placeHolderView());
}

void StrategyListVC::runHeaderRequest(ui::TableView *table, const Sender &send, HeaderReply reply,
                                      std::function<void(ui::TableView *)> retry)
{
    // One header request at a time: a call made while another is under way is dropped before the
    // toast or the sender is touched.
    if (m_getDataHandl != -1)
        return;
    ui::Toast::show();
    QPointer<StrategyListVC> self(this);
    QPointer<ui::TableView> guarded(table);
    // Shared by the two callbacks and this function, because the sender may call back before it
    // returns its handle.
    auto answered = std::make_shared<bool>(false);
    const int handle = send(
        [self, guarded, reply, answered](const KXResponse &response, int) {
            *answered = true;
            // Dismissed before the page is checked, so closing the page during the request does
            // not leave the toast on screen.
            ui::Toast::dismiss();
            if (!self)
                return;
            // The slot is freed before the reply is handled, so the handler may start another
            // header request.
            self->m_getDataHandl = -1;
            reply(response, guarded);
        },
        [self, guarded, retry, answered](const fnd::Error &error, int) {
            *answered = true;
            if (!self) {
                ui::Toast::dismiss(); // the overlay is the application's
                return;
            }
            self->m_getDataHandl = -1;
            ui::Toast::showError(error.localizedDescription());
            endRefreshing(guarded);
            const Tab *own = self->tabOf(self->m_paramId);
            // The retry button appears only when there is nothing to fall back on: a tabbed page
            // cannot be built without this reply, and a single list may be empty. A list that
            // already has items stays usable and can be pulled again.
            if (self->m_needSegement || !own || own->array.empty()) {
                QPointer<StrategyListVC> again(self);
                kxl3::addNoDataButtonWithSEL(self, [again, guarded, retry] {
                    if (again)
                        retry(guarded);
                });
            }
        });
    // A request that answered at once has already freed the slot.
    if (!*answered)
        m_getDataHandl = handle;
}

// Does not use the header request slot, so several tables can load at the same time. Each reply
// finds its tab by key, and its records are dropped if that tab no longer exists.
void StrategyListVC::loadSubjectList(ui::TableView *table, const QString &subId, const QString &lastId,
                                     const QString &key)
{
    ui::Toast::show();
    QPointer<StrategyListVC> self(this);
    QPointer<ui::TableView> guarded(table);
    KXRequestManagerStrategy::getSubjectListWithSubjectId(
        subId, lastId,
        [self, guarded, key](const KXResponse &response, int) {
            ui::Toast::dismiss();
            if (!self)
                return;
            Records items = recordsOf(response);
            // Read before the move below, which leaves the list's contents unspecified.
            const bool empty = items.empty();
            if (Tab *tab = self->tabOf(key))
                tab->array = std::move(items);
            endRefreshing(guarded);
            if (guarded)
                guarded->reloadData();
            self->setEmptyStateShown(empty);
        },
        [self, guarded](const fnd::Error &error, int) {
            if (!self) {
                ui::Toast::dismiss();
                return;
            }
            ui::Toast::showError(error.localizedDescription());
            // Trying again restarts the table's own refresh header, so the load goes through the
            // action given in buildTables. The tab's earlier records are untouched by a failure.
            kxl3::addNoDataButtonWithSEL(self, [guarded] {
                if (guarded)
                    kxrefresh::headerBeginRefreshing(guarded);
            });
            endRefreshing(guarded);
            if (guarded)
                guarded->reloadData();
        });
}

// Quieter than loadSubjectList: no waiting toast, no empty state and no retry button. A failure
// shows its message, ends the refresh and leaves the tab's records as they were, so pulling again
// is the way to retry.
void StrategyListVC::loadChildren(ui::TableView *table, const QString &parentId, const QString &key)
{
    QPointer<StrategyListVC> self(this);
    QPointer<ui::TableView> guarded(table);
    KXRequestManagerStrategy::getSubjectListWithParentId(
        parentId,
        [self, guarded, key](const KXResponse &response, int) {
            if (!self)
                return;
            if (Tab *tab = self->tabOf(key))
                tab->array = recordsOf(response);
            endRefreshing(guarded);
            if (guarded)
                guarded->reloadData();
        },
        [self, guarded](const fnd::Error &error, int) {
            if (!self)
                return;
            ui::Toast::showError(error.localizedDescription());
            endRefreshing(guarded);
            if (guarded)
                guarded->reloadData();
        });
}

void StrategyListVC::getTableListData(ui::View *sender)
{
    // The sender may be the table or its refresh header. If no tab is found, the id stays empty
    // and the request goes out with an empty parent id.
    ui::TableView *table = tableOf(sender);
    const Tab *tab = tabOf(keyOf(table));
    const QString id = tab ? KXRecordText::of(tab->obj, QStringLiteral("id")) : QString();
    // The reply goes under the tab's subject id, which is the tab's key.
    loadChildren(table, id, id);
}
