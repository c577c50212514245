#pragma once

#include "network/KBaseContent.h"

// One wallpaper of the wallpaper grid; its id is the next page's cursor.
class WallPaperData : public KBaseContent {
public:
    QString update_time, id, name, resource_path, special_id;

    KX_RECORD(WallPaperData, KBaseContent, update_time, id, name, resource_path, special_id)
};
