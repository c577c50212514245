/*
 * Shows free heroes, discounted heroes and discounted skins as up to three sections of one grid. A
 * load starts a request for each kind that has none running, and answered() counts the answers;
 * the last one removes the loading toast, shows the failure view if none succeeded, and reloads
 * the grid. On reload, numberOfSections() lists the titles of the non-empty kinds in m_allTitles,
 * and the other grid callbacks turn a section index into a title and then into a row of kSections.
 * Free-hero cells and the opening of a hero go through hooks supplied from outside.
 */
#include "inscription/HeroDiscountInfoVC.h"

#include "inscription/DiscountCollectionReusableView.h"
#include "inscription/HeroDiscountCell.h"
#include "inscription/SkinDiscountCell.h"
#include "inscription/model/HeroDiscountList.h"
#include "inscription/model/HeroFreeInfo.h"
#include "inscription/model/SkinDiscountList.h"

#include "herodb/model/KXRequestManager+krov.h"
#include "herodb/model/ModelDataManager.h"

#include "core/BaseLabel.h"
#include "core/KXLineView.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "network/KXRequestManager.h"
#include "network/KXResponse.h"

#include "foundation/Error.h"
#include "ui/Screen.h"
#include "ui/collection/CollectionReusableView.h"
#include "ui/collection/CollectionView.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcHeroDiscount, "inscription.discount")

// One row of the section table; the title is the section's key.
struct HeroDiscountInfoVC::Section {
    // Matched against the entries of m_allTitles, so no two rows may share a title.
    QString title;
    QString reuseIdentifier;
    ui::Size itemSize;
    double interitemSpacing;
    double lineSpacing;
    // For screens up to and including 320 points wide.
    ui::EdgeInsets inset;
    ui::EdgeInsets wideInset; // on screens wider than 320 points
    double footerHeight;
};

namespace {

const QString kHeroDiscountBackgroundKey = QStringLiteral("S2");
const QString kHeroDiscountFooterKey = QStringLiteral("B3");
const QString kHeroDiscountLineKey = QStringLiteral("L2");
const QString kHeroDiscountTipsImage = QStringLiteral("空白提示-加载失败");
const QString kHeroDiscountTipsColor = QStringLiteral("b8b8b8");
const QString kHeroDiscountHeaderId = QStringLiteral("header");
const QString kHeroDiscountFooterId = QStringLiteral("footer");
constexpr double kHeroDiscountHeaderHeight = 40;
constexpr double kHeroDiscountNarrowScreen = 320;
constexpr double kHeroDiscountTipsAbove = 20;
constexpr double kHeroDiscountTipsGap = 20;
constexpr double kHeroDiscountTipsFontSize = 12;
// Marks the line inside a footer so that a reused footer is recognised as already having one.
constexpr int kHeroDiscountFooterLineTag = 7001;

// One set of hooks serves every page. They are read at the moment of use, so a change also reaches
// pages that are already open.
HeroDiscountInfoVC::HeroHooks &heroDiscountHooks()
{
    static HeroDiscountInfoVC::HeroHooks hooks;
    return hooks;
}

// Takes the width of the screen, not that of the grid.
ui::Size heroDiscountScreenWide(double height)
{
    return ui::Size(ui::Screen::bounds().width(), height);
}

// Copies the shared pointers, not the records, so the list refers to the same rows as the reply.
template <class Row>
QList<std::shared_ptr<Row>> heroDiscountRows(const KXArrayOf<Row> &array)
{
    QList<std::shared_ptr<Row>> rows;
    for (const auto &row : array.records())
        rows.append(row);
    return rows;
}

} // namespace

// addSubviews() registers the cell classes by position, so the order free, hero, skin must stay.
// In the skin row two cells and their gap take 2 × 136 + 8 = 280 points, just what a 320-point
// screen leaves between side insets of 20.
const HeroDiscountInfoVC::Section HeroDiscountInfoVC::kSections[] = {
    {HeroDiscountInfoVC::FreeTitle, QStringLiteral("limitCell"), {76, 97}, 10, 10, {3, 15, 15, 15}, {3, 15, 15, 15}, 10},
    {HeroDiscountInfoVC::HeroTitle, QStringLiteral("discountCell"), {97, 110}, 0, 10, {15, 10, 15, 10},
     {15, 10, 15, 10}, 10},
    {HeroDiscountInfoVC::SkinTitle, QStringLiteral("skineCell"), {136, 205}, 8, 10, {10, 20, 10, 20},
     {10, 40, 10, 40}, 54},
};

