/*
 * Runs a template list page that shows either one table or a pager of tables, one a tab.
 * initWithID reads the template into flags, item class and row size, and viewDidLoad uses them to
 * choose between loading a subject's items directly and first asking for the subjects filed under
 * an alias. The alias reply goes through takeHeaderReply, which fills the only table or builds the
 * tabs from it. Pull to refresh enters the same loading methods, with the table as sender. A tap
 * is reported to analytics before the next page opens.
 */
#include "guide/StrategyModelVC.h"

#include "guide/KXRecordText.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/model/KXSuperSubjecAliastList.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "core/KXAppEngine.h"
#include "core/kxscan.h"
#include "foundation/ClassRegistry.h"

#include "analytics/AnalyticsClient.h"
#include "ui/Screen.h"
#include "ui/scroll/ScrollView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// Item view ids tested by containment, in order: class, columns, and the row
// height as W × factor / 375 + extra.
struct ModelItemViewRow {
    const char *contains;
    const char *itemClass;
    unsigned columns;
    double factor;
    double extra;
};

// None of these fragments occurs in the two album ids, so those still reach their exact
// comparisons in matchItemClass.
constexpr ModelItemViewRow kModelContainedItemViews[] = {
    {"Adapter01", "G1_Adapter01", 2, 132, 15}, {"Adapter02", "G1_Adapter02", 3, 113, 31},
    {"Adapter03", "G1_Adapter03", 4, 83, 15},  {"Adapter04", "G1_Adapter04", 1, 50, 15},
    {"Adapter05", "G1_Adapter05", 2, 43, 15},  {"Adapter06", "G1_Adapter06", 3, 43, 15},
};

constexpr double kModelDesignWidth = 375;
constexpr double kModelDefaultLineHeight = 60;
constexpr double kModelAlbumListFactor = 78;
constexpr double kModelAlbumCardFactor = 272;

const QString kModelAlbumListId = QStringLiteral("Album_Adapter07");
const QString kModelAlbumListClass = QStringLiteral("L1_Adapter01");
const QString kModelAlbumCardId = QStringLiteral("Album_Adapter08");
const QString kModelFallbackClass = QStringLiteral("BaseItemView");
const QString kModelAlbumMember = QStringLiteral("album");
const QString kModelNoMobclick = QStringLiteral("0");

} // namespace

StrategyModelVC::StrategyModelVC() = default;

StrategyModelVC::~StrategyModelVC() = default;

bool StrategyModelVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<StrategyModelVC, ui::ViewController>(QStringLiteral("StrategyModelVC"));
    return registered;
}

void StrategyModelVC::initWithID(const QString &id, const QString &title, const Template &tempData)
{
    KXStrategyBaseVC::initWithID(id, title, tempData);
    setParamId(id);
    mutableDataDic() = DataDic();
    setNeedSegement(tempData && kxscan::leadingBool(tempData->hasSegment));
    m_isSecond = tempData && kxscan::leadingBool(tempData->isSecond);
    // Also sets the line height, and the column count for a known id. Without a template the empty
    // id matches nothing and gives the fallback class.
    setItemClass(matchItemClass(tempData ? tempData->itemView : QString()));
}

void StrategyModelVC::setCustomData(std::any customData)
{
    // The pointer form of any_cast gives null for another type instead of throwing. The id and the
    // name are read here because customData is moved away at the end.
    const auto *handed = std::any_cast<Record>(&customData);
    const Record item = handed ? *handed : nullptr;
    setParamId(KXRecordText::of(item, QStringLiteral("id")));
    setTitle(KXRecordText::of(item, QStringLiteral("name")));
    StrategyListVC::setCustomData(std::move(customData));
}

