#pragma once

#include "network/KBaseContent.h"

// One live room as the room list, the live room and the anchor page show it.
// live_status "1" is broadcasting, anything else offline; topic_id names the
// room's comment topic; hls_url is the stream the player opens. The fields
// marked carried travel with the room but nothing reads them.
class TNBLiveRoomData : public KBaseContent {
public:
    QString room_id;
    QString live_url; // carried
    QString anchor;
    QString honor_history;
    QString room_cover;
    QString mobile_watch_count; // carried
    QString mobile_subscribe;   // carried
    QString live_status;
    QString self_watch_count; // carried
    QString source_anchor_head_cover;
    QString topic_id;
    QString title;
    QString source_room_id; // carried
    QString star_anchor;    // carried
    QString self_subscribe; // carried
    QString anchor_description;
    QString hls_url;
    QString anchor_head_cover; // carried
    QString platform_watch_count;

    bool isLive() const { return live_status == QLatin1String("1"); }

    KX_RECORD_KEEPING_EXTRINFO(TNBLiveRoomData, KBaseContent, room_id, live_url, anchor, honor_history, room_cover,
                               mobile_watch_count, mobile_subscribe, live_status, self_watch_count,
                               source_anchor_head_cover, topic_id, title, source_room_id, star_anchor,
                               self_subscribe, anchor_description, hls_url, anchor_head_cover,
                               platform_watch_count)
};
