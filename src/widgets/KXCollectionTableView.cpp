#include "widgets/KXCollectionTableView.h"

#include "core/kxviewlayout.h"

#include "ui/TapGestureRecognizer.h"

#include <QPointer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace {

const QString kCollectionTableRowCellIdentifier = QStringLiteral("cell");

// The tap of an item view. Our gesture arena asks the simultaneity question
// only of recognisers that are still possible, so a tap that fails (the
// finger moved on to scroll the table) is also caught when the recogniser is
// reset without having been recognised. Either way the cancel is told once
// per gesture.
class CollectionTableItemTap : public ui::TapGestureRecognizer {
public:
    explicit CollectionTableItemTap(std::function<void(ui::GestureRecognizer &)> onUnrecognised)
        : ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { m_recognised = true; })
        , m_onUnrecognised(std::move(onUnrecognised))
    {
    }

    // True the first time it is asked during a gesture that began on the view.
    bool takeCancel()
    {
        if (!m_touched || m_recognised || m_cancelTold)
            return false;
        m_cancelTold = true;
        return true;
    }

protected:
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override
    {
        m_touched = true;
        ui::TapGestureRecognizer::touchesBegan(touches, event);
    }
    void reset() override
    {
        ui::TapGestureRecognizer::reset();
        if (m_touched && !m_recognised && m_onUnrecognised)
            m_onUnrecognised(*this);
        m_touched = m_recognised = m_cancelTold = false;
    }

private:
    std::function<void(ui::GestureRecognizer &)> m_onUnrecognised;
    bool m_touched = false;
    bool m_recognised = false;
    bool m_cancelTold = false;
};

std::optional<ui::IndexPath> collectionTableItemIndexPath(const ui::View *itemView)
{
    const std::any *object = itemView ? kxviewlayout::customObj(itemView) : nullptr;
    if (const auto *indexPath = object ? std::any_cast<ui::IndexPath>(object) : nullptr)
        return *indexPath;
    return std::nullopt;
}

// Only the cell's own slots, not views of the same tag inside an item view.
ui::View *collectionTableSlotView(const ui::TableViewCell *cell, int slot)
{
    for (ui::View *child : cell->contentView()->subviews())
        if (child->tag() == KXCollectionTableView::ItemTagBase + slot)
            return child;
    return nullptr;
}

int collectionTableClampedCount(qint64 count)
{
    return int(std::clamp<qint64>(count, 0, INT_MAX));
}

} // namespace

KXCollectionTableView::KXCollectionTableView(const ui::Rect &frame)
    : ui::View(frame)
{
    creatSelf();
}

KXCollectionTableView::~KXCollectionTableView()
{
    // The table and the item taps ask this object while they go.
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
        delete m_tableView;
    }
}

void KXCollectionTableView::creatSelf()
{
    if (!m_tableView) {
        m_tableView = new ui::TableView(ui::Rect(0, 0, frame().width(), frame().height()), ui::TableViewStyle::Plain);
        m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        m_tableView->setDelegate(this);
        m_tableView->setDataSource(this);
        m_tableView->setBackgroundColor(Qt::transparent);
        m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight | ui::FlexibleLeftMargin
                                         | ui::FlexibleRightMargin | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
        addSubview(m_tableView);
    }
    reloadData();
}

void KXCollectionTableView::setDelegate(KXCollectionTableVCDelegate *delegate)
{
    m_delegate = delegate;
    reloadData();
}

void KXCollectionTableView::reloadData()
{
    m_numberInRowInSection = QVariantMap();
    m_miniSpece = m_delegate ? m_delegate->collectionViewMinimumInteritemSpacing(*this) : 0;
    const int sections = m_delegate ? collectionTableClampedCount(m_delegate->numberOfSectionsInCollectionView(*this)) : 0;
    for (int s = 0; s < sections; ++s) {
        int perRow = 1;
        if (const auto size = itemSize(ui::IndexPath::forItem(0, s))) {
            const double fits = std::floor(std::trunc(m_tableView->frame().width() - m_leftMargen)
                                           / (size->width + m_miniSpece));
            // A zero-wide item would fit without end: one a row, as a too-wide one.
            if (std::isfinite(fits) && fits >= 1)
                perRow = int(std::min<double>(fits, INT_MAX));
        }
        m_numberInRowInSection.insert(QString::number(s), perRow);
    }
    m_tableView->reloadData();
}