QString StrategyModelVC::matchItemClass(const QString &itemViewId)
{
    const double width = ui::Screen::bounds().width();
    setLineHeight(kModelDefaultLineHeight);
    for (const ModelItemViewRow &row : kModelContainedItemViews) {
        if (itemViewId.contains(QLatin1String(row.contains))) {
            setNumOfColumn(row.columns);
            // On a 375 point wide screen Adapter01 gives 375 × 132 / 375 + 15 = 147; only the
            // factor scales with the width, the extra stays fixed.
            setLineHeight(width * row.factor / kModelDesignWidth + row.extra);
            return QString::fromLatin1(row.itemClass);
        }
    }
    if (itemViewId == kModelAlbumListId) {
        setNumOfColumn(1);
        setLineHeight(width * kModelAlbumListFactor / kModelDesignWidth);
        return kModelAlbumListClass;
    }
    if (itemViewId == kModelAlbumCardId) {
        setNumOfColumn(1);
        setLineHeight(width * kModelAlbumCardFactor / kModelDesignWidth);
        return kModelAlbumCardId;
    }
    // An unknown id keeps the default height set at the top and leaves the column count as it was.
    return kModelFallbackClass;
}

bool StrategyModelVC::headerPage() const
{
    return viewData() && viewData()->api == HeaderApi;
}

void StrategyModelVC::viewDidLoad()
{
    StrategyListVC::viewDidLoad();
    // The pager of the tabs, one screen width a page.
    auto *pager = new ui::ScrollView(view()->bounds());
    pager->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    pager->setPagingEnabled(true);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->setBackgroundColor(QColor(Qt::transparent));
    // Below the empty state, above the screen's background.
    view()->insertSubviewBelowSubview(pager, placeHolderView());
    // Has to come before any creatTableViews call, since the tables are put into this scroll view.
    setBgScroll(pager);

    // A page with one table builds it before its request, so the reply has a table to fill. The
    // last branch has no tables yet: their keys are the subjects in the alias reply, and
    // takeHeaderReply builds them when it arrives.
    if (!needSegement() && !headerPage()) {
        creatSingleTable();
        getSubListDataTable(nullptr);
    } else if (!needSegement() && !m_isSecond) {
        creatSingleTable();
        getDataByAlias(nullptr);
    } else {
        getDataByAlias(nullptr);
    }
}

void StrategyModelVC::creatSingleTable()
{
    makeSingleTableModel();
    creatTableViews();
}

void StrategyModelVC::creatTableViews()
{
    // The closures stay with the tables' refresh headers, so they hold a guarded pointer and do
    // nothing once the page is gone.
    QPointer<StrategyModelVC> self(this);
    std::function<void(ui::TableView *)> refresh;
    bool startRefreshing = false;
    if (m_isSecond) {
        refresh = [self](ui::TableView *table) {
            if (self)
                self->getSubListDataTable(table);
        };
        // Without a segment bar the caller loads the first table itself after building it, so
        // starting the refresh as well would ask for the same list twice.
        startRefreshing = needSegement();
    } else if (needSegement()) {
        refresh = [self](ui::TableView *table) {
            if (self)
                self->getTableListData(table);
        };
        startRefreshing = true;
    } else if (!headerPage()) {
        // A page that lists one subject's items pulls the next of them; the
        // subjects filed under an alias have nothing to do with it.
        refresh = [self](ui::TableView *table) {
            if (self)
                self->getSubListDataTable(table);
        };
    } else {
        refresh = [self](ui::TableView *table) {
            if (self)
                self->getDataByAlias(table);
        };
    }
    buildTables(refresh, startRefreshing);
}

void StrategyModelVC::getDataByAlias(ui::View *sender)
{
    ui::TableView *table = dynamic_cast<ui::TableView *>(sender);
    // A refresh header is the sender when its parent is the table. A null sender leaves the table
    // null, which takeHeaderReply resolves to the first one.
    if (!table && sender)
        table = dynamic_cast<ui::TableView *>(sender->superview());
    QPointer<StrategyModelVC> self(this);
    // Copied into the request closure, so sending does not depend on the page's own member.
    const QString alias = paramId();
    runHeaderRequest(
        table,
        [alias](KXSuccess success, KXFailure failure) {
            return KXRequestManagerStrategy::getSubjectListWithalias(alias, std::move(success), std::move(failure));
        },
        [self](const KXResponse &response, ui::TableView *table) {
            if (self)
                self->takeHeaderReply(response, table);
        },
        [self](ui::TableView *table) {
            if (self)
                self->getDataByAlias(table);
        });
}

