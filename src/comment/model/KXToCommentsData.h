#pragma once

#include "network/KBaseContent.h"

// The comment a comment answers, as the server quotes it inside the answer.
class KXToCommentsData : public KBaseContent {
public:
    QString to_comment_id;
    QString to_user_id; // its author
    QString content;
    QString to_comment_liked;
    QString nickname; // its author's

    KX_RECORD(KXToCommentsData, KBaseContent, to_comment_id, to_user_id, content, to_comment_liked, nickname)
};
