/*
 * Fetches the task list, sorts it and shows it in a table, with a placeholder for an empty list.
 * Loading the view builds the placeholder and the table, and each appearance then calls getData,
 * whose success block fills m_dataArray and reloads the rows. The cells hold no rules of their own
 * about tasks: their two blocks come back here, to showDetail for the explanation and to jump for
 * the place where the task is done. Blocks that may outlive the screen hold it through a QPointer.
 */
#include "wallet/screens/KXMyTaskList.h"

#include "wallet/screens/KXMyTaskListCell.h"

#include "wallet/KXRequestManager+WalletTemp.h"
#include "wallet/KXTaskCenterList.h"
#include "wallet/KXTaskCenterListData.h"

#include "account/KXForgetPassPhone.h"
#include "account/KXInviteFriendVC.h"

#include "widgets/KXAlertView.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXNamedScreen.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"

#include "analytics/AnalyticsClient.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

const QString kTaskListBackgroundKey = QStringLiteral("B3");
const QString kTaskListEmptyTextKey = QStringLiteral("T2");
const QString kTaskListEmptyPicture = QStringLiteral("没有任务");
const QString kTaskListCellIdentifier = QStringLiteral("cell");
const QString kTaskListAlertButton = QStringLiteral("知道了");
constexpr double kTaskListEmptyImageWidth = 46;
constexpr double kTaskListEmptyImageHeight = 69;
constexpr double kTaskListEmptyImageTop = 122.5;
constexpr double kTaskListEmptyTextGap = 25;
constexpr double kTaskListEmptyTextInset = 16;
constexpr double kTaskListEmptyTextFont = 14;

// The detail button's analytics by alias: a plain event, or the end of a
// timed event of that name.
struct taskListDetailEvent {
    const char *alias;
    // Null for an alias that is known but records nothing.
    const char *event;
    bool endsTimed;
};
// An alias listed here counts as known even with a null event, which keeps showDetail from passing
// it to KXMyTaskIllustrating; removing such a row would change that.
const taskListDetailEvent kTaskListDetailEvents[] = {
    {"infinite_invitepeople", "missionDetail_invite", false},
    {"once_bindphone", "missionDetail_binding", false},
    {"once_completepersoninfo", "missionDetail_complete", false},
    {"fogame_once_favsomething", "missionDetail_collection", false},
    {"fogame_daily_quizzes_share", "missionShare_guessing", false},
    {"fogame_daily_day_active", nullptr, false},
    {"once_addwechat", "missionDetail_addwechat", true},
    {"once_get_friends", "missionDetail_get_friends", true},
    {"forgame_daily_publish_post", "missionDetail_comment", true},
    {"forgame_daily_click_good", "missionDetail_upvote", true},
    {"forgame_daily_publish_dynamic", "missionDetail_publish_dynamic", true},
};

// Leading white space, an optional sign, then the leading digits; 0
// without any; clamped to the type's range.
template <class Int>
Int taskListLeadingInteger(const QString &text)
{
    // " -12ab" gives -12: the space is skipped, the sign noted, and reading stops at the first
    // character that is no digit. "ab" gives 0.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '+' || text.at(i) == '-'))
        negative = text.at(i++) == '-';
    long double value = 0;
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Past this bound the result is clamped anyway, so further digits are not read. The bound
        // is max + 1 because that is the magnitude of the smallest value: for qint32,
        // "-2147483648" still reads exactly, while "3000000000" breaks off and ends as 2147483647.
        if (value > (long double)std::numeric_limits<Int>::max() + 1)
            break;
    }
    if (negative)
        value = -value;
    value = std::clamp(value, (long double)std::numeric_limits<Int>::min(),
                       (long double)std::numeric_limits<Int>::max());
    return Int(value);
}

// An address only for the web's own schemes: any other text that merely
// contains "http" (a local file, a page name) opens the browser empty.
QUrl taskListWebAddress(const QString &text)
{
    // Strict parsing refuses malformed text instead of repairing it, and the host test below also
    // turns away an address that has a scheme but names no server.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    return QUrl();
}

void taskListRecordEvent(const QString &event)
{
    analytics::AnalyticsClient::shared().event(event);
}

} // namespace

KXMyTaskList::KXMyTaskList() = default;

KXMyTaskList::~KXMyTaskList()
{
    // The table holds this screen as its data source and delegate, so both are cleared in case the
    // table outlives it; the QPointer is null if the table went first.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void KXMyTaskList::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    kxconfig::setConfigBackground(view(), kTaskListBackgroundKey);
    // Must be set before the first appearance, since getData reads it to decide on the loading
    // toast.
    m_firstEnter = true;
    initPlaceHolderView();
    createTableView();
}

