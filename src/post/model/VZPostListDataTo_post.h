#pragma once

#include "network/KBaseContent.h"

// The post a reply of the user's reply list belongs to. `status` "1": the
// post is still visible.
class VZPostListDataTo_post : public KBaseContent {
public:
    QString comment_count, last_auditor, user_name, status, title, image_count, user_id, create_time, hot_point,
        parent_id, good_count, publish_time, self_good, id, has_video, bad_count, share_count, topic_id, operator_id,
        is_editor, to_post_id, to_user_id, fav_count, update_time, editor_content, content, floor;

    KX_RECORD(VZPostListDataTo_post, KBaseContent, comment_count, last_auditor, user_name, status, title,
              image_count, user_id, create_time, hot_point, parent_id, good_count, publish_time, self_good, id,
              has_video, bad_count, share_count, topic_id, operator_id, is_editor, to_post_id, to_user_id, fav_count,
              update_time, editor_content, content, floor)
};
