#pragma once

#include "network/KBaseContent.h"

#include <optional>

// One ringtone: its name (also its file's name), the MP3's address and its
// spoken lines, with what the list keeps of it locally: whether it plays and
// the handle of its running download.
class RingListData : public KBaseContent {
public:
    QString update_time, id, name, resource_path, special_id, resource_thumb;
    // The lines under "description"; none when missing, empty, one blank or
    // not text.
    std::optional<QString> desc;
    bool isPlaying = false;
    int handle = -1;

    void parse(const QVariant &source) override;

    KX_RECORD(RingListData, KBaseContent, update_time, id, name, resource_path, special_id, resource_thumb)
};