// Replaces the whole set: a hook left empty in the new one is gone, and the page then does without
// it.
void HeroDiscountInfoVC::setHeroHooks(HeroHooks hooks)
{
    heroDiscountHooks() = std::move(hooks);
}

HeroDiscountInfoVC::HeroDiscountInfoVC() = default;

HeroDiscountInfoVC::~HeroDiscountInfoVC()
{
    // Set before the requests are cancelled: a QPointer to the page is cleared only in the QObject
    // destructor, so an answer arriving during this one would still find the page and use it half
    // destroyed.
    m_leaving = true;
    for (int handle : {m_heroFreeHandle, m_heroDiscountHandle, m_heroSkinHandle}) {
        // -1 stands for no running request, so there is nothing to cancel.
        if (handle >= 0)
            KXRequestManager::cancelRequest(handle);
    }
    // The answers that would have dismissed the toast no longer count. With nothing pending the
    // toast is left alone, as it may belong to another page.
    if (m_waiting > 0)
        ui::Toast::dismiss();
    // Null if the view was never loaded. Otherwise the grid is detached, so that it cannot call
    // back into a page that is gone.
    if (m_collectionView) {
        m_collectionView->setDataSource(nullptr);
        m_collectionView->setDelegate(nullptr);
    }
}

void HeroDiscountInfoVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    addSubviews();
    addTipsView();
    // The order matters here: a load starts only the kinds whose handle is -1, and it hides the
    // tips view, which must exist by then. Adding the grid before the tips view keeps the tips on
    // top.
    m_heroFreeHandle = m_heroDiscountHandle = m_heroSkinHandle = -1;
    getDataFromSever();
}

void HeroDiscountInfoVC::addSubviews()
{
    auto *layout = new ui::CollectionViewFlowLayout();
    m_collectionView = new ui::CollectionView(view()->bounds(), layout);
    m_collectionView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    kxconfig::setConfigBackground(m_collectionView, kHeroDiscountBackgroundKey);
    m_collectionView->setShowsVerticalScrollIndicator(false);
    // The hook is looked up when a cell is made, not at registration. Without one a plain empty
    // cell takes its place, so the grid still gets a cell.
    m_collectionView->registerCell(kSections[0].reuseIdentifier, [](const QString &) {
        const HeroHooks &made = heroDiscountHooks();
        return made.makeFreeCell ? made.makeFreeCell() : new ui::CollectionViewCell();
    });
    m_collectionView->registerCellClass<HeroDiscountCell>(kSections[1].reuseIdentifier);
    m_collectionView->registerCellClass<SkinDiscountCell>(kSections[2].reuseIdentifier);
    m_collectionView->registerSupplementaryViewClass<DiscountCollectionReusableView>(
        ui::CollectionView::ElementKindSectionHeader, kHeroDiscountHeaderId);
    m_collectionView->registerSupplementaryViewClass<ui::CollectionReusableView>(
        ui::CollectionView::ElementKindSectionFooter, kHeroDiscountFooterId);
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    view()->addSubview(m_collectionView);
}

// Over the grid, hidden until every kind failed; a tap loads again.
void HeroDiscountInfoVC::addTipsView()
{
    const ui::Rect area = view()->bounds();
    m_tipsView = new ui::View(area);
    m_tipsView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    kxconfig::setConfigBackground(m_tipsView, kHeroDiscountFooterKey);
    m_tipsView->setHidden(true);
    auto *picture = new ui::ImageView(ui::imageNamed(kHeroDiscountTipsImage));
    picture->sizeToFit();
    // In an area 600 high the picture's centre is at 300 - 20 = 280. If the picture is 100 high it
    // ends at 330, and the label starts 20 below, at 350.
    picture->setCenter(ui::Point(area.width() / 2, area.height() / 2 - kHeroDiscountTipsAbove));
    // Margins flexible on all four sides keep the picture's relative place when the area changes
    // size.
    picture->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin |
                                 ui::FlexibleBottomMargin);
    m_tipsView->addSubview(picture);
    auto *label = new BaseLabel(ui::Rect(0, picture->frame().maxY() + kHeroDiscountTipsGap, area.width(), 20));
    label->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    label->setText(FailureText);
    label->setTextColor(kxcolor::kx_colorWithHexString(kHeroDiscountTipsColor));
    label->setFont(ui::Font::systemFont(kHeroDiscountTipsFontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    m_tipsView->addSubview(label);
    m_tipsView->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) {
        getDataFromSever();
    }));
    view()->addSubview(m_tipsView);
}

