#pragma once

#include "network/KBaseContent.h"

// One feedback ticket the user submitted, as "feedback.getuserfeedbacklist"
// lists it; the list pages by the last ticket's ID.
class MyFeedbackModel : public KBaseContent {
public:
    QString ID; // the server's "id"
    QString fq_id;
    QString fq_name;
    QString fq_parent_id;
    QString fq_parent_name;
    QString pic_path;
    QString content;
    QString status;
    QString create_time;

    KX_RECORD_KEEPING_EXTRINFO(MyFeedbackModel, KBaseContent, ID, fq_id, fq_name, fq_parent_id, fq_parent_name, pic_path,
                               content, status, create_time)

    void parse(const QVariant &source) override;
};