// Handles the alias reply for the three page kinds: tabs under a segment bar, a second level page
// without a bar, and a plain list. In the first two the records become tabs, in the last they are
// the rows themselves.
void StrategyModelVC::takeHeaderReply(const KXResponse &response, ui::TableView *table)
{
    if (needSegement()) {
        // The model comes first, because the bar and the tables are both made from its keys.
        addAliasDataToDic(response);
        setEmptyStateShown(false);
        creatSegement();
        creatTableViews();
        return;
    }
    if (m_isSecond) {
        // An empty reply returns before the model is replaced, so no tables are built and only the
        // empty state shows.
        if (recordsOf(response).empty()) {
            setEmptyStateShown(true);
            return;
        }
        addAliasDataToDic(response);
        creatTableViews();
        // The null sender stands for the first table, so this loads the list of the first subject
        // in the reply.
        getSubListDataTable(nullptr);
        return;
    }
    Records items = recordsOf(response);
    // Read before the move below, which leaves items without a dependable content.
    const bool empty = items.empty();
    if (Tab *own = tabOf(paramId()))
        own->array = std::move(items);
    setEmptyStateShown(empty);
    ui::TableView *shown = table ? table : tableOf(nullptr);
    if (shown) {
        shown->reloadData();
        endRefreshing(shown);
    }
}

void StrategyModelVC::addAliasDataToDic(const KXResponse &reply)
{
    // Replaces the whole model, so lists loaded under the earlier tabs are dropped and every new
    // tab starts empty.
    mutableDataDic() = dataDicOfTabs(recordsOf(reply));
}

// The table's key serves twice, as the subject to ask for and as the tab that takes the reply. The
// id of the last item held goes along as the position to continue from: a list ending in item 42
// sends "42".
void StrategyModelVC::getSubListDataTable(ui::View *sender)
{
    ui::TableView *table = tableOf(sender);
    const QString key = keyOf(table);
    const Tab *tab = tabOf(key);
    // An empty list asks from the top ("" rather than no text).
    const QString lastId = tab && !tab->array.empty() ? KXRecordText::of(tab->array.back(), QStringLiteral("id"))
                                                      : QStringLiteral("");
    loadSubjectList(table, key, lastId, key);
}

void StrategyModelVC::itemTapped(const Record &item)
{
    umengMaiDianWithData(item);
    goToNextPage(nullptr, item);
}

void StrategyModelVC::umengMaiDianWithData(const Record &item)
{
    // The cast gives null for a null item and for records of other types, so taps on those are not
    // reported.
    const auto subject = std::dynamic_pointer_cast<KXSuperSubjecAliastListData>(item);
    if (!subject)
        return;
    const QString config = KXAppEngine::stringForUCMKey(MobclickKey);
    // An empty setting or "0" turns the reporting off.
    if (config.isEmpty() || config == kModelNoMobclick)
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(config.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonValue album = document.object().value(kModelAlbumMember);
    // A missing or non-object album member turns into an empty object, so the lookup gives
    // undefined and the method returns. With {"album":{"Tea":"e1"}} a tap on the subject named Tea
    // sends e1.
    const QJsonValue event = album.toObject().value(subject->name);
    if (event.isUndefined() || event.isNull())
        return;
    // A numeric id such as 12 becomes the text "12", while an array or object gives empty text and
    // is not sent.
    const QString eventId = event.isString() ? event.toString() : event.toVariant().toString();
    if (!eventId.isEmpty())
        analytics::AnalyticsClient::shared().event(eventId);
}
