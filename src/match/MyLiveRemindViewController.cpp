/*
 * Shows the followed rooms in one table section and moves a row when its reminder is switched. Two
 * arrays hold the reminded and the other rooms, and a third, their concatenation, feeds the table.
 * A flip travels from the cell's block to didChangeNotificationWithCell and on to the server; a
 * successful answer reaches changeRemindStatuByRoomid, which updates the arrays and then the
 * table, while a failure touches only the switch. Row numbers are worked out from the array sizes,
 * so the three arrays have to change together.
 */
#include "match/MyLiveRemindViewController.h"

#include "match/KXLiveFocesData.h"
#include "match/KXRequestManager+LiveUserRoot.h"
#include "match/MyLiveRemindCell.h"
#include "match/TNBKXGameCommon.h"

#include "core/kxconfig.h"
#include "core/KXAppEngine.h"

#include "foundation/Log.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controls/Switch.h"


#include <algorithm>

namespace {

const QString kRemindOfflinePicture = QStringLiteral("没有关注的主播");
const QString kRemindOfflineText = QStringLiteral("网络已断开，请连接后重试");
const QString kRemindLineKey = QStringLiteral("L2");
const QString kRemindOn = QStringLiteral("1");
const QString kRemindOff = QStringLiteral("0");
constexpr double kRemindNavigationLess = 64;
constexpr double kRemindFooterHeight = 20;

using Rooms = MyLiveRemindViewController::Rooms;

// The index of the first room with the id, or -1.
int indexOfRoom(const Rooms &rooms, const QString &roomId)
{
    // Null entries are passed over, so room_id is not read through an empty pointer.
    const auto found = std::find_if(rooms.begin(), rooms.end(),
                                    [&](const auto &room) { return room && room->room_id == roomId; });
    return found == rooms.end() ? -1 : int(found - rooms.begin());
}

void removeRoom(Rooms &rooms, const std::shared_ptr<KXLiveFocesData> &room)
{
    // The room must be in the list: std::find answers end() otherwise, and erasing end() is
    // undefined. The comparison is by object, not by id.
    rooms.erase(std::find(rooms.begin(), rooms.end(), room));
}

} // namespace

MyLiveRemindViewController::MyLiveRemindViewController(const Rooms &rooms)
{
    sortAnthorsByIsFoucs(rooms);
}

MyLiveRemindViewController::~MyLiveRemindViewController()
{
    // Detaches the table so that it cannot call back into a controller being destroyed. The
    // pointer is null if the page was loaded offline.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void MyLiveRemindViewController::sortAnthorsByIsFoucs(const Rooms &rooms)
{
    m_isRemindsArr.clear();
    m_notRemindsArr.clear();
    for (const auto &room : rooms) {
        if (!room)
            continue;
        (room->isReminded() ? m_isRemindsArr : m_notRemindsArr).push_back(room);
    }
    // Within each group the rooms keep the order they were given in. Reminded rooms first, then
    // the others, is the invariant the row arithmetic in changeRemindStatuByRoomid relies on.
    m_foucsLiveRoomsArr = m_isRemindsArr;
    m_foucsLiveRoomsArr.insert(m_foucsLiveRoomsArr.end(), m_notRemindsArr.begin(), m_notRemindsArr.end());
}

void MyLiveRemindViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    configUI();
}

void MyLiveRemindViewController::configUI()
{
    // Reachability is read once, when the view loads. Offline no table is built and m_tableView
    // stays null, which the destructor and changeRemindStatuByRoomid both allow for.
    if (!fnd::Reachability::shared().isReachable()) {
        m_noNetPromatView =
            TNBKXGameCommon::creatNoDataPromatViewWithPromatImage(kRemindOfflinePicture, kRemindOfflineText);
        view()->addSubview(m_noNetPromatView);
        return;
    }
    const ui::Rect screen = ui::Screen::bounds();
    m_tableView = new ui::TableView(ui::Rect(0, 0, screen.width(), screen.height() - kRemindNavigationLess),
                                    ui::TableViewStyle::Plain);
    auto *footer = new ui::View(ui::Rect(0, 0, screen.width(), kRemindFooterHeight));
    footer->setBackgroundColor(Qt::transparent);
    m_tableView->setTableFooterView(footer);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorInset(ui::EdgeInsets());
    m_tableView->setSeparatorColor(KXAppEngine::colorForColorKey(kRemindLineKey));
    if (m_foucsLiveRoomsArr.empty())
        m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Replaces the screen-based frame from the construction above; with the flexible mask the
    // table then follows the size of the view.
    m_tableView->setFrame(view()->bounds());
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(m_tableView);
}

int MyLiveRemindViewController::numberOfRows(ui::TableView &, int)
{
    return int(m_foucsLiveRoomsArr.size());
}

std::optional<double> MyLiveRemindViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return MyLiveRemindCell::cellHeight({});
}