// Serves both the first load and the retry by tap. Each kind adds one to m_waiting before its
// request starts, and each of its two handlers ends in one call of answered(), which takes it off
// again. A new handler that returned without that call would leave the toast up and the grid
// without its reload.
void HeroDiscountInfoVC::getDataFromSever()
{
    m_tipsView->setHidden(true);
    // Forgets the outcome of the previous load, so that a retry which fails throughout shows the
    // tips again.
    m_someSucceeded = false;
    ui::Toast::show(LoadingText);
    // The answers hold the page weakly; they never come before the handle.
    const QPointer<HeroDiscountInfoVC> page(this);
    // Builds the failure handler for any of the three requests; the member pointer tells it which
    // handle to clear. The handle goes back to -1 before answered(), so that a later load can
    // start this kind again.
    const auto failed = [page](int HeroDiscountInfoVC::*handle) {
        return [page, handle](const fnd::Error &error, int) {
            if (!page || page->m_leaving)
                return;
            qCInfo(lcHeroDiscount) << "discount list failed:" << error.localizedDescription();
            page->*handle = -1;
            page->answered(false);
        };
    };
    if (m_heroFreeHandle == -1) {
        ++m_waiting;
        m_heroFreeHandle = KXRequestManagerTemp::getHeroForFreeSuccess(
            [page](const KXResponse &response, int) {
                if (!page || page->m_leaving)
                    return;
                // A reply of another type leaves the heroes and the period as they were.
                if (const auto reply = response.as<HeroFreeInfo>()) {
                    // Only the first record counts: its ids are resolved to heroes at once, and
                    // its two times become the header's period. Without a record the period is
                    // empty.
                    const auto row = reply->data.recordAt(0);
                    page->m_allFreeHeros = ModelDataManager::shareManager().getAssociatedHerosInfoByIds(
                        row ? row->hero_ids : QString());
                    page->m_time = row ? createTimeWithData(*row) : QString();
                }
                page->m_heroFreeHandle = -1;
                page->answered(true);
            },
            failed(&HeroDiscountInfoVC::m_heroFreeHandle));
    }
    if (m_heroDiscountHandle == -1) {
        ++m_waiting;
        m_heroDiscountHandle = KXRequestManagerTemp::getHeroDiscountSuccess(
            [page](const KXResponse &response, int) {
                if (!page || page->m_leaving)
                    return;
                // The rows are kept as they came; the hero behind each one is looked up only when
                // its cell is filled or tapped.
                if (const auto reply = response.as<HeroDiscountList>())
                    page->m_allDiscountHeros = heroDiscountRows(reply->data);
                page->m_heroDiscountHandle = -1;
                page->answered(true);
            },
            failed(&HeroDiscountInfoVC::m_heroDiscountHandle));
    }
    if (m_heroSkinHandle == -1) {
        ++m_waiting;
        m_heroSkinHandle = KXRequestManagerTemp::getHeroSkinDiscountSuccess(
            [page](const KXResponse &response, int) {
                if (!page || page->m_leaving)
                    return;
                // As for the heroes, the new rows replace the old list as a whole, so a retry does
                // not add to it.
                if (const auto reply = response.as<SkinDiscountList>())
                    page->m_allDsicountSkin = heroDiscountRows(reply->data);
                page->m_heroSkinHandle = -1;
                page->answered(true);
            },
            failed(&HeroDiscountInfoVC::m_heroSkinHandle));
    }
}

// The end of one answer; after the last of a load the page shows what it has.
void HeroDiscountInfoVC::answered(bool succeeded)
{
    // If the free heroes and the skins fail but the discounted heroes arrive, m_waiting goes 3, 2,
    // 1, 0 and the flag ends up true: the tips stay hidden, and the grid shows whatever lists are
    // not empty.
    m_someSucceeded = m_someSucceeded || succeeded;
    if (--m_waiting > 0)
        return;
    ui::Toast::dismiss();
    if (!m_someSucceeded)
        m_tipsView->setHidden(false);
    // Reloads even after failures, because the section titles are rebuilt only when the grid asks
    // for its sections.
    m_collectionView->reloadData();
}

