#include "ui/table/TableView.h"

#include "ui/PanGestureRecognizer.h"

#include <QLoggingCategory>

#include <algorithm>

// Data, geometry and tiling: which rows and section views are on screen and
// where. Selection is in TableViewSelection.cpp, row and section updates in
// TableViewUpdates.cpp, swipe-to-delete in TableViewSwipe.cpp.

Q_LOGGING_CATEGORY(lcTable, "ui.table")

namespace ui {

namespace {

const QColor kGroupedBackground(239, 239, 244);
constexpr double kGroupedSectionSpacing = 18;

} // namespace

TableView::TableView(const Rect &frame, TableViewStyle style)
    : ScrollView(frame), m_style(style)
{
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::Grouped) {
        setBackgroundColor(kGroupedBackground);
        m_sectionHeaderHeight = kGroupedSectionSpacing;
        m_sectionFooterHeight = kGroupedSectionSpacing;
    } else {
        setBackgroundColor(Qt::white);
    }
    m_swipePan = new PanGestureRecognizer();
    m_swipePan->addTarget(this, [this](GestureRecognizer &) { handleSwipe(); });
    addGestureRecognizer(m_swipePan);
}

TableView::~TableView()
{
    m_dataSource = nullptr;
    ScrollView::setDelegate(nullptr);
}

void TableView::setScrollDirection(TableViewScrollDirection direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    setAlwaysBounceVertical(vertical());
    setAlwaysBounceHorizontal(!vertical());
    reloadData();
}

// --- Data source and delegate ----------------------------------------------------

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_loaded = false;
    setNeedsLayout();
}

TableViewDelegate *TableView::delegate() const
{
    return tableDelegate();
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    ScrollView::setDelegate(delegate);
    m_loaded = false;
    setNeedsLayout();
}

TableViewDelegate *TableView::tableDelegate() const
{
    // Whoever set the scroll view delegate, the table's is the same object.
    const ScrollViewDelegate *current = ScrollView::delegate();
    if (current != m_delegateSeen) {
        m_delegateSeen = current;
        m_tableDelegate = dynamic_cast<TableViewDelegate *>(ScrollView::delegate());
    }
    return m_tableDelegate;
}

// --- Metrics ----------------------------------------------------------------------

void TableView::setRowHeight(double height)
{
    m_rowHeight = std::isfinite(height) ? std::max(0.0, height) : DefaultRowHeight;
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = std::isfinite(height) ? std::max(0.0, height) : 0;
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = std::isfinite(height) ? std::max(0.0, height) : 0;
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(View *view)
{
    if (view == m_tableHeaderView)
        return;
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = view;
    if (view)
        addSubview(view);
    if (m_loaded)
        rebuildLayout();
    setNeedsLayout();
}

void TableView::setTableFooterView(View *view)
{
    if (view == m_tableFooterView)
        return;
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = view;
    if (view)
        addSubview(view);
    if (m_loaded)
        rebuildLayout();
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewSeparatorStyle style)
{
    m_separatorStyle = style;
    for (auto &[path, cell] : m_visible)
        configureCell(cell, path);
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    for (auto &[path, cell] : m_visible)
        configureCell(cell, path);
}

void TableView::setSeparatorInset(const EdgeInsets &inset)
{
    m_separatorInset = inset;
    for (auto &[path, cell] : m_visible)
        configureCell(cell, path);
}

// --- Cells and reuse ------------------------------------------------------------------

void TableView::registerCell(const QString &reuseIdentifier, CellBuilder builder)
{
    if (builder)
        m_builders[reuseIdentifier] = std::move(builder);
    else
        m_builders.erase(reuseIdentifier);
}

TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier)
{
    auto it = m_pool.find(reuseIdentifier);
    if (it == m_pool.end() || it->second.empty())
        return nullptr;
    TableViewCell *cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier, const IndexPath &)
{
    if (TableViewCell *cell = dequeueReusableCell(reuseIdentifier))
        return cell;
    TableViewCell *cell = nullptr;
    if (auto it = m_builders.find(reuseIdentifier); it != m_builders.end())
        cell = it->second(reuseIdentifier);
    if (!cell) {
        qCWarning(lcTable) << "no cell registered for" << reuseIdentifier << "- a plain cell is used";
        cell = new TableViewCell(TableViewCellStyle::Default, reuseIdentifier);
    }
    if (cell->reuseIdentifier().isEmpty())
        cell->setReuseIdentifier(reuseIdentifier);
    return cell;
}

