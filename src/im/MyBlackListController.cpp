/*
 * Shows the black list kept in the chat store and lets the user open an entry or take it off. The
 * table's call for data makes fetchBlackListNeedRequest ask FriendshipManager, whose answer comes
 * back as the ReqBlackListResp notification; blackListReply then fills the rows from the store.
 * After a removal the rows are normally rebuilt from the store alone, with no new request.
 */
#include "im/MyBlackListController.h"

#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/MyContactCell.h"
#include "im/MyFriendModelData.h"

#include "account/KXUser.h"
#include "core/kxl3.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

namespace {

const QString kBlackListProfileClass = QStringLiteral("UserDetailInfoVC");

// Initialising this constant registers the class as the program starts, so the screen can be
// created by name. The static inside registerByName keeps a second call from registering again.
[[maybe_unused]] const bool kBlackListRegistered = MyBlackListController::registerByName();

} // namespace

MyBlackListController::MyBlackListController() = default;

bool MyBlackListController::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<MyBlackListController, ui::ViewController>(
        QStringLiteral("MyBlackListController"));
    return registered;
}

MyBlackListController::~MyBlackListController()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(m_blackListRspObserver);
}

KXModelTableViewController *MyBlackListController::tableController()
{
    if (!m_tableController) {
        m_tableController = new KXModelTableViewController(this, KXCellClass::of<MyContactCell>());
        m_tableController->setDelegate(this);
    }
    return m_tableController;
}

void MyBlackListController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    KXModelTableViewController *list = tableController();
    list->view()->addSubview(getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoStranger, EmptyText, QString()));
    setPlaceHolderViewShown(false);
    list->headerBeginRefreshing(true);
}

void MyBlackListController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    auto &center = fnd::NotificationCenter::defaultCenter();
    // The screen can appear many times; without this the earlier observer would stay and handle
    // each reply again. The observer is kept while the screen is hidden and goes in the
    // destructor.
    center.removeObserver(m_blackListRspObserver);
    m_blackListRspObserver = center.addObserver(imnotify::ReqBlackListResp, {}, fnd::Dispatch::mainQueue(),
                                                [self = QPointer<MyBlackListController>(this)](const fnd::Notification &n) {
                                                    if (self)
                                                        self->blackListReply(n);
                                                });
}

QList<std::shared_ptr<MyFriendModelData>> MyBlackListController::storedEntries()
{
    return GlobalData::shareInstance().blackEntries();
}

void MyBlackListController::showStoredRows()
{
    std::vector<std::any> rows;
    for (const auto &entry : storedEntries())
        rows.emplace_back(entry);
    tableController()->setDataArray(std::move(rows));
}

void MyBlackListController::fetchBlackListNeedRequest(bool needRequest)
{
    // A lastBlackListResp() of 0 forces a request even when the caller asked for none. The rows
    // then wait for blackListReply.
    if (needRequest || GlobalData::shareInstance().lastBlackListResp() == 0) {
        FriendshipManager::sharedInstance().requestBlackList();
        return;
    }
    setPlaceHolderViewShown(storedEntries().isEmpty());
    showStoredRows();
    tableController()->reloadData();
}

void MyBlackListController::blackListReply(const fnd::Notification &notification)
{
    if (!fnd::Reachability::shared().isReachable())
        ui::Toast::showError(OfflineText);
    const bool available = notification.userInfo.value(imnotify::RequestBlackListKey).toBool();
    const bool empty = storedEntries().isEmpty();
    // Three outcomes: a good reply shows the store or, when that is empty, the placeholder; a
    // failed one with, say, 3 stored entries still shows those 3; a failed one with nothing stored
    // offers a button that asks again.
    if (available) {
        setPlaceHolderViewShown(empty);
        showStoredRows();
    } else if (!empty) {
        showStoredRows();
    } else {
        kxl3::addNoDataButtonWithSEL(this, [self = QPointer<MyBlackListController>(this)] {
            if (self)
                self->fetchBlackListNeedRequest(true);
        });
    }
    tableController()->reloadData();
}

void MyBlackListController::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &, unsigned,
                                                               bool)
{
    fetchBlackListNeedRequest(true);
}

void MyBlackListController::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                           ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    auto *contact = dynamic_cast<MyContactCell *>(cell);
    if (!contact)
        return;
    contact->setDelegate(this);
    contact->setIsBlackList(true);
    contact->setIndexPath(indexPath);
}

void MyBlackListController::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &,
                                                                   const ui::IndexPath &indexPath, ui::TableViewCell *,
                                                                   const std::any &)
{
    const QList<std::shared_ptr<MyFriendModelData>> entries = storedEntries();
    // The store is read afresh and may have changed since the rows were drawn: with 3 entries
    // left, a tap on row 3 is past the last index, 2, and does nothing.
    if (indexPath.row < 0 || indexPath.row >= entries.size())
        return;
    std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kBlackListProfileClass);
    auto user = std::make_shared<KXUser>();
    user->user_id = entries.at(indexPath.row)->id;
    // The profile class is known only by name, so setUser is called through Qt's meta-object; when
    // no invokable method matches this name and argument type, nothing is pushed. `profile` is
    // tested first because get() could be null.
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    // release() gives up ownership only when there is a navigation controller to push on;
    // otherwise the unique_ptr deletes the profile.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(profile.release(), true);
}

void MyBlackListController::myContactCellOperation(const std::any &record, const ui::IndexPath &)
{
    const auto *entry = std::any_cast<std::shared_ptr<MyFriendModelData>>(&record);
    if (!entry || !*entry)
        return;
    // The reply may come after the screen is gone, so the callback holds a guarded pointer. A
    // failed removal has no handler and leaves the rows as they are.
    const QPointer<MyBlackListController> self(this);
    FriendshipManager::sharedInstance().deleteBlackListWithUserId(
        (*entry)->id,
        [self](const KXResponse &, int) {
            if (self)
                self->fetchBlackListNeedRequest(false);
        },
        {});
}
