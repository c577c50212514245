/*
 * Shows entries read from a local data file as a table, with a scrolling segment bar as the
 * table's header. initWithID() chooses and reads the file into m_data; viewDidLoad() then builds
 * the table and the bar and fills in the first segment. After that the bar calls back for its
 * titles, which come from the catalog, and for selections, which swap the table's rows for another
 * array of listData. Catalog and listData are matched by index alone, so their order must agree. A
 * tapped row goes on to the next page.
 */
#include "guide/editions/VZChapterListVC.h"

#include "guide/editions/EditionLists.h"
#include "guide/editions/EditionSegmentItem.h"
#include "guide/editions/VZChapterListCell.h"

#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/kxconfig.h"
#include "network/KBaseContent+Strategy.h"
#include "widgets/KXScrollSegment.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"

namespace {
const QString kChaptersScreenBackgroundKey = QStringLiteral("B3");
const QString kChaptersHeaderKey = QStringLiteral("B3");
const QString kChaptersBarKey = QStringLiteral("B4");
const QString kChaptersMoreTextKey = QStringLiteral("T2");
const QString kChaptersPagePlaceholder = QStringLiteral("%@");
const QString kChaptersDataFlagPerPage = QStringLiteral("1");
}

VZChapterListVC::VZChapterListVC() = default;

VZChapterListVC::~VZChapterListVC()
{
    // The bar and the table hold this object as their delegate, so both are detached first; if
    // either outlives the screen, it must not call back into a destroyed object.
    if (m_segment)
        m_segment->setSegmentDelegate(nullptr);
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

bool VZChapterListVC::registerByName()
{
    // The static initialiser runs on the first call only; later calls return the stored result
    // without registering again.
    static const bool registered = fnd::ClassRegistry::registerClass<VZChapterListVC, ui::ViewController>(
        QStringLiteral("VZChapterListVC"));
    return registered;
}

QString VZChapterListVC::dataFileName(const QString &localDataPath, const QString &dataFlag, const QString &id)
{
    // With flag "1", the path "part_%@.json" and id "7" give "part_7.json", while id "a/7" gives
    // an empty name. With a different flag the path is returned unchanged and the id plays no
    // part.
    if (dataFlag != kChaptersDataFlagPerPage)
        return localDataPath;
    // The template's path is no format: only its placeholder is replaced,
    // once, and only by an id that stays inside the pack's folder.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('\\')) ||
        id.contains(QLatin1String("..")))
        return QString();
    QString name = localDataPath;
    const qsizetype at = name.indexOf(kChaptersPagePlaceholder);
    // A path without the placeholder is kept as it stands, so every id then leads to the same
    // file.
    if (at >= 0)
        name.replace(at, kChaptersPagePlaceholder.size(), id);
    return name;
}

void VZChapterListVC::initWithID(const QString &id, const QString &title, const Template &tempData)
{
    KXStrategyBaseVC::initWithID(id, title, tempData);
    // Without a template there is no path to read, and the empty name leads to an empty list
    // below.
    const QString file = tempData ? dataFileName(tempData->localDataPath, tempData->dataFlag, id) : QString();
    // No name reads nothing: the pack's folder itself is no data file.
    m_data = file.isEmpty() ? KXTempleteList2::create()
                            : KBaseContentStrategy::initWithViewDataFileName<KXTempleteList2>(file);
}

void VZChapterListVC::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    // A screen created without initWithID() has no data yet; the empty list lets the code below
    // read listData without a null check.
    if (!m_data)
        m_data = KXTempleteList2::create();
    kxconfig::setConfigBackground(view(), kChaptersScreenBackgroundKey);

    m_tableController = new KXModelTableViewController(this, KXCellClass::of<VZChapterListCell>());
    m_tableController->setDelegate(this);
    m_tableController->setMoreCellTextColor(KXAppEngine::colorForColorKey(kChaptersMoreTextKey));
    // The rows come from data already in memory, so pulling down would have nothing to fetch.
    m_tableController->setNeedHeaderRefreshing(false);
    kxconfig::setConfigBackground(m_tableController->tableView(), kChaptersScreenBackgroundKey);

    const double w = ui::Screen::bounds().width();
    auto *header = new ui::View(ui::Rect(0, 0, w, HeaderHeight));
    kxconfig::setConfigBackground(header, kChaptersHeaderKey);
    m_segment = new KXScrollSegment(ui::Rect(0, 0, w, HeaderHeight));
    kxconfig::setConfigBackground(m_segment, kChaptersBarKey);
    m_segment->setShowsHorizontalScrollIndicator(false);
    // The delegate must be in place before the bar's reloadData() at the end, since the number of
    // segments and their views come from it.
    m_segment->setSegmentDelegate(this);
    header->addSubview(m_segment);
    m_tableController->tableView()->setTableHeaderView(header);

    // The first segment's rows are set here directly, so the table has content without waiting for
    // a selection callback.
    if (!m_data->listData.isEmpty()) {
        m_tableController->setDataArray(EditionLists::records(EditionLists::segmentArray(m_data->listData, 0)));
        m_tableController->reloadData();
    }
    m_segment->reloadData();
}

quint64 VZChapterListVC::numberOfSegmentInKXScrollSegment(KXScrollSegment &)
{
    // No data counts as no segments, which leaves the bar empty.
    return m_data ? quint64(m_data->catalog.size()) : 0;
}

ui::View *VZChapterListVC::scrollSegmentViewAtIndex(KXScrollSegment &segment, quint64 index)
{
    // The index is compared unsigned against the catalog's size, so at() below is never reached
    // with an index past the end.
    if (!m_data || index >= quint64(m_data->catalog.size()))
        return nullptr;
    const KXArray::Item &title = m_data->catalog.at(qsizetype(index));
    // The item takes its height from the bar's current frame, so the bar must have its size before
    // it is reloaded.
    return EditionSegmentItem::make(segment.frame().height(), title.text(), UnselectedImage);
}

double VZChapterListVC::scrollSegmentWidthAtIndex(KXScrollSegment &, quint64)
{
    return EditionSegmentItem::Width;
}

void VZChapterListVC::scrollSegmentItemViewChangeToStates(KXScrollSegment &, ui::View *itemView,
                                                          KXScrollSegmentItemState state)
{
    // Passes the same picture as the one the item was built with, so deselecting a tab brings back
    // its first look.
    EditionSegmentItem::changeToState(itemView, state, UnselectedImage);
}

void VZChapterListVC::scrollSegmentDidSelectedIndex(KXScrollSegment &, quint64 index)
{
    showSegment(index);
}

void VZChapterListVC::showSegment(quint64 index)
{
    // With no lists at all the table is left untouched.
    if (!m_data || m_data->listData.isEmpty() || !m_tableController)
        return;
    // With four titles but three arrays, tab 3 shows array 2, the last one. An element that is no
    // array yields null and then no records, so the table is emptied rather than left with the
    // previous segment's rows.
    m_tableController->setDataArray(EditionLists::records(EditionLists::segmentArray(m_data->listData, index)));
    m_tableController->reloadData();
}

void VZChapterListVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                             ui::TableViewCell *, const std::any &item)
{
    // The pointer form of any_cast gives null on another type instead of throwing, so a tap on a
    // foreign or null item does nothing.
    const auto *record = std::any_cast<std::shared_ptr<KBaseContent>>(&item);
    if (record && *record)
        goToNextPage(*record, std::any());
}
