/*
 * Shows one hero record as a table of two sections with one row each: the video first, the story
 * text second. The controller is the table's data source and delegate, and both rows read the same
 * record; without one they get empty texts. The story row's height is measured on a separate cell
 * that all pages share, filled with the text just before it is measured. Video cells are
 * remembered as they are handed out, so that the player can be ended when the page goes.
 */
#include "herodb/HeroStoryVC.h"

#include "herodb/HeroStoryCell.h"
#include "herodb/HeroVideoCell.h"
#include "inscription/DiscountCollectionReusableView.h"

#include "core/kxconfig.h"

#include "analytics/AnalyticsClient.h"
#include "layout/Constraints.h"
#include "ui/Screen.h"

namespace {

constexpr double kHeroStoryDesignHeight = 667;
constexpr double kHeroStoryFooterDesign = 10;
// Screens this short are laid out as if they were 568 tall.
constexpr double kHeroStoryShortScreen = 480;
constexpr double kHeroStoryShortScreenAsIf = 568;
constexpr int kHeroStoryVideoSection = 0;
constexpr int kHeroStorySections = 2;

const QString kHeroStoryEvent = QStringLiteral("heroWay_story");
const QString kHeroStoryTitle = QStringLiteral("英雄背景");
const QString kHeroStoryHeaderTitle = QStringLiteral("背景故事");
const QString kHeroStoryBackgroundKey = QStringLiteral("B3");

// One sizing cell for every story page of the process.
QPointer<HeroStoryCell> &heroStorySizingCell()
{
    // The pointer turns null if the cell is destroyed, and heightForRow then takes a new one from
    // the table that is asking.
    static QPointer<HeroStoryCell> cell;
    return cell;
}

} // namespace

HeroStoryVC::HeroStoryVC() = default;

HeroStoryVC::~HeroStoryVC()
{
    // The player is ended while the remembered cells can still be reached. The table is then cut
    // off from this object, so that it can't call back into a controller that is being destroyed.
    destroyPlayer();
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    // The header may never have been made, or may have been destroyed already along with a parent
    // view. The pointer is null in both cases, and deleting null does nothing.
    delete m_header.data();
}

void HeroStoryVC::setData(std::shared_ptr<HeroInfoData> data)
{
    m_data = std::move(data);
}

double HeroStoryVC::sectionFooterHeight()
{
    double height = ui::Screen::bounds().size.height;
    if (height <= kHeroStoryShortScreen)
        height = kHeroStoryShortScreenAsIf;
    // Scales with the screen height: 667 gives 10, 736 gives about 11.03, and 480 counts as 568
    // and gives about 8.52.
    return kHeroStoryFooterDesign * height / kHeroStoryDesignHeight;
}

void HeroStoryVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(kHeroStoryEvent);
    setTitle(kHeroStoryTitle);
    kxconfig::setConfigBackground(view(), kHeroStoryBackgroundKey);
    // Empties the list before the new table exists, so that its first entry is a cell of this
    // table, the one destroyPlayer acts on.
    m_storeVideCell.clear();
    initTableView();
}

void HeroStoryVC::initTableView()
{
    m_tableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Plain);
    // Registered before the table has a data source: it may ask for heights
    // (and so for the sizing cell) as soon as it has one.
    m_tableView->registerCellClass<HeroStoryCell>(HeroStoryCell::ReuseIdentifier);
    m_tableView->registerCellClass<HeroVideoCell>(HeroVideoCell::ReuseIdentifier);
    m_tableView->setAllowsSelection(false);
    kxconfig::setConfigBackground(m_tableView, kHeroStoryBackgroundKey);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setTableFooterView(new ui::View(ui::Rect()));
    m_tableView->setBounces(false);
    m_tableView->setSectionFooterHeight(sectionFooterHeight());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    ui::View *root = view();
    ui::constraints::make(m_tableView, [root](ui::ConstraintMaker &make) { make.edges().equalTo(root); });
}

void HeroStoryVC::destroyPlayer()
{
    if (m_storeVideCell.isEmpty())
        return;
    // The entry is null when its cell has been destroyed in the meantime.
    if (HeroVideoCell *cell = m_storeVideCell.first())
        cell->destroyPlayer();
}

DiscountCollectionReusableView *HeroStoryVC::header()
{
    if (!m_header) {
        auto *header = new DiscountCollectionReusableView();
        header->setTitle(kHeroStoryHeaderTitle);
        m_header = header;
    }
    // The cast holds because m_header is only ever set a few lines above, to this type.
    return static_cast<DiscountCollectionReusableView *>(m_header.data());
}

int HeroStoryVC::numberOfSections(ui::TableView &)
{
    return kHeroStorySections;
}

int HeroStoryVC::numberOfRows(ui::TableView &, int)
{
    return 1;
}

ui::TableViewCell *HeroStoryVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == kHeroStoryVideoSection) {
        auto *cell = static_cast<HeroVideoCell *>(tableView.dequeueReusableCell(HeroVideoCell::ReuseIdentifier, indexPath));
        // A cell that is reused is appended again, so the list can hold the same cell more than
        // once.
        m_storeVideCell.append(QPointer<HeroVideoCell>(cell));
        cell->setVideoBackgroundImageWithUrl(m_data ? m_data->videoimg_ossdata : QString(),
                                             m_data ? m_data->video_ossdata : QString());
        return cell;
    }
    auto *cell = static_cast<HeroStoryCell *>(tableView.dequeueReusableCell(HeroStoryCell::ReuseIdentifier, indexPath));
    cell->setCellWithStory(m_data ? m_data->describes : QString());
    return cell;
}

std::optional<double> HeroStoryVC::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == kHeroStoryVideoSection)
        return VideoRowHeight;
    QPointer<HeroStoryCell> &sizing = heroStorySizingCell();
    if (!sizing) {
        sizing = dynamic_cast<HeroStoryCell *>(tableView.dequeueReusableCell(HeroStoryCell::ReuseIdentifier, indexPath));
        if (!sizing)
            return {};
        // Kept for the process: it must not go with this page's table.
        if (sizing->superview())
            sizing->removeFromSuperview();
        sizing->setParent(nullptr);
    }
    // Set before each measurement, because the shared cell may still hold the story of another
    // page's hero.
    sizing->setCellWithStory(m_data ? m_data->describes : QString());
    return sizing->getCellHeight();
}

std::optional<double> HeroStoryVC::heightForHeaderInSection(ui::TableView &, int section)
{
    return section == kHeroStoryVideoSection ? 0 : StoryHeaderHeight;
}

ui::View *HeroStoryVC::viewForHeaderInSection(ui::TableView &, int section)
{
    // Matches the height of 0 that heightForHeaderInSection gives for this section.
    if (section == kHeroStoryVideoSection)
        return nullptr;
    return header();
}
