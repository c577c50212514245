#pragma once

#include "comment/model/KXToCommentsData.h"

#include "network/KBaseContent.h"

#include <memory>

// One comment as the comment pages describe it.
class KXCommentsData : public KBaseContent {
public:
    QString id;
    QString user_id; // the author
    QString content;
    QString created;
    QString good;
    QString user_avatar;
    QString nickname;
    QString liked;
    QString team_name;
    QString time;
    // Never null after parsing: a comment without a "to" object (or with
    // something else there) carries one with every field unset, so readers
    // test its fields rather than the pointer.
    std::shared_ptr<KXToCommentsData> to;

    KX_RECORD(KXCommentsData, KBaseContent, id, user_id, content, created, good, user_avatar, nickname, liked,
              team_name, time, to)
};