void KXMyTaskList::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    getData();
}

void KXMyTaskList::initPlaceHolderView()
{
    const ui::Rect bounds = view()->bounds();
    m_placeView = new ui::View(bounds);
    // Stays hidden until a reply turns out to hold no tasks.
    m_placeView->setHidden(true);
    auto *image = new ui::ImageView(ui::imageNamed(kTaskListEmptyPicture));
    image->setFrame(ui::Rect((bounds.width() - kTaskListEmptyImageWidth) / 2, kTaskListEmptyImageTop, kTaskListEmptyImageWidth,
                             kTaskListEmptyImageHeight));
    m_placeView->addSubview(image);
    auto *label = new ui::Label();
    label->setText(EmptyText);
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(kTaskListEmptyTextFont));
    kxconfig::setConfigText(label, kTaskListEmptyTextKey);
    // The same width serves for wrapping, measuring and the frame, so the measured height fits the
    // text as shown: a view 375 wide leaves 343.
    const double width = bounds.width() - 2 * kTaskListEmptyTextInset;
    label->setPreferredMaxLayoutWidth(width);
    // The text starts below the picture: 122.5 + 69 + 25 = 216.5.
    const double top = kTaskListEmptyImageTop + kTaskListEmptyImageHeight + kTaskListEmptyTextGap;
    label->setFrame(ui::Rect(kTaskListEmptyTextInset, top, width, label->sizeThatFits(ui::Size(width, 999)).height));
    m_placeView->addSubview(label);
    view()->addSubview(m_placeView);
}

void KXMyTaskList::createTableView()
{
    m_tableView = new ui::TableView(view()->bounds());
    kxconfig::setConfigBackground(m_tableView, kTaskListBackgroundKey);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setSeparatorInset(ui::EdgeInsets());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // cellForRow casts what it dequeues under this identifier to KXMyTaskListCell, so the class
    // registered here and that cast have to change together.
    m_tableView->registerCellClass<KXMyTaskListCell>(kTaskListCellIdentifier);
    view()->addSubview(m_tableView);
}

void KXMyTaskList::getData()
{
    // The toast shows until a first load has succeeded. Later appearances refresh the list without
    // it, while a retry after a failed first load shows it again.
    if (m_firstEnter)
        ui::Toast::show();
    // The reply may arrive after the screen is gone; both blocks test this pointer before they
    // touch a member.
    QPointer<KXMyTaskList> self(this);
    KXRequestManagerTemp::taskcenterListWithSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            ui::Toast::dismiss();
            self->m_firstEnter = false;
            KXTaskCenterList list;
            list.parse(response.map());
            // The rows are replaced before reloadData, because the table reads counts and tasks
            // from m_dataArray.
            self->m_dataArray = sortDataArray(list.data.records());
            self->m_tableView->setHidden(self->m_dataArray.empty());
            // Derived from the table's state, so after a successful load just one of the two views
            // is visible.
            self->m_placeView->setHidden(!self->m_tableView->isHidden());
            self->m_tableView->reloadData();
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            ui::Toast::showError(error.localizedDescription());
            // The retry block tests the pointer again, since it runs later than the failure block
            // that creates it.
            kxl3::addNoDataButtonWithSEL(self, [self] {
                if (self)
                    self->getData();
            });
            // Both views are hidden, so a failed load does not look like an empty task list.
            // m_dataArray keeps its former rows.
            self->m_tableView->setHidden(true);
            self->m_placeView->setHidden(true);
        });
}

KXMyTaskList::Tasks KXMyTaskList::sortDataArray(const Tasks &tasks)
{
    // A strict weak order (stable: equal keys keep the server's order).
    Tasks sorted = tasks;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        if (!a || !b)
            return false;
        // Weights are compared as numbers, not as texts: "10" goes before "9", though as text it
        // would sort after it. A weight without leading digits counts as 0.
        const qint32 wa = taskListLeadingInteger<qint32>(a->weight);
        const qint32 wb = taskListLeadingInteger<qint32>(b->weight);
        if (wa != wb)
            return wa > wb;
        // Read as 64 bits, so times above 2147483647 still compare by their real value and are not
        // clamped to the same number.
        return taskListLeadingInteger<qint64>(a->create_time) > taskListLeadingInteger<qint64>(b->create_time);
    });
    return sorted;
}

int KXMyTaskList::numberOfRows(ui::TableView &, int)
{
    return int(m_dataArray.size());
}

