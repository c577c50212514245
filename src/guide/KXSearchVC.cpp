/*
 * Runs a keyword search from a field in the navigation bar and lays the posts out in a table.
 * initWithID comes first: through matchItemClass it turns the template's item view into the row
 * height, column count and subject that the rest relies on. viewDidLoad then builds the bar and
 * the table. The button and the keyboard's search key both end in searchButtonClicked, whose
 * answer refills m_dataArr and reloads the table; numberOfRows and cellForRow split that array
 * into rows by the same column count.
 */
#include "guide/KXSearchVC.h"

#include "guide/ItemDetailCell.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/StrategyModelCell.h"

#include "community/model/VZFeedList.h"
#include "community/model/VZFeedListData.h"
#include "core/KXAppEngine.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxrefresh.h"
#include "core/kxscan.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kSearchDesignWidth = 375;
constexpr double kSearchFirstRowHeight = 60;
constexpr double kSearchRowBottom = 15;
constexpr double kSearchViewInset = 112;
constexpr double kSearchViewHeight = 32;
constexpr double kSearchViewRadius = 5;
constexpr double kSearchViewBorder = 0.5;
const ui::Rect kSearchMagnifier(8, 8, 16, 16);
constexpr double kSearchFieldX = 33;
constexpr double kSearchFieldInset = 35;
constexpr double kSearchButtonGap = 10;
constexpr double kSearchButtonWidth = 45;
constexpr double kSearchButtonHeight = 15;
constexpr double kSearchButtonFontSize = 15;
constexpr double kSearchRightEdgeSpace = -5;
constexpr double kSearchInnerSpace = 10;

const QString kSearchBorderColor = QStringLiteral("1c1c1c");
const QString kSearchViewColor = QStringLiteral("262626");
const QString kSearchTextKey = QStringLiteral("T2");
const QString kSearchGroundKey = QStringLiteral("B3");
const QString kSearchMagnifierImage = QStringLiteral("视频_二级搜索框-搜索");
const QString kSearchFirstPage = QStringLiteral("0");
const QString kSearchItemDetailView = QStringLiteral("ItemDetailCell");
const QString kSearchItemDetailSubject = QStringLiteral("84");

// The item views the search lays out: rows of n × W / 375 plus points, columns.
struct SearchItemView {
    const char *name;
    double scaled;
    double plus;
    unsigned columns;
};
constexpr SearchItemView kSearchItemViews[] = {
    {"G1_Adapter01", 132, 15, 2}, {"G1_Adapter02", 113, 16 + 15, 3}, {"G1_Adapter03", 83, 15, 4},
    {"G1_Adapter04", 50, 15, 1},  {"G1_Adapter05", 43, 15, 2},       {"G1_Adapter06", 43, 15, 3},
    {"L1_Adapter01", 0, 60, 1},   {"ItemDetailCell", 75, 0, 1},
};

double searchScreenWidth()
{
    return ui::Screen::bounds().width();
}

// The stored background keys of the table and its rows again, after a theme switch.
void searchReapplyBackgrounds(ui::View *view)
{
    // A view without a stored key is left alone, but its children are still visited; the content
    // views that cellForRow gives a key are reached this way.
    if (const QString key = kxconfig::configBackground(view); !key.isEmpty())
        kxconfig::setConfigBackground(view, key);
    for (ui::View *child : view->subviews())
        searchReapplyBackgrounds(child);
}

} // namespace

KXSearchVC::KXSearchVC() = default;

KXSearchVC::~KXSearchVC()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

bool KXSearchVC::registerByName()
{
    // The static initializer runs once, so later calls only repeat the first answer. The name is
    // what a search entry's nativeView has to hold for gotoSeach to create this screen.
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXSearchVC, ui::ViewController>(QStringLiteral("KXSearchVC"));
    return registered;
}

void KXSearchVC::initWithID(const QString &id, const QString &title, const Template &tempData)
{
    KXStrategyBaseVC::initWithID(id, title, tempData);
    // Set back first, because matchItemClass only turns it off.
    m_needAutoSeparate = true;
    // With no template or another flag, matchItemClass does not run and so sets no height, columns
    // or subject.
    if (tempData && kxscan::leadingInteger<long long>(tempData->flag) == 1)
        m_itemClass = matchItemClass(tempData->itemView);
}

