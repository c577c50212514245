/*
 * Pushes the room screen by its registered name, so a caller needs neither its class nor its
 * header.
 */
#include "match/LiveRoomRoute.h"

#include "core/KXNamedScreen.h"

#include "ui/controllers/ViewController.h"

namespace LiveRoomRoute {

bool open(ui::ViewController *from, const QString &roomId)
{
    if (!from)
        return false;
    return KXNamedScreen::push(from->navigationController(), ScreenName, {{RoomIdProperty, roomId}}, true);
}

} // namespace LiveRoomRoute