// The times are texts holding seconds since 1970, shown as month and day in the system's time
// zone. In UTC "86400" and "691200" give "01/02 - 01/09". A text that is not a number counts as 0.
QString HeroDiscountInfoVC::createTimeWithData(const HeroFreeInfoData &row)
{
    const auto day = [](const QString &seconds) {
        return QDateTime::fromMSecsSinceEpoch(qint64(seconds.toDouble() * 1000), QTimeZone::systemTimeZone())
            .toString(QStringLiteral("MM/dd"));
    };
    return QStringLiteral("%1 - %2").arg(day(row.start_time), day(row.end_time));
}

// An empty kind gets no section and the later ones move up: without discounted heroes, section 1
// holds the skins. That is why a section index must not be used on kSections directly.
void HeroDiscountInfoVC::numberOfSectionLogic()
{
    m_allTitles.clear();
    if (!m_allFreeHeros.isEmpty())
        m_allTitles << FreeTitle;
    if (!m_allDiscountHeros.isEmpty())
        m_allTitles << HeroTitle;
    if (!m_allDsicountSkin.isEmpty())
        m_allTitles << SkinTitle;
}

const HeroDiscountInfoVC::Section *HeroDiscountInfoVC::sectionAt(int section) const
{
    // value() gives an empty title for an index out of range instead of failing. A title found in
    // no row ends in nullptr, which the layout callbacks below answer with zero sizes.
    const QString title = m_allTitles.value(section);
    for (const Section &row : kSections)
        if (row.title == title)
            return &row;
    return nullptr;
}

int HeroDiscountInfoVC::numberOfSections(ui::CollectionView &)
{
    // Rebuilds m_allTitles, on which the other callbacks depend, so the titles stay fixed from one
    // query of the sections to the next.
    numberOfSectionLogic();
    return int(m_allTitles.size());
}

// Counts straight from the list behind the title; an unknown section has no items.
int HeroDiscountInfoVC::numberOfItems(ui::CollectionView &, int section)
{
    const QString title = m_allTitles.value(section);
    if (title == FreeTitle)
        return int(m_allFreeHeros.size());
    if (title == HeroTitle)
        return int(m_allDiscountHeros.size());
    if (title == SkinTitle)
        return int(m_allDsicountSkin.size());
    return 0;
}

ui::CollectionViewCell *HeroDiscountInfoVC::cellForItem(ui::CollectionView &collectionView,
                                                        const ui::IndexPath &indexPath)
{
    const Section *section = sectionAt(indexPath.section);
    // An unknown section falls back to the first identifier, since a cell has to be returned in
    // any case.
    const QString reuse = section ? section->reuseIdentifier : kSections[0].reuseIdentifier;
    ui::CollectionViewCell *cell = collectionView.dequeueReusableCell(reuse, indexPath);
    cell->setBackgroundColor(Qt::transparent);
    // Each answer replaces its list at once, while the grid reloads only after the last one. Until
    // then the grid may ask for a row that a shorter new list no longer has, hence the size check
    // in each branch.
    const int row = indexPath.item();
    if (section && section->title == FreeTitle && row < m_allFreeHeros.size()) {
        // Without the hook the cell stays as it was made.
        if (const auto &fill = heroDiscountHooks().fillFreeCell)
            fill(*cell, m_allFreeHeros.at(row), indexPath);
    } else if (section && section->title == HeroTitle && row < m_allDiscountHeros.size()) {
        // The cast gives null for a cell of another class, which is then returned unfilled.
        if (auto *hero = qobject_cast<HeroDiscountCell *>(cell))
            hero->setData(m_allDiscountHeros.at(row));
    } else if (section && section->title == SkinTitle && row < m_allDsicountSkin.size()) {
        if (auto *skin = qobject_cast<SkinDiscountCell *>(cell))
            skin->setData(m_allDsicountSkin.at(row));
    }
    return cell;
}