// The height is worked out once, from the screen width at the time of the call. Of the listed
// names only ItemDetailCell turns m_needAutoSeparate off and sets the subject that
// searchButtonClicked sends.
QString KXSearchVC::matchItemClass(const QString &itemView)
{
    m_lineHeight = kSearchFirstRowHeight;
    const double u = searchScreenWidth() / kSearchDesignWidth;
    for (const SearchItemView &known : kSearchItemViews) {
        if (itemView != QLatin1String(known.name))
            continue;
        m_lineHeight = known.scaled * u + known.plus;
        m_numOfColumn = known.columns;
        if (itemView == kSearchItemDetailView) {
            m_needAutoSeparate = false;
            m_subId = kSearchItemDetailSubject;
        }
        break;
    }
    return itemView;
}

void KXSearchVC::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    m_dataArr.clear();
    setupNavigationBar();
    creatTableViews();
}

void KXSearchVC::setupNavigationBar()
{
    // Needed before the button, whose x follows from this view's frame: on a screen 375 wide the
    // search view is 263 wide and the button's frame starts at 273.
    if (!m_searchView)
        buildSearchView();
    navigationItem()->setTitleView(m_searchView);

    m_searchButton = new ui::Button(ui::Button::Type::System,
                                    ui::Rect(m_searchView->frame().maxX() + kSearchButtonGap, 0, kSearchButtonWidth,
                                             kSearchButtonHeight));
    m_searchButton->titleLabel()->setFont(ui::Font::systemFont(kSearchButtonFontSize));
    m_searchButton->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_searchButton->setTitle(ButtonTitle, ui::ControlStateNormal);
    m_searchButton->addTarget(ui::TouchUpInside, this, std::function<void()>([this] { searchButtonClicked(); }));
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::createFixedSpace(kSearchRightEdgeSpace),
                                             ui::BarButtonItem::createWithCustomView(m_searchButton),
                                             ui::BarButtonItem::createFixedSpace(kSearchInnerSpace)});
}

void KXSearchVC::buildSearchView()
{
    const double width = searchScreenWidth() - kSearchViewInset;
    m_searchView = new ui::View(ui::Rect(0, 0, width, kSearchViewHeight));
    m_searchView->setCornerRadius(kSearchViewRadius);
    m_searchView->setClipsToBounds(true);
    m_searchView->setBorderWidth(kSearchViewBorder);
    m_searchView->setBorderColor(kxcolor::kx_colorWithHexString(kSearchBorderColor));
    m_searchView->setBackgroundColor(kxcolor::kx_colorWithHexString(kSearchViewColor));

    auto *magnifier = new ui::ImageView(kSearchMagnifier);
    magnifier->setContentMode(ui::ContentMode::ScaleAspectFit);
    magnifier->setImage(ui::imageNamed(kSearchMagnifierImage));
    m_searchView->addSubview(magnifier);

    // In a search view 263 wide the field is 228 wide and runs from 33 to 261, clear of the
    // magnifier, which ends at 24.
    m_textField = new ui::TextField(ui::Rect(kSearchFieldX, 0, width - kSearchFieldInset, kSearchViewHeight));
    kxconfig::setConfigText(m_textField, kSearchTextKey);
    m_textField->setReturnKeyType(ui::ReturnKeyType::Search);
    m_textField->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    m_textField->setPlaceholder(Placeholder);
    // This passes a finished colour and not a key, so viewSwitchTheme has to look it up again.
    m_textField->setPlaceholderColor(KXAppEngine::colorForColorKey(kSearchTextKey));
    m_textField->setShouldReturn(this, [this] { return textFieldShouldReturn(); });
    m_searchView->addSubview(m_textField);
}

void KXSearchVC::viewSwitchTheme()
{
    KXStrategyBaseVC::viewSwitchTheme();
    // The field and the table are null until viewDidLoad has run, so a theme switch before that
    // skips them.
    if (m_textField) {
        kxconfig::setConfigText(m_textField, kSearchTextKey);
        m_textField->setPlaceholderColor(KXAppEngine::colorForColorKey(kSearchTextKey));
    }
    if (m_tableView)
        searchReapplyBackgrounds(m_tableView);
}

