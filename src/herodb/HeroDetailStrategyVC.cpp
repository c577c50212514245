/*
 * Lists strategy items for one hero, fetched page by page from the server into m_infos, which the
 * table reads as its data source. Making the table sends the first request; pulling down, tapping
 * the tips view or reaching the last row sends further ones. They go through
 * getDataFromApiWithLastId, and the answer ends in handleReply or handleFailure, which update the
 * rows, the tips view and the progress overlay. A count of running requests and a note of whether
 * the last reply had rows decide if paging goes on.
 */
#include "herodb/HeroDetailStrategyVC.h"

#include "herodb/model/KXRequestManager+krov.h"
#include "herodb/model/VeskoFeedList.h"
#include "herodb/VeskoRecommendCell.h"

#include "core/KXNamedScreen.h"
#include "core/KXAppEngine.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxrefresh.h"

#include "analytics/AnalyticsClient.h"
#include "layout/Constraints.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

// A strategy row opens its news page, made by its class name.
const QString kHeroDetailStrategyNewsClass = QStringLiteral("FeedInfomationVC");
const QString kHeroDetailStrategyNewsKey = QStringLiteral("feedId");

const QString kHeroDetailStrategyFirstPage = QStringLiteral("0");
const QString kHeroDetailStrategyBackgroundKey = QStringLiteral("B3");
const QString kHeroDetailStrategyTipsPicture = QStringLiteral("空白提示-加载失败");
const QString kHeroDetailStrategyTipsTextColor = QStringLiteral("b8b8b8");
constexpr double kHeroDetailStrategyTipsFontSize = 12;
constexpr double kHeroDetailStrategyTipsPictureAboveCentre = 20;
constexpr double kHeroDetailStrategyTipsTextBelowPicture = 20;

} // namespace

HeroDetailStrategyVC::HeroDetailStrategyVC() = default;

HeroDetailStrategyVC::~HeroDetailStrategyVC()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
    // The table may still ask its data source while it goes with the view.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void HeroDetailStrategyVC::setData(std::shared_ptr<HeroInfoData> data)
{
    m_data = std::move(data);
}

void HeroDetailStrategyVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(AnalyticsEvent);
    // Cleared before createTableViews, because making the table already sends the first request
    // and its reply fills this list.
    m_infos.clear();
    kxconfig::setConfigBackground(view(), kHeroDetailStrategyBackgroundKey);
    m_isRefresh = false;
    createTableViews();
    // Added after the table so that it lies on top and covers the rows when shown.
    addTips();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

ui::TableView *HeroDetailStrategyVC::table()
{
    // The table belongs in the loaded view: loading it makes the table.
    if (!m_table && !isViewLoaded())
        loadViewIfNeeded();
    // Loading the view runs viewDidLoad, which calls back into this method and makes the table;
    // the outer call then returns that one instead of making a second.
    if (m_table)
        return m_table;
    m_table = new ui::TableView(view()->bounds(), ui::TableViewStyle::Plain);
    m_table->setDelegate(this);
    m_table->setDataSource(this);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_table->setTableFooterView(new ui::View(ui::Rect()));
    kxconfig::setConfigBackground(m_table, kHeroDetailStrategyBackgroundKey);
    // The callback is held by the table and not by the page, so it checks a guarded pointer in
    // case the page has gone.
    QPointer<HeroDetailStrategyVC> self(this);
    kxrefresh::addHeaderWithCallback(m_table, [self] {
        if (!self)
            return;
        self->m_isRefresh = true;
        self->getDataFromApiWithLastId(kHeroDetailStrategyFirstPage);
    });
    m_table->registerCell(CellIdentifier, [](const QString &identifier) { return new VeskoRecommendCell(identifier); });
    // Comes last, when m_table, its data source and the cell class are set, so that even a reply
    // delivered at once finds a table it can reload.
    getDefaultData();
    return m_table;
}

ui::View *HeroDetailStrategyVC::tipsView()
{
    if (m_tipsView)
        return m_tipsView;
    m_tipsView = new ui::View;
    m_tipsView->setBackgroundColor(KXAppEngine::colorForColorKey(kHeroDetailStrategyBackgroundKey));
    m_tipsView->setHidden(true);

    auto *picture = new ui::ImageView(ui::imageNamed(kHeroDetailStrategyTipsPicture));
    m_tipsView->addSubview(picture);
    // The picture's centre is 20 above the middle of the page and the text starts 20 below the
    // picture. For a picture 100 high, its bottom is 30 below the middle and the text begins at
    // 50.
    ui::constraints::make(picture, [&](ui::ConstraintMaker &make) {
        make.centerX().equalTo(m_tipsView.data());
        make.centerY().equalTo(m_tipsView.data()).offset(-kHeroDetailStrategyTipsPictureAboveCentre);
    });

    m_tipTextLabel = new ui::Label;
    m_tipTextLabel->setTextColor(kxcolor::kx_colorWithHexString(kHeroDetailStrategyTipsTextColor));
    m_tipTextLabel->setFont(ui::Font::systemFont(kHeroDetailStrategyTipsFontSize));
    m_tipTextLabel->setTextAlignment(ui::TextAlignment::Center);
    m_tipsView->addSubview(m_tipTextLabel);
    ui::constraints::make(m_tipTextLabel, [&](ui::ConstraintMaker &make) {
        make.centerX().equalTo(m_tipsView.data());
        make.top().equalTo(ui::bottomOf(picture)).offset(kHeroDetailStrategyTipsTextBelowPicture);
    });

    QPointer<HeroDetailStrategyVC> self(this);
    m_tipsView->addGestureRecognizer(new ui::TapGestureRecognizer([self](ui::GestureRecognizer &) {
        if (self)
            self->getDefaultData();
    }));
    return m_tipsView;
}

