#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableView.h"

#include <QPointer>

#include <memory>
#include <vector>

class KXLiveFocesData;

namespace ui {
class Switch;
}

// "开播提醒": one row a followed room, the reminded ones first, each with the
// switch of its start-of-live reminder. A flip goes to the server at once;
// its answer moves the room to the head of the reminded rooms (on) or just
// after them (off), a failure turns the switch back. Built from the records
// it is given (the very objects of the followed-rooms screen); it never asks
// for the list.
class MyLiveRemindViewController : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
    Q_OBJECT

public:
    using Rooms = std::vector<std::shared_ptr<KXLiveFocesData>>;

    explicit MyLiveRemindViewController(const Rooms &rooms);
    ~MyLiveRemindViewController() override;

    // Moves the room (id compared as text) by its new status and answers the
    // rows; a room not found in the array it should leave changes nothing.
    const Rooms &changeRemindStatuByRoomid(const QString &roomId, const QString &status);

    const Rooms &rows() const { return m_foucsLiveRoomsArr; }
    const Rooms &remindedRooms() const { return m_isRemindsArr; }
    const Rooms &notRemindedRooms() const { return m_notRemindsArr; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::View *noNetPromatView() const { return m_noNetPromatView; }

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString CellIdentifier = QStringLiteral("liveRemindCell");

protected:
    void viewDidLoad() override;

private:
    void sortAnthorsByIsFoucs(const Rooms &rooms);
    void configUI();
    void didChangeNotificationWithCell(ui::Switch *sw, const std::shared_ptr<KXLiveFocesData> &room);

    QPointer<ui::TableView> m_tableView;
    QPointer<ui::View> m_noNetPromatView;
    Rooms m_isRemindsArr;
    Rooms m_notRemindsArr;
    Rooms m_foucsLiveRoomsArr;
};
