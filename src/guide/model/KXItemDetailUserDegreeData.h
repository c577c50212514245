#pragma once

#include "network/KBaseContent.h"

// The reaction counts of one item and the current user's own reactions
// ("1" or "0"). Every field reads as a number: what the reply leaves empty
// is "0".
class KXItemDetailUserDegreeData : public KBaseContent {
public:
    QString bad, close_comment, comment, good, id, user_bad, user_fav, user_good;

    void parse(const QVariant &source) override;
    // Each of this class's own fields that is empty (KXCommons::judgeNil)
    // becomes "0".
    void setValuesToZero();

    KX_RECORD(KXItemDetailUserDegreeData, KBaseContent, bad, close_comment, comment, good, id, user_bad, user_fav,
              user_good)
};