void KXSearchVC::creatTableViews()
{
    const ui::Rect bounds = view()->bounds();
    m_tableView = new ui::TableView(ui::Rect(0, 0, bounds.width(), bounds.height()));
    // Only the height follows the view; the width stays as set above.
    m_tableView->setAutoresizingMask(ui::FlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    kxconfig::setConfigBackground(m_tableView, kSearchGroundKey);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

void KXSearchVC::searchButtonClicked()
{
    if (m_textField)
        m_textField->resignFirstResponder();
    ui::Toast::show();
    // Both callbacks update the toast before they check self, so that it does not depend on the
    // screen still being there. Everything after the check touches members and needs the screen
    // alive.
    QPointer<KXSearchVC> self(this);
    const QString keywords = m_textField ? m_textField->text() : QString();
    m_getDataHandl = KXRequestManagerStrategy::getSearchTopicBySubid(
        m_subId, keywords, kSearchFirstPage,
        [self](const KXResponse &response, int) {
            ui::Toast::dismiss();
            if (!self)
                return;
            // The old results stay until a successful answer arrives, and a failure leaves them in
            // place. An answer that does not convert to VZFeedList leaves the list empty.
            self->m_dataArr.clear();
            if (const auto posts = response.as<VZFeedList>()) {
                for (const auto &post : posts->data.records())
                    self->m_dataArr.push_back(post);
            }
            if (self->m_tableView)
                self->m_tableView->reloadData();
        },
        [self](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (!self || !self->m_tableView)
                return;
            kxrefresh::headerEndRefreshing(self->m_tableView);
            self->m_tableView->reloadData();
        });
}

// Every entry's search key runs the button's search: the alias search some
// entries once sent ignored what was typed.
bool KXSearchVC::textFieldShouldReturn()
{
    searchButtonClicked();
    return true;
}

int KXSearchVC::numberOfSections(ui::TableView &)
{
    return 1;
}

int KXSearchVC::numberOfRows(ui::TableView &, int)
{
    // With 3 columns, 7 results make 7 / 3 = 2 full rows and one more for the rest, while 6 make
    // exactly 2. Zero columns means that all results share a single row.
    const auto count = int(m_dataArr.size());
    if (m_numOfColumn == 0)
        return count > 0 ? 1 : 0;
    const int n = int(m_numOfColumn);
    return count / n + (count % n ? 1 : 0);
}

std::optional<double> KXSearchVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return m_lineHeight;
}

ui::TableViewCell *KXSearchVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // One identifier serves both cell types, because m_itemClass picks the same type for the whole
    // table.
    auto *cell = dynamic_cast<StrategyModelCell *>(tableView.dequeueReusableCell(CellIdentifier));
    if (!cell) {
        // The post row is a row of its own, not an item view inside one.
        cell = m_itemClass == kSearchItemDetailView
                   ? new ItemDetailCell(ui::TableViewCellStyle::Default, CellIdentifier)
                   : new StrategyModelCell(ui::TableViewCellStyle::Default, CellIdentifier);
        // Set only on a new cell and not again on reuse, so initWithID has to settle the item
        // class and columns before the table asks for its first row.
        cell->setItemClass(m_itemClass);
        cell->setNumOfColumn(m_numOfColumn);
        cell->setNeedAutoSeparate(m_needAutoSeparate);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        kxconfig::setConfigBackground(cell->contentView(), kSearchGroundKey);
    }
    // With 3 columns and 7 results, row 2 starts at index 6 and gets one record, since the loop
    // also stops at the end of the array. Without columns n is the full count, so row 0 takes
    // everything, in step with numberOfRows.
    const size_t n = m_numOfColumn > 0 ? m_numOfColumn : m_dataArr.size();
    const size_t first = size_t(indexPath.row) * n;
    StrategyModelCell::Records part;
    for (size_t i = first; i < m_dataArr.size() && i < first + n; ++i)
        part.push_back(m_dataArr.at(i));
    cell->setData(part);
    return cell;
}