int KXCollectionTableView::itemsPerRow(int section) const
{
    return m_numberInRowInSection.value(QString::number(section)).toInt();
}

std::optional<ui::Size> KXCollectionTableView::itemSize(const ui::IndexPath &indexPath)
{
    return m_delegate ? m_delegate->collectionViewSizeForItemAtIndexPath(*this, indexPath) : std::nullopt;
}

int KXCollectionTableView::itemRows(int section)
{
    const int perRow = itemsPerRow(section);
    if (perRow <= 0 || !m_delegate)
        return 0;
    const qint64 items = std::max<qint64>(0, m_delegate->collectionViewNumberOfItemsInSection(*this, section));
    return collectionTableClampedCount((items + perRow - 1) / perRow);
}

QString KXCollectionTableView::rowCellIdentifier(int section)
{
    const ui::Size size = itemSize(ui::IndexPath::forItem(0, section)).value_or(ui::Size());
    return QStringLiteral("%1-%2-%3x%4")
        .arg(kCollectionTableRowCellIdentifier)
        .arg(itemsPerRow(section))
        .arg(size.width)
        .arg(size.height);
}

int KXCollectionTableView::numberOfSections(ui::TableView &)
{
    return m_delegate ? collectionTableClampedCount(m_delegate->numberOfSectionsInCollectionView(*this)) : 0;
}

int KXCollectionTableView::numberOfRows(ui::TableView &tableView, int section)
{
    if (itemsPerRow(section) <= 0)
        return 0;
    int rows = itemRows(section);
    if (section == numberOfSections(tableView) - 1 && m_delegate->collectionViewNeedMore(*this))
        ++rows;
    return rows;
}

ui::TableViewCell *KXCollectionTableView::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < itemRows(indexPath.section))
        return normalCell(tableView, indexPath);
    if (ui::TableViewCell *more = m_delegate->collectionViewMoreCell(*this))
        return more;
    return new ui::TableViewCell(ui::TableViewCellStyle::Default, MoreCellIdentifier);
}

ui::TableViewCell *KXCollectionTableView::normalCell(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const int perRow = itemsPerRow(indexPath.section);
    const QString identifier = rowCellIdentifier(indexPath.section);
    ui::TableViewCell *cell = tableView.dequeueReusableCell(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->contentView()->setBackgroundColor(Qt::transparent);
        addItemViews(cell, indexPath, perRow);
    }
    const qint64 items = m_delegate->collectionViewNumberOfItemsInSection(*this, indexPath.section);
    for (int slot = 0; slot < perRow; ++slot) {
        ui::View *itemView = collectionTableSlotView(cell, slot);
        if (!itemView)
            continue;
        const ui::IndexPath item = ui::IndexPath::forItem(slot + perRow * indexPath.row, indexPath.section);
        if (item.item() < items) {
            itemView->setHidden(false);
            kxviewlayout::setCustomObj(itemView, item);
            m_delegate->collectionViewSetContentViewForIndex(*this, itemView, item);
        } else {
            itemView->setHidden(true);
        }
    }
    return cell;
}

void KXCollectionTableView::addItemViews(ui::TableViewCell *cell, const ui::IndexPath &indexPath, int perRow)
{
    for (int slot = 0; slot < perRow; ++slot) {
        const ui::IndexPath item = ui::IndexPath::forItem(slot + perRow * indexPath.row, indexPath.section);
        ui::View *itemView = m_delegate->collectionViewCellForItemAtIndexPath(*this, item);
        if (!itemView)
            continue;
        kxviewlayout::setCustomObj(itemView, item);
        QPointer<KXCollectionTableView> self(this);
        auto *tap = new CollectionTableItemTap([self](ui::GestureRecognizer &recognizer) {
            if (self)
                self->reportCancel(recognizer);
        });
        tap->addTarget(this, [this](ui::GestureRecognizer &recognizer) { onSelectedItem(recognizer.view()); });
        tap->setDelegate(this);
        itemView->addGestureRecognizer(tap);
        itemView->setTag(ItemTagBase + slot);
        const ui::Size size = itemSize(item).value_or(ui::Size());
        itemView->setFrame(ui::Rect(itemX(slot, perRow, size.width), 0, size.width, size.height));
        cell->contentView()->addSubview(itemView);
    }
}

