#pragma once

#include "network/KBaseContent.h"

// The signed-in user's relation to one room: a followed-room entry, or the
// follow state of the room being watched. is_focus and is_remind are "1"
// when on; anything else is off.
class KXLiveFocesData : public KBaseContent {
public:
    QString room_id;
    QString mobile_watch_count; // carried
    QString anchor_head_id;     // carried
    QString live_status;
    QString room_cover;
    QString anchor_name;
    QString room_name;
    QString user_id; // carried
    QString is_remind;
    QString anchor_head_cover;
    QString is_focus;
    QString platform_watch_count;

    bool isFocused() const { return is_focus == QLatin1String("1"); }
    bool isReminded() const { return is_remind == QLatin1String("1"); }

    KX_RECORD_KEEPING_EXTRINFO(KXLiveFocesData, KBaseContent, room_id, mobile_watch_count, anchor_head_id,
                               live_status, room_cover, anchor_name, room_name, user_id, is_remind,
                               anchor_head_cover, is_focus, platform_watch_count)
};