int TableView::reusableCellCount() const
{
    int count = 0;
    for (const auto &[id, cells] : m_pool)
        count += int(cells.size());
    return count;
}

void TableView::enqueue(TableViewCell *cell, bool hide)
{
    if (hide)
        cell->setHidden(true);
    if (cell->isHighlighted())
        cell->setHighlighted(false, false);
    std::vector<TableViewCell *> &waiting = m_pool[cell->reuseIdentifier()];
    if (cell->reuseIdentifier().isEmpty() || waiting.size() >= MaximumReusableCells) {
        // Nobody can ask for it again: it goes (unless someone else owns it).
        cell->setHidden(true);
        cell->removeFromSuperview();
        return;
    }
    waiting.push_back(cell);
}

void TableView::recycleCell(TableViewCell *cell, const IndexPath &indexPath, bool tellDelegate, bool hide)
{
    m_visible.erase(indexPath);
    if (m_pressed == indexPath)
        m_pressed.reset();
    if (tellDelegate)
        if (TableViewDelegate *d = tableDelegate())
            d->didEndDisplayingCell(*this, *cell, indexPath);
    enqueue(cell, hide);
}

void TableView::recycleAllCells()
{
    while (!m_visible.empty()) {
        auto it = m_visible.begin();
        recycleCell(it->second, it->first);
    }
}

TableViewCell *TableView::makeCell(const IndexPath &indexPath)
{
    TableViewCell *cell = m_dataSource ? m_dataSource->cellForRow(*this, indexPath) : nullptr;
    if (!cell) {
        qCWarning(lcTable) << "the data source gave no cell for" << indexPath;
        cell = new TableViewCell();
    }
    // A cell the data source kept aside may still wait in the pool.
    for (auto &[id, waiting] : m_pool)
        std::erase(waiting, cell);
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
        if (it->second == cell) {
            qCWarning(lcTable) << "the data source gave the cell of" << it->first << "again for" << indexPath;
            m_visible.erase(it);
            break;
        }
    }
    if (cell->superview() != this)
        insertSubviewAtIndex(cell, 0);
    return cell;
}

void TableView::configureCell(TableViewCell *cell, const IndexPath &indexPath)
{
    cell->configureSeparator(m_separatorStyle == TableViewSeparatorStyle::SingleLine, m_separatorColor,
                             m_separatorInset, vertical());
    const bool selected = m_selected.count(indexPath) > 0;
    if (cell->isSelected() != selected)
        cell->setSelected(selected, false);
}

// --- Loading and geometry ------------------------------------------------------------------

void TableView::ensureLoaded() const
{
    if (!m_loaded)
        const_cast<TableView *>(this)->reloadData();
}

void TableView::reloadData()
{
    if (m_swipeRow)
        closeSwipe(false);
    recycleAllCells();
    for (int s = 0; s < int(m_sectionViews.size()); ++s)
        releaseSectionViews(s);
    m_sectionViews.clear();
    m_attachedHeaders.clear();
    m_attachedFooters.clear();
    m_selected.clear();
    m_pressed.reset();
    m_loaded = true;
    rebuildLayout();
    setNeedsLayout();
}

void TableView::rebuildLayout()
{
    TableViewDelegate *d = tableDelegate();
    TableLayout::Source source;
    source.sections = m_dataSource ? std::max(0, m_dataSource->numberOfSections(*this)) : 0;
    source.rows = [this](int s) { return m_dataSource->numberOfRows(*this, s); };
    source.rowLength = [this, d](const IndexPath &p) {
        if (d)
            if (std::optional<double> h = d->heightForRow(*this, p))
                return *h;
        return m_rowHeight;
    };
    source.headerLength = [this, d](int s) {
        if (d)
            if (std::optional<double> h = d->heightForHeaderInSection(*this, s))
                return *h;
        return m_sectionHeaderHeight;
    };
    source.footerLength = [this, d](int s) {
        if (d)
            if (std::optional<double> h = d->heightForFooterInSection(*this, s))
                return *h;
        return m_sectionFooterHeight;
    };
    auto length = [this](View *v) { return v ? (vertical() ? v->frame().height() : v->frame().width()) : 0.0; };
    source.tableHeaderLength = length(m_tableHeaderView);
    source.tableFooterLength = length(m_tableFooterView);
    m_layout.rebuild(source);
    m_sectionViews.resize(size_t(m_layout.numberOfSections()));
    updateContentSize();
}

