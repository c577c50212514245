/*
 * Builds a subject's detail page on top of the list page, as one table or as a segment bar with a
 * table per tab. initWithID or setCustomData first settles the subject id and whether tabs are
 * wanted, and initWithID also picks the item class, columns and row height from the template.
 * viewDidLoad then branches: a single table is built at once and its refresh asks for the header
 * list, while a tabbed page asks first and builds the bar and tables from the reply. Later
 * refreshes of a tab go through getTableListData.
 */
#include "guide/StrategyDetailModelVC.h"

#include "guide/KXRecordText.h"
#include "guide/KXRequestManager+Strategy.h"

#include "core/KXCommons.h"
#include "foundation/ClassRegistry.h"

#include "ui/Screen.h"
#include "ui/scroll/ScrollView.h"

namespace {

// Item view ids matched exactly: columns, and the row height as
// W × factor / 375 + extra.
struct DetailItemViewRow {
    const char *id;
    unsigned columns;
    double factor;
    double extra;
};

constexpr DetailItemViewRow kDetailItemViews[] = {
    {"G1_Adapter01", 2, 132, 15}, {"G1_Adapter02", 3, 113, 31}, {"G1_Adapter03", 4, 83, 15},
    {"G1_Adapter04", 1, 50, 15},  {"G1_Adapter05", 2, 43, 15},  {"G1_Adapter06", 3, 43, 15},
    {"L1_Adapter01", 1, 78, 0},   {"ItemDetailCell", 1, 78, 0},
};

constexpr double kDetailDesignWidth = 375;
constexpr double kDetailDefaultLineHeight = 60;

const QString kDetailSegmentMark = QStringLiteral("G2_");
const QString kDetailSegmentFamily = QStringLiteral("G2");
const QString kDetailPlainFamily = QStringLiteral("G1");
const QString kDetailNativeItemView = QStringLiteral("G1_Adapter01");
const QString kDetailNoChildren = QStringLiteral("0");

} // namespace

StrategyDetailModelVC::StrategyDetailModelVC() = default;

StrategyDetailModelVC::~StrategyDetailModelVC() = default;

bool StrategyDetailModelVC::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<StrategyDetailModelVC, ui::ViewController>(
        QStringLiteral("StrategyDetailModelVC"));
    return registered;
}

void StrategyDetailModelVC::initWithID(const QString &id, const QString &title, const Template &tempData)
{
    KXStrategyBaseVC::initWithID(id, title, tempData);
    setParamId(id);
    mutableDataDic() = DataDic();
    const QString itemView = tempData ? tempData->itemView : QString();
    if (!hasNativeView()) {
        // The table of known ids lists no "G2" names, so a tabbed id is looked up under its "G1"
        // twin: "G2_Adapter02" asks for tabs and then matches as "G1_Adapter02".
        const bool segmented = itemView.contains(kDetailSegmentMark);
        setNeedSegement(segmented);
        QString matched = itemView;
        if (segmented)
            matched.replace(kDetailSegmentFamily, kDetailPlainFamily);
        setItemClass(matchItemClass(matched));
    } else {
        if (id.isEmpty())
            setParamId(QStringLiteral("1"));
        setItemClass(matchItemClass(kDetailNativeItemView));
    }
}

bool StrategyDetailModelVC::hasNativeView() const
{
    return viewData() && !KXCommons::judgeNil(viewData()->nativeView);
}

void StrategyDetailModelVC::setCustomData(std::any customData)
{
    // The pointer form of any_cast gives null for another type instead of throwing, and the
    // subject is then a null record.
    const auto *handed = std::any_cast<Record>(&customData);
    const Record subject = handed ? *handed : nullptr;
    setParamId(KXRecordText::of(subject, QStringLiteral("id")));
    // Only the exact text "0" turns the segment bar off; an empty value counts as a parent.
    setNeedSegement(KXRecordText::of(subject, QStringLiteral("is_parent")) != kDetailNoChildren);
    // The value is moved on last, after the id and the parent mark have been read from it.
    StrategyListVC::setCustomData(std::move(customData));
}