void HeroDetailStrategyVC::createTableViews()
{
    ui::TableView *list = table();
    view()->addSubview(list);
    ui::constraints::make(list, [&](ui::ConstraintMaker &make) { make.edges().equalTo(view()); });
}

void HeroDetailStrategyVC::addTips()
{
    ui::View *tips = tipsView();
    view()->addSubview(tips);
    ui::constraints::make(tips, [&](ui::ConstraintMaker &make) { make.edges().equalTo(view()); });
}

void HeroDetailStrategyVC::getDefaultData()
{
    getDataFromApiWithLastId(kHeroDetailStrategyFirstPage);
}

void HeroDetailStrategyVC::getMoreData()
{
    // The number of rows held serves as the page id: after 10 rows the request carries "10". With
    // no rows it becomes "0", the first page, whose reply replaces the list.
    getDataFromApiWithLastId(QString::number(m_infos.size()));
}

void HeroDetailStrategyVC::getDataFromApiWithLastId(const QString &lastId)
{
    ui::ProgressOverlay::showAddedTo(view(), true);
    // Each of the two callbacks takes this back through its handler; a path that skipped it would
    // keep the count above zero and stop the paging.
    ++m_runningRequests;
    QPointer<HeroDetailStrategyVC> self(this);
    // Replies are taken as they come; the handle is not kept, nothing is
    // cancelled when the page goes (the guards then drop the reply).
    KXRequestManagerTemp::topic_listRecommendWithRoleId(
        m_data ? m_data->id : QString(), lastId, nullptr,
        [self, lastId](const KXResponse &response, int) {
            if (!self)
                return;
            QList<Record> records;
            // A response of another type gives null here and is handled as a reply without rows,
            // not as a failure.
            if (const auto reply = response.as<VeskoFeedList>()) {
                for (const auto &record : reply->data.records()) {
                    // Empty records are left out, so they count neither as rows nor towards the
                    // next page id.
                    if (record)
                        records.append(record);
                }
            }
            // lastId was captured by value, so the reply is treated as the page it was asked for,
            // even if other requests were sent meanwhile.
            self->handleReply(lastId, records);
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->handleFailure();
        });
}

void HeroDetailStrategyVC::handleReply(const QString &lastId, const QList<Record> &records)
{
    --m_runningRequests;
    // The first page stands for the whole list; any later page continues it.
    if (lastId == kHeroDetailStrategyFirstPage)
        m_infos.clear();
    m_infos.append(records);
    // Looks at this reply alone, while the tips view below depends on the whole list. An empty
    // page after 10 rows ends the paging but leaves those rows visible.
    m_lastReplyHadRows = !records.isEmpty();
    if (!m_infos.isEmpty())
        tipsView()->setHidden(true);
    else
        showTipsViewWithText(NoStrategyText);
    if (m_table) {
        m_table->reloadData();
        kxrefresh::headerEndRefreshing(m_table);
    }
    ui::ProgressOverlay::hideFor(view(), true);
}

// Leaves m_infos and m_lastReplyHadRows as they were. After a failed request for page "10" the
// last row can therefore ask for "10" again when it next comes into view.
void HeroDetailStrategyVC::handleFailure()
{
    --m_runningRequests;
    showTipsViewWithText(FailedText);
    if (m_table)
        kxrefresh::headerEndRefreshing(m_table);
    ui::ProgressOverlay::hideFor(view(), true);
}

void HeroDetailStrategyVC::showTipsViewWithText(const QString &text)
{
    // tipsView() comes first because it also creates the label that receives the text.
    tipsView()->setHidden(false);
    if (m_tipTextLabel)
        m_tipTextLabel->setText(text);
}

int HeroDetailStrategyVC::numberOfSections(ui::TableView &)
{
    return 1;
}

int HeroDetailStrategyVC::numberOfRows(ui::TableView &, int)
{
    return int(m_infos.size());
}

ui::TableViewCell *HeroDetailStrategyVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView.dequeueReusableCell(CellIdentifier, indexPath);
    cell->setBackgroundColor(Qt::transparent);
    if (auto *recommend = dynamic_cast<VeskoRecommendCell *>(cell))
        recommend->setData(m_infos.value(indexPath.row));
    return cell;
}

std::optional<double> HeroDetailStrategyVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return VeskoRecommendCell::cellHeight(m_infos.value(indexPath.row));
}

void HeroDetailStrategyVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, false);
    // value() gives an empty record for a row outside the list, and then no page is opened.
    const Record record = m_infos.value(indexPath.row);
    if (record)
        KXNamedScreen::push(navigationController(), kHeroDetailStrategyNewsClass, {{kHeroDetailStrategyNewsKey, record->id}});
}

// With 10 rows only row 9 asks for more, and the request it sends raises the running count, so
// showing that row again sends no second one. m_lastReplyHadRows starts out true, and a reply with
// rows sets it again, so a refresh can restart paging that had ended.
void HeroDetailStrategyVC::willDisplayCell(ui::TableView &, ui::TableViewCell &, const ui::IndexPath &indexPath)
{
    // One page at a time, and none after a page that brought nothing.
    if (indexPath.row == m_infos.size() - 1 && m_runningRequests == 0 && m_lastReplyHadRows)
        getMoreData();
}

void HeroDetailStrategyVC::viewSwitchTheme()
{
    if (!isViewLoaded())
        return;
    kxconfig::setConfigBackground(view(), kHeroDetailStrategyBackgroundKey);
    if (m_table)
        kxconfig::setConfigBackground(m_table, kHeroDetailStrategyBackgroundKey);
}