void TableView::updateContentSize()
{
    const Size b = bounds().size;
    setContentSize(vertical() ? Size(b.width, m_layout.contentLength()) : Size(m_layout.contentLength(), b.height));
}

Rect TableView::rectForSpan(const TableLayout::Span &span) const
{
    const Size b = bounds().size;
    return vertical() ? Rect(0, span.start, b.width, span.length) : Rect(span.start, 0, span.length, b.height);
}

double TableView::mainOffset() const
{
    return vertical() ? contentOffset().y : contentOffset().x;
}

double TableView::mainLength() const
{
    return vertical() ? bounds().height() : bounds().width();
}

double TableView::leadingInset() const
{
    return vertical() ? contentInset().top : contentInset().left;
}

double TableView::trailingInset() const
{
    return vertical() ? contentInset().bottom : contentInset().right;
}

int TableView::numberOfSections() const
{
    ensureLoaded();
    return m_layout.numberOfSections();
}

int TableView::numberOfRows(int section) const
{
    ensureLoaded();
    return m_layout.numberOfRows(section);
}

Rect TableView::rectForSection(int section) const
{
    ensureLoaded();
    return rectForSpan(m_layout.section(section));
}

Rect TableView::rectForHeaderInSection(int section) const
{
    ensureLoaded();
    return rectForSpan(m_layout.header(section));
}

Rect TableView::rectForFooterInSection(int section) const
{
    ensureLoaded();
    return rectForSpan(m_layout.footer(section));
}

Rect TableView::rectForRow(const IndexPath &indexPath) const
{
    ensureLoaded();
    if (!m_layout.contains(indexPath))
        return {};
    return rectForSpan(m_layout.row(indexPath));
}

std::optional<IndexPath> TableView::indexPathForRow(const Point &point) const
{
    ensureLoaded();
    const Size b = bounds().size;
    const double cross = vertical() ? point.x : point.y;
    if (cross < 0 || cross >= (vertical() ? b.width : b.height))
        return std::nullopt;
    return m_layout.rowAt(vertical() ? point.y : point.x);
}

std::vector<IndexPath> TableView::indexPathsForRows(const Rect &rect) const
{
    ensureLoaded();
    const Rect r = rect.standardized();
    return vertical() ? m_layout.rowsIn(r.minY(), r.maxY()) : m_layout.rowsIn(r.minX(), r.maxX());
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (const auto &[path, visible] : m_visible)
        if (visible == cell)
            return path;
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    paths.reserve(m_visible.size());
    for (const auto &[path, cell] : m_visible)
        paths.push_back(path);
    return paths;
}

std::vector<TableViewCell *> TableView::visibleCells()
{
    layoutIfNeeded();
    std::vector<TableViewCell *> cells;
    cells.reserve(m_visible.size());
    for (const auto &[path, cell] : m_visible)
        cells.push_back(cell);
    return cells;
}

TableViewCell *TableView::cellForRow(const IndexPath &indexPath)
{
    layoutIfNeeded();
    const auto it = m_visible.find(indexPath);
    return it == m_visible.end() ? nullptr : it->second;
}

View *TableView::headerViewForSection(int section)
{
    layoutIfNeeded();
    return m_attachedHeaders.count(section) ? m_sectionViews[size_t(section)].header.data() : nullptr;
}

View *TableView::footerViewForSection(int section)
{
    layoutIfNeeded();
    return m_attachedFooters.count(section) ? m_sectionViews[size_t(section)].footer.data() : nullptr;
}

