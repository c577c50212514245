#pragma once

#include "core/BaseViewController.h"

#include <QString>

namespace livetest {

// What the lists hand the live room (that screen is not part of these
// tests): the room id, by the name "KXLiveDetailVC".
class LiveRoomStandIn : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString roomID READ roomID WRITE setRoomID)

public:
    LiveRoomStandIn();
    ~LiveRoomStandIn() override;

    QString roomID() const { return m_roomID; }
    void setRoomID(const QString &roomID) { m_roomID = roomID; }

    // Registers the stand-in under the live room's name; harmless to repeat.
    static bool registerAsLiveRoom();

private:
    QString m_roomID;
};

} // namespace livetest