ui::CollectionReusableView *HeroDiscountInfoVC::viewForSupplementaryElement(ui::CollectionView &collectionView,
                                                                            const QString &kind,
                                                                            const ui::IndexPath &indexPath)
{
    if (kind == ui::CollectionView::ElementKindSectionHeader) {
        auto *header = qobject_cast<DiscountCollectionReusableView *>(
            collectionView.dequeueReusableSupplementaryView(kind, kHeroDiscountHeaderId, indexPath));
        if (header && indexPath.section < m_allTitles.size()) {
            // Replaces the key the header gave itself on construction, so that it matches the
            // grid; the header reads this key back on a theme switch.
            kxconfig::setConfigBackground(header, kHeroDiscountBackgroundKey);
            const QString title = m_allTitles.at(indexPath.section);
            header->setTitle(title);
            // A reused header shows a period only in the free section.
            header->deadLine()->setHidden(true);
            // setTime() makes the period visible again, so it has to come after the hiding above.
            if (title == FreeTitle)
                header->setTime(m_time);
        }
        return header;
    }
    // Any kind other than a header is served as a footer.
    ui::CollectionReusableView *footer =
        collectionView.dequeueReusableSupplementaryView(kind, kHeroDiscountFooterId, indexPath);
    kxconfig::setConfigBackground(footer, kHeroDiscountFooterKey);
    // Footers are reused, so the line is added only on first use; otherwise one more would pile up
    // each time.
    if (!footer->viewWithTag(kHeroDiscountFooterLineTag)) {
        auto *line = new KXLineView(ui::Rect(0, 0, footer->bounds().width(), KXLineView::LineHeight));
        line->setAutoresizingMask(ui::FlexibleWidth);
        line->setConfigBackground(kHeroDiscountLineKey);
        line->setTag(kHeroDiscountFooterLineTag);
        footer->addSubview(line);
    }
    return footer;
}

std::optional<ui::Size> HeroDiscountInfoVC::sizeForItem(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                        const ui::IndexPath &indexPath)
{
    const Section *section = sectionAt(indexPath.section);
    // The size is fixed per kind and does not depend on the item's content.
    return section ? section->itemSize : ui::Size();
}

std::optional<ui::EdgeInsets> HeroDiscountInfoVC::insetForSection(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                                  int index)
{
    const Section *section = sectionAt(index);
    if (!section)
        return ui::EdgeInsets();
    // Exactly 320 still takes the narrow inset; 375 takes the wide one.
    return ui::Screen::bounds().width() > kHeroDiscountNarrowScreen ? section->wideInset : section->inset;
}

std::optional<double> HeroDiscountInfoVC::minimumLineSpacingForSection(ui::CollectionView &,
                                                                       ui::CollectionViewFlowLayout &, int index)
{
    const Section *section = sectionAt(index);
    // Distance between the rows of a section, 10 points for all three kinds.
    return section ? section->lineSpacing : 0;
}

std::optional<double> HeroDiscountInfoVC::minimumInteritemSpacingForSection(ui::CollectionView &,
                                                                            ui::CollectionViewFlowLayout &, int index)
{
    const Section *section = sectionAt(index);
    // A minimum only: the discounted heroes allow 0, so three cells of 97 need 291 points of a
    // row.
    return section ? section->interitemSpacing : 0;
}

std::optional<ui::Size> HeroDiscountInfoVC::referenceSizeForHeaderInSection(ui::CollectionView &,
                                                                            ui::CollectionViewFlowLayout &, int)
{
    // The same height for every section, whatever its kind.
    return heroDiscountScreenWide(kHeroDiscountHeaderHeight);
}

std::optional<ui::Size> HeroDiscountInfoVC::referenceSizeForFooterInSection(ui::CollectionView &,
                                                                            ui::CollectionViewFlowLayout &, int index)
{
    const Section *section = sectionAt(index);
    // 54 points below the skins and 10 below the other two kinds.
    return heroDiscountScreenWide(section ? section->footerHeight : 0);
}

// Finds the hero behind the tapped cell and passes it to the hook together with the navigation
// controller. Without a hook a tap does nothing.
void HeroDiscountInfoVC::didSelectItem(ui::CollectionView &, const ui::IndexPath &indexPath)
{
    const Section *section = sectionAt(indexPath.section);
    const auto &open = heroDiscountHooks().openHero;
    if (!section || !open)
        return;
    Hero hero;
    if (section->title == FreeTitle) {
        // value() gives a null hero for an index past the end, and the check at the end then opens
        // nothing.
        hero = m_allFreeHeros.value(indexPath.item());
    } else if (section->title == HeroTitle) {
        const auto row = m_allDiscountHeros.value(indexPath.item());
        // A discount row holds only the id, so the hero is looked up again here, the same way its
        // cell does it.
        const auto found = ModelDataManager::shareManager().getAssociatedHerosInfoByIds(row ? row->hero_id : QString());
        hero = found.isEmpty() ? nullptr : found.first();
    }
    // A hero the pack lacks opens nothing; skins open nothing.
    if (hero)
        open(navigationController(), hero);
}