void TableView::scrollToRow(const IndexPath &indexPath, TableViewScrollPosition position, bool animated)
{
    ensureLoaded();
    if (!m_layout.contains(indexPath)) {
        qCWarning(lcTable) << "scrollToRow: no row" << indexPath;
        return;
    }
    const TableLayout::Span row = m_layout.row(indexPath);
    const double visibleStart = mainOffset() + leadingInset();
    const double visibleLength = mainLength() - leadingInset() - trailingInset();
    if (position == TableViewScrollPosition::None) {
        if (row.start >= visibleStart && row.end() <= visibleStart + visibleLength)
            return;
        position = row.start < visibleStart ? TableViewScrollPosition::Top : TableViewScrollPosition::Bottom;
    }
    double start = visibleStart;
    switch (position) {
    case TableViewScrollPosition::Top: start = row.start; break;
    case TableViewScrollPosition::Middle: start = row.start + row.length / 2 - visibleLength / 2; break;
    case TableViewScrollPosition::Bottom: start = row.end() - visibleLength; break;
    case TableViewScrollPosition::None: break;
    }
    const double lo = vertical() ? minimumContentOffset().y : minimumContentOffset().x;
    const double hi = vertical() ? maximumContentOffset().y : maximumContentOffset().x;
    const double offset = std::clamp(start - leadingInset(), lo, hi);
    const Point current = contentOffset();
    setContentOffset(vertical() ? Point(current.x, offset) : Point(offset, current.y), animated);
}

// --- Tiling ------------------------------------------------------------------------------------

void TableView::contentOffsetDidChange()
{
    if (m_swipeRow && isDragging())
        closeSwipe(true);
}

void TableView::layoutSubviews()
{
    ensureLoaded();
    if (m_tiling)
        return;
    m_tiling = true;
    updateContentSize();
    tileRows();
    tileSectionViews();
    placeTableHeaderAndFooter();
    m_tiling = false;
    ScrollView::layoutSubviews();
}

void TableView::tileRows()
{
    const double from = mainOffset();
    const std::vector<IndexPath> rows = m_layout.rowsIn(from, from + mainLength());
    // Cells that left go back to the pool first, so the new rows reuse them.
    // They are hidden at the end, only those no new row took: hiding a
    // cell's widgets and showing them again costs more than refilling it.
    std::vector<QPointer<TableViewCell>> left;
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (std::binary_search(rows.begin(), rows.end(), it->first)) {
            ++it;
            continue;
        }
        TableViewCell *cell = it->second;
        const IndexPath path = it->first;
        ++it;
        left.emplace_back(cell);
        recycleCell(cell, path, true, false);
    }
    QPointer<TableView> self(this);
    for (const IndexPath &path : rows) {
        const Rect frame = rectForSpan(m_layout.row(path));
        if (auto it = m_visible.find(path); it != m_visible.end()) {
            if (it->second->frame() != frame)
                it->second->setFrame(frame);
            continue;
        }
        TableViewCell *cell = makeCell(path);
        if (!self)
            return;
        Animation::performWithoutAnimation([&] { cell->setFrame(frame); });
        configureCell(cell, path);
        cell->setHidden(false);
        m_visible[path] = cell;
        if (TableViewDelegate *d = tableDelegate())
            d->willDisplayCell(*this, *cell, path);
        if (!self)
            return;
    }
    for (const QPointer<TableViewCell> &cell : left) {
        const bool shownAgain = std::any_of(m_visible.begin(), m_visible.end(),
                                            [&](const auto &entry) { return entry.second == cell.data(); });
        if (cell && !shownAgain)
            cell->setHidden(true);
    }
}

Rect TableView::stickyHeaderRect(int section) const
{
    const TableLayout::Span header = m_layout.header(section);
    TableLayout::Span placed = header;
    if (m_style == TableViewStyle::Plain) {
        const TableLayout::Span sec = m_layout.section(section);
        const double footer = m_layout.footer(section).length;
        const double pinned = mainOffset() + leadingInset();
        placed.start = std::max(header.start, std::min(pinned, sec.end() - footer - header.length));
    }
    return rectForSpan(placed);
}

Rect TableView::stickyFooterRect(int section) const
{
    const TableLayout::Span footer = m_layout.footer(section);
    TableLayout::Span placed = footer;
    if (m_style == TableViewStyle::Plain) {
        const TableLayout::Span header = m_layout.header(section);
        const double pinnedEnd = mainOffset() + mainLength() - trailingInset();
        placed.start = std::min(footer.start, std::max(pinnedEnd - footer.length, header.end()));
    }
    return rectForSpan(placed);
}