ui::TableViewCell *MyLiveRemindViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<MyLiveRemindCell *>(tableView.dequeueReusableCell(CellIdentifier));
    if (!cell)
        cell = new MyLiveRemindCell(ui::TableViewCellStyle::Default, CellIdentifier);
    if (indexPath.row >= 0 && size_t(indexPath.row) < m_foucsLiveRoomsArr.size())
        cell->setData(m_foucsLiveRoomsArr[size_t(indexPath.row)]);
    // The block is kept by the cell, so it holds a weak pointer and does nothing once the
    // controller is gone.
    const QPointer<MyLiveRemindViewController> self(this);
    cell->setChangeSwitchBlock([self](ui::Switch *sw, const std::shared_ptr<KXLiveFocesData> &room) {
        if (self)
            self->didChangeNotificationWithCell(sw, room);
    });
    return cell;
}

void MyLiveRemindViewController::didChangeNotificationWithCell(ui::Switch *sw,
                                                                const std::shared_ptr<KXLiveFocesData> &room)
{
    if (!room)
        return;
    // Read once and captured for both answers, because by the time they arrive the switch may have
    // been flipped again or belong to another room.
    const bool on = sw->isOn();
    const QString status = on ? kRemindOn : kRemindOff;
    const QString roomId = room->room_id;
    const QPointer<MyLiveRemindViewController> self(this);
    const QPointer<ui::Switch> flipped(sw);
    KXRequestManagerLiveUserRoot::enableRoomRemindWithRoomId(
        roomId, status,
        [self, roomId, status](const KXResponse &, int) {
            if (self)
                self->changeRemindStatuByRoomid(roomId, status);
        },
        [flipped, room, on](const fnd::Error &, int) {
            fnd::log::error(QStringLiteral("修改关注 失败"));
            // A reused cell's switch may show another room by now.
            if (flipped && flipped->parameter().has_value()) {
                // The record is compared by object, and the switch goes back only if it still
                // shows this room. The arrays were not touched yet, so a failure has nothing else
                // to undo.
                const auto *shown = std::any_cast<std::shared_ptr<KXLiveFocesData>>(&flipped->parameter());
                if (shown && *shown == room)
                    flipped->setOn(!on, true);
            }
        });
}

const Rooms &MyLiveRemindViewController::changeRemindStatuByRoomid(const QString &roomId, const QString &status)
{
    const bool turnOn = status == kRemindOn;
    Rooms &from = turnOn ? m_notRemindsArr : m_isRemindsArr;
    // Only the array the room should leave is searched, so a repeated status has no effect: a room
    // already reminded is not in m_notRemindsArr.
    const int i = indexOfRoom(from, roomId);
    if (i < 0)
        return m_foucsLiveRoomsArr;
    const std::shared_ptr<KXLiveFocesData> room = from[size_t(i)];
    // Must be counted before the erasure below, since both row numbers are derived from the old
    // size.
    const int remindedBefore = int(m_isRemindsArr.size());
    room->is_remind = status;
    removeRoom(m_foucsLiveRoomsArr, room);
    from.erase(from.begin() + i);

    int deleted = 0;
    int inserted = 0;
    ui::TableViewRowAnimation deleteAnimation = ui::TableViewRowAnimation::Left;
    ui::TableViewRowAnimation insertAnimation = ui::TableViewRowAnimation::Right;
    if (turnOn) {
        // The index in the second group is shifted by the size of the first. With reminded A, B
        // and others C, D, turning on D gives 2 + 1 = 3 as the old row and 0 as the new one: D, A,
        // B, C.
        deleted = remindedBefore + i;
        m_isRemindsArr.insert(m_isRemindsArr.begin(), room);
        m_foucsLiveRoomsArr.insert(m_foucsLiveRoomsArr.begin(), room);
        inserted = 0;
    } else {
        deleted = i;
        // The room becomes the first of the others, counted after its own removal. With A, B
        // reminded and C, D not, turning off A deletes row 0 and inserts at 2 - 1 = 1: B, A, C, D.
        // Turning off B deletes and inserts at 1, so it does not move.
        inserted = remindedBefore - 1;
        m_foucsLiveRoomsArr.insert(m_foucsLiveRoomsArr.begin() + inserted, room);
        m_notRemindsArr.insert(m_notRemindsArr.begin(), room);
        if (i == remindedBefore - 1) {
            // The last reminded room keeps its place.
            deleteAnimation = insertAnimation = ui::TableViewRowAnimation::None;
        }
    }
    if (m_tableView) {
        // The arrays are final by now, so numberOfRows already answers for the new state. The
        // deleted row counts in the old list, the inserted one in the new list, and the total
        // stays the same.
        m_tableView->beginUpdates();
        m_tableView->deleteRows({ui::IndexPath::forRow(deleted, 0)}, deleteAnimation);
        m_tableView->insertRows({ui::IndexPath::forRow(inserted, 0)}, insertAnimation);
        m_tableView->endUpdates();
    }
    return m_foucsLiveRoomsArr;
}
