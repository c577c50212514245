/*
 * Runs a three-column wallpaper grid whose pages come from the server. The refresh view asks this
 * controller for a page, the controller sends one request, and the reply's records go back through
 * the success block into the view's data array, from which counts and cells are read. The request
 * handle doubles as the busy flag, so both reply paths must reset it to -1. The tag decides the
 * grid's height and when loading starts.
 */
#include "guide/KXPaperListVC.h"

#include "guide/KXPaperCell.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/model/WallPaperList.h"

#include "core/kxconfig.h"
#include "network/KXRequestObject.h"
#include "widgets/KXRefreshCollectionView.h"

#include "foundation/Log.h"
#include "ui/Screen.h"

#include <any>

namespace {

const QString kPaperBackgroundKey = QStringLiteral("B3");
const QString kPaperType = QStringLiteral("1");
constexpr double kPaperColumns = 3;
// Two side insets of 5 and two gaps of 5 between three columns; it must change together with the
// column count or the spacing.
constexpr double kPaperGutters = 20;
constexpr double kPaperSpacing = 5;
constexpr double kPaperInsetTop = 5;

} // namespace

KXPaperListVC::KXPaperListVC(std::optional<QString> tagId) : m_tagID(std::move(tagId)) {}

KXPaperListVC::~KXPaperListVC()
{
    // Stops a reply that is still pending, then detaches the grid, which would otherwise keep
    // pointers to a destroyed controller if it outlived it.
    KXRequestObject::cancelRequest(m_getDataHandl);
    if (m_paperCollectionView) {
        m_paperCollectionView->setDataSource(nullptr);
        m_paperCollectionView->setDelegate(nullptr);
        m_paperCollectionView->setRefreshDelegate(nullptr);
    }
}

void KXPaperListVC::viewDidLoad()
{
    BSViewController::viewDidLoad();
    kxconfig::setConfigBackground(view(), kPaperBackgroundKey);
    const ui::Rect screen = ui::Screen::bounds();
    // On a screen 667 points high this leaves 563 for a tagged grid and 603 for one without a tag.
    const double inset = m_tagID ? TaggedInset : UntaggedInset;
    m_paperCollectionView = new KXRefreshCollectionView(ui::Rect(0, 0, screen.width(), screen.height() - inset),
                                                        new ui::CollectionViewFlowLayout());
    kxconfig::setConfigBackground(m_paperCollectionView, kPaperBackgroundKey);
    m_paperCollectionView->setDelegate(this);
    m_paperCollectionView->setDataSource(this);
    m_paperCollectionView->setAllowShowBlank(true);
    m_paperCollectionView->registerCellClass<KXPaperCell>(KXPaperCell::ReuseIdentifier);
    m_paperCollectionView->setRefreshDelegate(this);
    view()->addSubview(m_paperCollectionView);
    if (!m_tagID)
        m_paperCollectionView->refreshData();
}

void KXPaperListVC::viewWillAppear(bool animated)
{
    BSViewController::viewWillAppear(animated);
    // Only the first appearance triggers this load; coming back to the page keeps the pictures and
    // the scroll position.
    if (m_isRefresh)
        return;
    m_isRefresh = true;
    m_paperCollectionView->refreshData();
}

void KXPaperListVC::collectionViewPageSizePageIndexSuccessFailure(KXRefreshCollectionView &collectionView, unsigned,
                                                                  unsigned pageIndex, KXRefreshPageSuccess success,
                                                                  KXRefreshPageFailure failure)
{
    // A handle other than -1 means a request is running, and the new call is dropped without
    // invoking either block.
    if (m_getDataHandl != -1)
        return;
    // The server pages by record id, not by page number: the first page sends "0", and a later one
    // the id of the last wallpaper loaded, so a list ending in id "57" asks for what follows "57".
    QString lastId = QStringLiteral("0");
    if (pageIndex != 0 && !collectionView.dataArray().empty()) {
        const auto *last = std::any_cast<std::shared_ptr<WallPaperData>>(&collectionView.dataArray().back());
        lastId = last && *last ? (*last)->id : QString();
    }
    // From the first request on, a missing tag is held as "", so m_tagID tells tagged from
    // untagged grids only before this point.
    if (!m_tagID)
        m_tagID = QStringLiteral("");
    // The reply may arrive after the page or its grid is destroyed; guarded pointers let the
    // blocks notice and do nothing.
    QPointer<KXPaperListVC> self(this);
    QPointer<KXRefreshCollectionView> grid(&collectionView);
    m_getDataHandl = KXRequestManagerStrategy::surroundListWithLastID(
        lastId, kPaperType, *m_tagID,
        [self, grid, success](const KXResponse &response, int) {
            if (!self || !grid)
                return;
            // Cleared before the success block runs, since a page requested from inside that block
            // would otherwise be dropped as busy.
            self->m_getDataHandl = -1;
            const auto list = WallPaperList::createWithDictionary(response.object());
            // Text that is no number becomes 0, and negatives are clamped first, because -1 cast
            // to unsigned would give a huge page size.
            grid->setPageSize(unsigned(std::max(0, list->list_size.toInt())));
            std::vector<std::any> records;
            // The cell and the last-id lookup above cast back to a shared pointer to
            // WallPaperData, so the element type stored here must stay exactly that.
            for (const auto &paper : list->data.records())
                records.emplace_back(paper);
            success(records);
        },
        [self, failure](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_getDataHandl = -1;
            failure(error);
        });
}

int KXPaperListVC::numberOfItems(ui::CollectionView &, int)
{
    // The guarded pointer is null before the view loads, which counts as an empty grid.
    return m_paperCollectionView ? int(m_paperCollectionView->dataArray().size()) : 0;
}

ui::CollectionViewCell *KXPaperListVC::cellForItem(ui::CollectionView &collectionView,
                                                   const ui::IndexPath &indexPath)
{
    auto *cell = dynamic_cast<KXPaperCell *>(collectionView.dequeueReusableCell(KXPaperCell::ReuseIdentifier,
                                                                                 indexPath));
    if (!cell) {
        fnd::log::error(QStringLiteral("创建KXPaperCell失败！！！"));
        // The grid still gets a plain blank cell when the dequeued one is not a KXPaperCell.
        return new ui::CollectionViewCell();
    }
    cell->setupPaperCellWith(m_paperCollectionView->dataArray(), indexPath);
    return cell;
}

std::optional<ui::Size> KXPaperListVC::sizeForItem(ui::CollectionView &collectionView, ui::CollectionViewFlowLayout &,
                                                   const ui::IndexPath &)
{
    // At a width of 320 each item is (320 - 20) / 3 = 100 points wide, and three items with their
    // gutters fill the row exactly.
    return ui::Size((collectionView.bounds().width() - kPaperGutters) / kPaperColumns, ItemHeight);
}

std::optional<ui::EdgeInsets> KXPaperListVC::insetForSection(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                             int)
{
    return ui::EdgeInsets(kPaperInsetTop, kPaperSpacing, 0, kPaperSpacing);
}

std::optional<double> KXPaperListVC::minimumLineSpacingForSection(ui::CollectionView &,
                                                                  ui::CollectionViewFlowLayout &, int)
{
    return kPaperSpacing;
}

std::optional<double> KXPaperListVC::minimumInteritemSpacingForSection(ui::CollectionView &,
                                                                       ui::CollectionViewFlowLayout &, int)
{
    return kPaperSpacing;
}
