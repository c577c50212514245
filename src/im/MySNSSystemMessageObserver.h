#pragma once

#include "im/MyFriendSystemNotificationModel.h"

#include "foundation/NotificationCenter.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace ui {
class AlertView;
}

// Shows every friend application that reaches the chat store as an alert
// "好友申请" and sends the user's answer: "拒绝" refuses, "同意" agrees,
// "忽略" sends nothing. Lives as long as the new-message listener.
class MySNSSystemMessageObserver : public QObject {
    Q_OBJECT

public:
    MySNSSystemMessageObserver();
    ~MySNSSystemMessageObserver() override;

    void notifyFriendApplyChange();
    void alertViewClickedButtonAtIndex(ui::AlertView &alert, int buttonIndex);
    void handleFriendApply(ui::AlertView &alert, int buttonIndex);

    // The applicant of each open alert, under the alert's key.
    const QHash<QString, MyFriendApplyEntry> &friendApplyList() const { return m_friendApplyList; }

private:
    static QString keyOf(const ui::AlertView &alert);

    fnd::NotificationCenter::Token m_friendApplyListChangeObserver{};
    bool m_observing = false;
    QHash<QString, MyFriendApplyEntry> m_friendApplyList;
};