QString StrategyDetailModelVC::matchItemClass(const QString &itemViewId)
{
    const double width = ui::Screen::bounds().width();
    setLineHeight(kDetailDefaultLineHeight);
    for (const DetailItemViewRow &row : kDetailItemViews) {
        if (itemViewId == QLatin1String(row.id)) {
            setNumOfColumn(row.columns);
            // The scaled part follows the screen and the extra stays fixed: "G1_Adapter04" on a
            // width of 414 gives 414 × 50 / 375 + 15 = 70.2. An id that matches no row keeps the
            // default height of 60 and leaves the column count as it was.
            setLineHeight(width * row.factor / kDetailDesignWidth + row.extra);
            return itemViewId;
        }
    }
    return PlainViewClass;
}

void StrategyDetailModelVC::viewDidLoad()
{
    StrategyListVC::viewDidLoad();
    // The tabs are not known before the header reply, so no table is made yet and the request goes
    // out without one; takeHeaderReply builds the rest.
    if (needSegement()) {
        getData(nullptr);
        return;
    }
    makeSingleTableModel();
    creatTableViews();
}

void StrategyDetailModelVC::creatTableViews()
{
    auto *pager = new ui::ScrollView(ui::Rect(0, 0, ui::Screen::bounds().width(), ui::Screen::bounds().height()));
    pager->setPagingEnabled(true);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setBackgroundColor(QColor(Qt::transparent));
    setBgScroll(pager);
    view()->addSubview(pager);
    // The pager starts at full screen size and is fitted below the head view here. This has to
    // come before buildTables, which takes the height of its tables from the pager.
    refreashTableFrame();

    QPointer<StrategyDetailModelVC> self(this);
    std::function<void(ui::TableView *)> refresh;
    // A tab's refresh loads that tab's own list, while the single table's refresh repeats the
    // header request, whose reply is its content.
    if (needSegement()) {
        refresh = [self](ui::TableView *table) {
            if (self)
                self->getTableListData(table);
        };
    } else {
        refresh = [self](ui::TableView *table) {
            if (self)
                self->getData(table);
        };
    }
    buildTables(refresh, true);
}

void StrategyDetailModelVC::getData(ui::View *sender)
{
    ui::TableView *table = dynamic_cast<ui::TableView *>(sender);
    // When the sender is a refresh header, its table is the view above it. A null sender leaves
    // the table null, and takeHeaderReply then falls back to the first one.
    if (!table && sender)
        table = dynamic_cast<ui::TableView *>(sender->superview());
    QPointer<StrategyDetailModelVC> self(this);
    runHeaderRequest(
        table,
        [](KXSuccess success, KXFailure failure) {
            return KXRequestManagerStrategy::getSubjectListWithSubjectId(HeaderSubject, QStringLiteral(""), std::move(success),
                                                                         std::move(failure));
        },
        [self](const KXResponse &response, ui::TableView *table) {
            if (self)
                self->takeHeaderReply(response, table);
        },
        [self](ui::TableView *table) {
            if (self)
                self->getData(table);
        });
}

void StrategyDetailModelVC::takeHeaderReply(const KXResponse &response, ui::TableView *table)
{
    if (needSegement()) {
        // The order matters: the bar counts its segments from the data, and the tables need both
        // the tab keys and the space left under the bar.
        mutableDataDic() = dataDicOfTabs(recordsOf(response));
        creatSegement();
        creatTableViews();
        return;
    }
    if (Tab *own = tabOf(paramId()))
        own->array = recordsOf(response);
    setEmptyStateShown(false);
    // The pull that asked ends with the list shown.
    ui::TableView *shown = table ? table : tableOf(nullptr);
    if (shown) {
        shown->reloadData();
        endRefreshing(shown);
    }
}

void StrategyDetailModelVC::getTableListData(ui::View *sender)
{
    if (!hasNativeView()) {
        StrategyListVC::getTableListData(sender);
        return;
    }
    ui::TableView *table = tableOf(sender);
    const Tab *tab = tabOf(keyOf(table));
    getSubListData(paramId(), tab ? tab->obj : nullptr, table);
}

void StrategyDetailModelVC::getSubListData(const QString &subjectId, const Record &data, ui::View *sender)
{
    const QString id = KXRecordText::of(data, QStringLiteral("id"));
    // The tab record's id serves twice: as the last id, so the list continues after that record,
    // and as the key of the tab that receives the reply.
    loadSubjectList(tableOf(sender), subjectId, id, id);
}