void TableView::tileSectionViews()
{
    const double from = mainOffset();
    const std::vector<int> sections = m_layout.sectionsIn(from, from + mainLength());
    for (auto attached : {std::pair{&m_attachedHeaders, true}, std::pair{&m_attachedFooters, false}}) {
        const std::set<int> current = *attached.first;
        for (int s : current)
            if (!std::binary_search(sections.begin(), sections.end(), s))
                detachSectionView(s, attached.second);
    }
    for (int s : sections) {
        placeSectionView(s, true);
        placeSectionView(s, false);
    }
}

void TableView::placeSectionView(int section, bool header)
{
    const double length = header ? m_layout.header(section).length : m_layout.footer(section).length;
    if (length <= 0 || section >= int(m_sectionViews.size()))
        return;
    SectionViews &views = m_sectionViews[size_t(section)];
    bool &asked = header ? views.headerAsked : views.footerAsked;
    QPointer<View> &slot = header ? views.header : views.footer;
    TableViewDelegate *d = tableDelegate();
    bool &owned = header ? views.headerOwned : views.footerOwned;
    if (!asked) {
        asked = true;
        if (d)
            slot = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section);
        // The table keeps what it is handed from now on: a view that starts
        // out of sight (a grouped section's footer below the screen) is never
        // added, and would otherwise belong to nobody.
        if (View *given = slot; given && !given->superview() && !given->owner()) {
            given->setOwner(this);
            owned = true;
        }
    }
    View *view = slot;
    if (!view)
        return;
    const Rect frame = header ? stickyHeaderRect(section) : stickyFooterRect(section);
    const double start = vertical() ? frame.y() : frame.x();
    const double end = start + (vertical() ? frame.height() : frame.width());
    if (end <= mainOffset() || start >= mainOffset() + mainLength()) {
        detachSectionView(section, header);
        return;
    }
    std::set<int> &attached = header ? m_attachedHeaders : m_attachedFooters;
    if (view->superview() != this || !attached.count(section)) {
        Animation::performWithoutAnimation([&] { view->setFrame(frame); });
        addSubview(view);
        if (owned) {
            view->setOwner(nullptr);
            owned = false;
        }
        attached.insert(section);
        if (d) {
            if (header)
                d->willDisplayHeaderView(*this, *view, section);
            else
                d->willDisplayFooterView(*this, *view, section);
        }
    } else if (view->frame() != frame) {
        view->setFrame(frame);
    }
    // Section views float above the rows.
    if (subviews().back() != view)
        bringSubviewToFront(view);
}

void TableView::detachSectionView(int section, bool header)
{
    std::set<int> &attached = header ? m_attachedHeaders : m_attachedFooters;
    attached.erase(section);
    if (section >= int(m_sectionViews.size()))
        return;
    SectionViews &views = m_sectionViews[size_t(section)];
    View *view = header ? views.header.data() : views.footer.data();
    if (!view || view->superview() != this)
        return;
    // Kept for when the section comes back, unless someone else owns it.
    if (!view->owner()) {
        view->setOwner(this);
        (header ? views.headerOwned : views.footerOwned) = true;
    }
    view->removeFromSuperview();
}

void TableView::releaseSectionViews(int section)
{
    m_attachedHeaders.erase(section);
    m_attachedFooters.erase(section);
    if (section < int(m_sectionViews.size()))
        releaseViews(m_sectionViews[size_t(section)]);
}

void TableView::releaseViews(SectionViews &views)
{
    // Views the table kept while detached go now; others stay with their owners.
    for (auto [view, owned] : {std::pair{views.header.data(), views.headerOwned},
                               std::pair{views.footer.data(), views.footerOwned}}) {
        if (!view)
            continue;
        if (view->superview() == this)
            view->removeFromSuperview();
        else if (owned && view->owner() == this)
            view->setOwner(nullptr);
    }
    views = SectionViews();
}

void TableView::placeTableHeaderAndFooter()
{
    const Size b = bounds().size;
    if (m_tableHeaderView) {
        const Rect f = m_tableHeaderView->frame();
        m_tableHeaderView->setFrame(vertical() ? Rect(0, 0, b.width, f.height()) : Rect(0, 0, f.width(), b.height));
    }
    if (m_tableFooterView) {
        const Rect f = m_tableFooterView->frame();
        const double start = m_layout.tableFooter().start;
        m_tableFooterView->setFrame(vertical() ? Rect(0, start, b.width, f.height())
                                               : Rect(start, 0, f.width(), b.height));
    }
}

} // namespace ui