ui::TableViewCell *KXMyTaskList::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<KXMyTaskListCell *>(tableView.dequeueReusableCell(kTaskListCellIdentifier, indexPath));
    QPointer<KXMyTaskList> self(this);
    // The task comes from the cell at the time of the tap, not from this capture, so a reused cell
    // reports the task it shows now. Both blocks are set again whenever a row is requested.
    cell->setDetailBlock([self](const std::shared_ptr<KXTaskCenterListData> &task) {
        if (self && task)
            self->showDetail(*task);
    });
    cell->setDoBlock([self](const std::shared_ptr<KXTaskCenterListData> &task) {
        if (self && task)
            self->jump(*task);
    });
    cell->setData(m_dataArray.at(std::size_t(indexPath.row)));
    return cell;
}

std::optional<double> KXMyTaskList::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // One measuring row for every task screen.
    static KXMyTaskListCell *prototype = new KXMyTaskListCell();
    // Only the name is filled in, since it is the one part of a row whose height varies. It has to
    // be set before the measuring call, because the prototype still holds the name of the row
    // measured last.
    prototype->makeData(m_dataArray.at(std::size_t(indexPath.row)));
    return prototype->calculateBasicInfoCell();
}

void KXMyTaskList::showDetail(const KXTaskCenterListData &task)
{
    // Stays null when no alias matches, which is told apart below from a match without an event.
    const taskListDetailEvent *known = nullptr;
    for (const taskListDetailEvent &entry : kTaskListDetailEvents) {
        if (task.alias == QLatin1String(entry.alias)) {
            known = &entry;
            break;
        }
    }
    if (known && known->event) {
        if (known->endsTimed)
            analytics::AnalyticsClient::shared().endEvent(QString::fromLatin1(known->event));
        else
            taskListRecordEvent(QString::fromLatin1(known->event));
    } else if (!known) {
        // Only an unknown alias gets here, and only a subclass that also derives from
        // KXMyTaskIllustrating receives it. The alert with the task's content follows in every
        // case.
        if (auto *illustrating = dynamic_cast<KXMyTaskIllustrating *>(this))
            illustrating->showTaskIllustrateWithIdentifier(task.alias);
    }
    KXAlertView *alert = KXAlertView::alertTitle(QString(), task.content);
    alert->addButton(kTaskListAlertButton, {});
    alert->show();
}

void KXMyTaskList::jump(const KXTaskCenterListData &task)
{
    // The order of the tests matters: exact page names come first, then any text containing
    // "http", then the subclass's own answer, and last the toast. A subclass is therefore not
    // asked about the texts handled before it.
    const QString &j = task.btn_jump_text;
    // May be null, hence the test before the direct push below; the event is recorded even if
    // nothing is pushed.
    ui::NavigationController *navigation = navigationController();
    if (j == QLatin1String("page_invite_friend")) {
        taskListRecordEvent(QStringLiteral("missionWay_invite"));
        if (navigation)
            navigation->pushViewController(new KXInviteFriendVC(), true);
    } else if (j == QLatin1String("page_bind_mobile")) {
        taskListRecordEvent(QStringLiteral("missionWay_binding"));
        // Presented in a navigation controller of its own, not pushed, so this case does not need
        // the screen's navigation.
        presentViewController(new BZInteractiveNavigationController(new KXForgetPassPhone(KXPhoneVerifyTypeBindPhone)),
                              true);
    } else if (j == QLatin1String("page_personal_profile")) {
        taskListRecordEvent(QStringLiteral("missionWay_complete"));
        pushNamed(QStringLiteral("KXPersonTableVC"));
    } else if (j == QLatin1String("page_user_bet")) {
        pushNamed(QStringLiteral("CompeteGussVC"));
    } else if (j == QLatin1String("page_square")) {
        taskListRecordEvent(QStringLiteral("missionWay_publish_dynamic"));
        pushNamed(QStringLiteral("NewDynamicRootVC"));
    } else if (j.contains(QLatin1String("http"))) {
        // A text such as "page_http" passes the test above but has no web scheme, so the address
        // is empty and WebVC gets no "url" property.
        const QUrl address = taskListWebAddress(j);
        QVariantMap properties;
        if (!address.isEmpty())
            properties.insert(QStringLiteral("url"), address);
        KXNamedScreen::push(navigation, QStringLiteral("WebVC"), properties);
    } else if (auto *jumping = dynamic_cast<KXMyTaskJumping *>(this)) {
        jumping->jumpToCorrespondingViewControllerWithIdentifier(j);
    } else {
        ui::Toast::showInfo(LostText);
    }
}

void KXMyTaskList::pushNamed(const QString &className)
{
    // Going by class name spares this screen the headers of the screens it leads to.
    KXNamedScreen::push(navigationController(), className);
}
