#pragma once

#include <QString>

namespace ui {
class ViewController;
}

// The live room is its own screen, opened by the name it registers with the
// room's id as its "roomID".
namespace LiveRoomRoute {

inline const QString ScreenName = QStringLiteral("KXLiveDetailVC");
inline const QString RoomIdProperty = QStringLiteral("roomID");

// Pushes the room over `from`, animated; false when nothing was opened.
bool open(ui::ViewController *from, const QString &roomId);

} // namespace LiveRoomRoute