double KXCollectionTableView::itemX(int slot, int perRow, double itemWidth) const
{
    if (m_miniSpece == 0 && m_leftMargen == 0) {
        const double column = frame().width() / perRow;
        return slot * column + (column - itemWidth) * 0.5;
    }
    return m_leftMargen + slot * (itemWidth + m_miniSpece);
}

std::optional<double> KXCollectionTableView::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (const auto size = itemSize(ui::IndexPath::forItem(0, indexPath.section)))
        return size->height;
    return DefaultRowHeight;
}

std::optional<double> KXCollectionTableView::heightForHeaderInSection(ui::TableView &, int section)
{
    return m_delegate ? m_delegate->collectionViewHeightForSupplementaryElementOfKindAtIndexPath(
               *this, HeadKind, ui::IndexPath::forItem(0, section))
                      : 0;
}

std::optional<double> KXCollectionTableView::heightForFooterInSection(ui::TableView &, int section)
{
    return m_delegate ? m_delegate->collectionViewHeightForSupplementaryElementOfKindAtIndexPath(
               *this, FooterKind, ui::IndexPath::forItem(0, section))
                      : 0;
}

ui::View *KXCollectionTableView::viewForHeaderInSection(ui::TableView &, int section)
{
    return m_delegate ? m_delegate->collectionViewViewForSupplementaryElementOfKindAtIndexPath(
               *this, HeadKind, ui::IndexPath::forItem(0, section))
                      : nullptr;
}

ui::View *KXCollectionTableView::viewForFooterInSection(ui::TableView &, int section)
{
    return m_delegate ? m_delegate->collectionViewViewForSupplementaryElementOfKindAtIndexPath(
               *this, FooterKind, ui::IndexPath::forItem(0, section))
                      : nullptr;
}

void KXCollectionTableView::willDisplayCell(ui::TableView &, ui::TableViewCell &cell, const ui::IndexPath &)
{
    if (m_delegate)
        m_delegate->collectionViewShowCell(cell);
}

ui::View *KXCollectionTableView::itemViewAtIndex(const ui::IndexPath &indexPath)
{
    const int perRow = itemsPerRow(indexPath.section);
    if (perRow <= 0 || indexPath.item() < 0)
        return nullptr;
    ui::TableViewCell *cell = m_tableView->cellForRow(ui::IndexPath::forRow(indexPath.item() / perRow, indexPath.section));
    return cell ? collectionTableSlotView(cell, indexPath.item() % perRow) : nullptr;
}

void KXCollectionTableView::onSelectedItem(ui::View *itemView)
{
    const auto indexPath = collectionTableItemIndexPath(itemView);
    if (m_delegate && indexPath)
        m_delegate->collectionViewDidSelectItemAtIndexPath(*this, *indexPath);
}

bool KXCollectionTableView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &)
{
    ui::View *itemView = recognizer.view();
    const auto indexPath = collectionTableItemIndexPath(itemView);
    if (m_delegate && indexPath)
        m_delegate->collectionViewTouchedItemAtIndexPath(*this, itemView, *indexPath);
    return true;
}

bool KXCollectionTableView::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    ui::GestureRecognizer &recognizer, ui::GestureRecognizer &)
{
    if (recognizer.state() == ui::GestureRecognizer::State::Failed)
        reportCancel(recognizer);
    return true;
}

void KXCollectionTableView::reportCancel(ui::GestureRecognizer &tap)
{
    auto *itemTap = dynamic_cast<CollectionTableItemTap *>(&tap);
    ui::View *itemView = tap.view();
    const auto indexPath = collectionTableItemIndexPath(itemView);
    if (!itemTap || !indexPath || !itemTap->takeCancel())
        return;
    if (m_delegate)
        m_delegate->collectionViewTouchCancelItemAtIndexPath(*this, itemView, *indexPath);
}
