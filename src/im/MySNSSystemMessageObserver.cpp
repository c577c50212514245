/*
 * Turns the friend applications waiting in GlobalData into alerts and sends the user's answers
 * through MyCommOperation. A FriendApplyListChange notification starts notifyFriendApplyChange,
 * which opens one alert per applicant and keeps the entry under that alert's key. A button click
 * comes back with the alert, whose key leads to the applicant to answer. The waiting list is
 * emptied after each pass, so the next notification does not show the same entries again.
 */
#include "im/MySNSSystemMessageObserver.h"

#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/MyCommOperation.h"

#include "im/Manager.h"

#include "im/ImAlerts.h"

#include <QPointer>

namespace {

const QString kApplyTitle = QStringLiteral("好友申请");
const QString kApplyMessage = QStringLiteral("用户%1申请添加好友:\n添加理由:%2");
const QString kRefuse = QStringLiteral("拒绝");
const QString kAgree = QStringLiteral("同意");
const QString kIgnore = QStringLiteral("忽略");
constexpr int kRefuseIndex = 0;
constexpr int kAgreeIndex = 1;
constexpr int kApplyCapacity = 5;

} // namespace

MySNSSystemMessageObserver::MySNSSystemMessageObserver()
{
    m_friendApplyList.reserve(kApplyCapacity);
    // The callback tests this weak pointer, so a notification that arrives after the observer is
    // destroyed does nothing.
    QPointer<MySNSSystemMessageObserver> weak(this);
    m_friendApplyListChangeObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        imnotify::FriendApplyListChange, {}, nullptr, [weak](const fnd::Notification &) {
            if (weak)
                weak->notifyFriendApplyChange();
        });
    m_observing = true;
}

MySNSSystemMessageObserver::~MySNSSystemMessageObserver()
{
    if (m_observing)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_friendApplyListChangeObserver);
    m_observing = false;
}

QString MySNSSystemMessageObserver::keyOf(const ui::AlertView &alert)
{
    // The alert's address in decimal: unique only among alerts that exist at the same time, so an
    // entry must leave the map before its key can be reused.
    return QString::number(quintptr(&alert));
}

void MySNSSystemMessageObserver::notifyFriendApplyChange()
{
    QList<std::shared_ptr<MyModel>> &waiting = GlobalData::shareInstance().friendApplyList();
    for (const std::shared_ptr<MyModel> &record : waiting) {
        const auto *notice = dynamic_cast<const MyFriendSystemNotificationModel *>(record.get());
        if (!notice)
            continue;
        for (const MyFriendApplyEntry &entry : notice->users) {
            auto *alert = new ui::AlertView(kApplyTitle, kApplyMessage.arg(entry.identifier, entry.wording), kRefuse,
                                            {kAgree, kIgnore});
            alert->setClicked(this, [this](ui::AlertView &shown, int index) { alertViewClickedButtonAtIndex(shown, index); });
            const QString key = keyOf(*alert);
            // Stored before the alert is shown, so that a click can already find its applicant;
            // when the alert is not shown, the entry is taken back out.
            m_friendApplyList.insert(key, entry);
            if (!imalerts::showOrDrop(alert))
                m_friendApplyList.remove(key);
        }
    }
    waiting.clear();
}

void MySNSSystemMessageObserver::alertViewClickedButtonAtIndex(ui::AlertView &alert, int buttonIndex)
{
    if (alert.title() == kApplyTitle)
        handleFriendApply(alert, buttonIndex);
}

void MySNSSystemMessageObserver::handleFriendApply(ui::AlertView &alert, int buttonIndex)
{
    // Taken out before the index is checked, so an ignored application also leaves the map. Index
    // 0 refuses, 1 agrees, and any other ends here without a response.
    const MyFriendApplyEntry entry = m_friendApplyList.take(keyOf(alert));
    if (buttonIndex != kRefuseIndex && buttonIndex != kAgreeIndex)
        return;
    const int type = buttonIndex == kAgreeIndex ? im::Manager::Agree : im::Manager::Refuse;
    MyCommOperation::shareInstance().doResponse({MyFriendResponse{entry.identifier, type}}, {}, {});
}
