/*
 * Loads a user's fans or follows into a table and lets the signed-in user follow a fan back. The
 * list type steers nearly everything: title, empty text, which request is sent and whether rows
 * offer the follow button, so it has to be set before viewDidLoad. One page request runs at a
 * time, marked by a handle other than -1, and pageArrived or pageFailed frees it. Rows share their
 * user objects with the list, so a successful follow changes the state on that object and then
 * redraws the row showing it.
 */
#include "usercenter/VZFansListVC.h"
#include "usercenter/ListPageRows.h"

#include "usercenter/FansTableViewCell.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXPersonUserList.h"
#include "account/KXUser.h"
#include "im/FriendshipManager.h"
#include "widgets/KXAlertView.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXModelTableViewController.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Error.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"

namespace {

const QString kFansListMyFansTitle = QStringLiteral("我的粉丝");
const QString kFansListMyAttentionsTitle = QStringLiteral("我的关注");
const QString kFansListOtherFansTitle = QStringLiteral("%1的粉丝");
const QString kFansListOtherAttentionsTitle = QStringLiteral("%1的关注");
const QString kFansListFansEvent = QStringLiteral("userCenter_fans");
const QString kFansListAttentionsEvent = QStringLiteral("userCenter_attention");
const QString kFansListMoreTextKey = QStringLiteral("T2");
// Compared with a user's state to skip a needless follow, and written there once a follow
// succeeds.
const QString kFansListFollowing = QStringLiteral("1");

struct EmptyTexts {
    QString message;
    QString detail;
};

// The type is a plain int, so a number outside the enum is possible; it gives no texts, and
// addEmptyState then adds no view.
std::optional<EmptyTexts> emptyTextsFor(int type)
{
    switch (type) {
    case VZFansListVC::MyFans:
        return EmptyTexts{QStringLiteral("还没有人关注你哦"), QStringLiteral("多多参与话题互动，让大家认识你吧")};
    case VZFansListVC::MyAttentions:
        return EmptyTexts{QStringLiteral("你还没有关注的人"), QStringLiteral("多看看有趣的话题，发现好玩的人吧")};
    case VZFansListVC::OtherFans:
        return EmptyTexts{QStringLiteral("还没有人关注ta"), QString()};
    case VZFansListVC::OtherAttentions:
        return EmptyTexts{QStringLiteral("ta还没有关注的人"), QString()};
    default:
        return std::nullopt;
    }
}

// True for types 0 and 2. Any other number, even one outside the enum, leads to the follows
// request.
bool isFansList(int type)
{
    return type == VZFansListVC::MyFans || type == VZFansListVC::OtherFans;
}

} // namespace

// A null user is replaced by an empty one, and nothing reassigns m_data later, so the rest of the
// class reads it without a test.
VZFansListVC::VZFansListVC(std::shared_ptr<KXUser> personData)
    : m_data(personData ? std::move(personData) : std::make_shared<KXUser>())
{
}

VZFansListVC::~VZFansListVC()
{
    // The weak pointer is null if the table controller went first; otherwise the controller must
    // not keep this object as its delegate.
    if (m_fansTableView)
        m_fansTableView->setDelegate(nullptr);
}

// The sex matters only for another user's lists, where its word replaces %1. An unknown type gives
// an empty title.
QString VZFansListVC::titleFor(int type, const QString &sex)
{
    switch (type) {
    case MyFans:
        return kFansListMyFansTitle;
    case MyAttentions:
        return kFansListMyAttentionsTitle;
    case OtherFans:
        return kFansListOtherFansTitle.arg(KXCommons::getSexByValue(sex));
    case OtherAttentions:
        return kFansListOtherAttentionsTitle.arg(KXCommons::getSexByValue(sex));
    default:
        return QString();
    }
}

// Redraws rows because their follow button depends on the type. The title, empty text and loaded
// records stay as they are.
void VZFansListVC::setFansListType(int type)
{
    m_fansListType = type;
    if (m_fansTableView)
        m_fansTableView->reloadData();
}

void VZFansListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    resetTitle();
    m_fansTableView = new KXModelTableViewController(this, KXCellClass::of<FansTableViewCell>());
    // Set before the refresh at the end, whose page request comes in through this delegate.
    m_fansTableView->setDelegate(this);
    m_fansTableView->setMoreCellTextColor(KXAppEngine::colorForColorKey(kFansListMoreTextKey));
    m_fansTableView->tableView()->setBackgroundColor(Qt::transparent);
    // Uses the table controller without a null test, so it must stay below its creation.
    addEmptyState();
    m_fansTableView->headerBeginRefreshing(true);
}

// While the load begun by viewDidLoad is still running the handle is not -1, so appearing does not
// ask for the same page again.
void VZFansListVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Back from a profile the follows may have changed: start again at page 1.
    if (m_fansTableView && m_getDataHandl == -1)
        m_fansTableView->headerBeginRefreshing(true);
}

// Only the signed-in user's own two lists are counted as events.
void VZFansListVC::resetTitle()
{
    setTitle(titleFor(m_fansListType, m_data->sex));
    if (m_fansListType == MyFans)
        analytics::AnalyticsClient::shared().event(kFansListFansEvent);
    else if (m_fansListType == MyAttentions)
        analytics::AnalyticsClient::shared().event(kFansListAttentionsEvent);
}

void VZFansListVC::addEmptyState()
{
    const std::optional<EmptyTexts> texts = emptyTextsFor(m_fansListType);
    if (!texts)
        return;
    ui::View *empty = getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoFollow, texts->message, texts->detail);
    m_fansTableView->view()->addSubview(empty);
    setPlaceHolderViewShown(false);
}

void VZFansListVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &, unsigned page,
                                                      bool)
{
    // Tested before the progress toast is shown, so a dropped call leaves no toast without a
    // request to end it.
    if (m_getDataHandl != -1)
        return;
    ui::Toast::show();
    const QPointer<VZFansListVC> self(this);
    // The page number is captured because pageArrived needs it to choose between replacing and
    // appending.
    auto success = [self, page](const KXResponse &response, int) {
        if (!self)
            return;
        const ListPageRows rows = listPageRows<KXPersonUserList>(response);
        self->pageArrived(page, rows.rows, rows.listSize);
    };
    auto failure = [self](const fnd::Error &error, int) {
        if (self)
            self->pageFailed(error.localizedDescription());
    };
    const QString pageText = QString::number(page);
    // Both requests take the same arguments and callbacks, so the rest of the paging does not care
    // which list is shown.
    m_getDataHandl = isFansList(m_fansListType)
                         ? KXRequestManagerTemp::userGetUserFansWithPage(pageText, m_data->user_id, success, failure)
                         : KXRequestManagerTemp::userGetUserAttentionsWithPage(pageText, m_data->user_id, success,
                                                                              failure);
}

void VZFansListVC::pageArrived(unsigned page, const std::vector<std::any> &rows, const QString &listSize)
{
    m_getDataHandl = -1;
    ui::Toast::dismiss();
    // Page 1 starts the list over and later pages are appended: 20 rows and then 5 make 25, and a
    // refresh that brings 20 goes back to 20. The table is handed just the new rows, not the whole
    // collection.
    if (page <= 1 || !m_dataArray)
        m_dataArray = rows;
    else
        m_dataArray->insert(m_dataArray->end(), rows.begin(), rows.end());
    if (m_fansTableView)
        m_fansTableView->addDataArray(rows, listSize);
    // Judged by all rows loaded so far, so an empty second page does not bring up the empty view.
    setPlaceHolderViewShown(m_dataArray->empty());
}

void VZFansListVC::pageFailed(const QString &message)
{
    m_getDataHandl = -1;
    ui::Toast::showError(message);
    if (m_fansTableView)
        m_fansTableView->reloadData();
    // Rows from an earlier page, or even an empty first page, mean the list has loaded once, and
    // then the message alone is enough.
    if (m_dataArray)
        return;
    kxl3::addListReloadButton(this, m_fansTableView);
}

void VZFansListVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                  ui::TableViewCell *cell, const ui::IndexPath &)
{
    auto *row = dynamic_cast<FansTableViewCell *>(cell);
    if (!row)
        return;
    // Set to true or false for each row, so a cell used before does not keep an old setting.
    row->setNeedAttentionBTN(m_fansListType == MyFans);
    const QPointer<VZFansListVC> self(this);
    row->setBlock([self](FansTableViewCell *tapped, bool isAttention) {
        if (self)
            self->rowTapped(tapped, isAttention);
    });
}

// The flag tells the two taps apart: true asks to follow, false opens the profile. The null tests
// here are what follow relies on.
void VZFansListVC::rowTapped(FansTableViewCell *cell, bool isAttention)
{
    if (!cell || !cell->user())
        return;
    if (!isAttention) {
        openUser(cell->user());
        return;
    }
    follow(cell);
}

void VZFansListVC::follow(FansTableViewCell *cell)
{
    // Keeps the user itself, since the cell may show someone else by the time the reply arrives.
    const std::shared_ptr<KXUser> user = cell->user();
    // Checked before the state, so a blacklisted user brings up the alert even when already
    // followed.
    if (kxscan::leadingBool(user->is_black)) {
        KXAlertView *alert = KXAlertView::alertTitle(BlackListedAlert, QString());
        alert->addButton(AlertButton, {});
        alert->show();
        return;
    }
    if (user->state == kFansListFollowing)
        return;
    ui::Toast::show();
    const QPointer<VZFansListVC> self(this);
    // The success handler owns a reference to the user, so the state is updated even if the screen
    // has closed; only the redraw needs the screen.
    KXRequestManagerTemp::userSetUserAttentionWithTouserid(
        user->user_id,
        [self, user](const KXResponse &, int) {
            ui::Toast::showSuccess(FollowSucceeded);
            // Changed before the reload below, so the redrawn row can show the new state.
            user->state = kFansListFollowing;
            if (self && self->m_fansTableView) {
                ui::TableView *table = self->m_fansTableView->tableView();
                // The row of this user now, wherever the list has moved it.
                const auto &records = self->m_fansTableView->dataArray();
                for (size_t i = 0; i < records.size(); ++i) {
                    const auto *record = std::any_cast<std::shared_ptr<KXUser>>(&records[i]);
                    // Compares object identity, not user_id: only a row holding this very object
                    // is redrawn. A refresh that brought new objects leaves nothing to match.
                    if (record && *record == user)
                        table->reloadRows({ui::IndexPath::forRow(int(i), 0)}, ui::TableViewRowAnimation::Automatic);
                }
            }
            // Outside the screen test, so the friend list is requested again even after the screen
            // has gone.
            FriendshipManager::sharedInstance().requestFriendList();
        },
        [](const fnd::Error &, int) { ui::Toast::dismiss(); });
}

void VZFansListVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                          ui::TableViewCell *, const std::any &item)
{
    // An item of another type gives a null pointer and an empty user fails the second test; either
    // way the tap does nothing.
    if (const auto *user = std::any_cast<std::shared_ptr<KXUser>>(&item); user && *user)
        openUser(*user);
}

void VZFansListVC::openUser(const std::shared_ptr<KXUser> &user)
{
    ui::NavigationController *navigation = navigationController();
    // Tested before the profile is created, so no screen is made that nobody would own.
    if (!navigation)
        return;
    auto *profile = new UserDetailInfoVC();
    profile->setUser(user);
    navigation->pushViewController(profile, true);
}
