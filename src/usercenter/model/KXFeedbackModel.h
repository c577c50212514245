#pragma once

#include "network/KBaseContent.h"

#include <QList>

#include <memory>

// One node of the feedback question tree of "feedback.getquestionlist".
class KXFeedbackModel : public KBaseContent {
public:
    QString ID;
    QString name;
    QString parent_id;
    QString prompt;
    QString script_name;
    // The server's key is "script_url"; see parse.
    QString scrpit_url;

    KX_RECORD_KEEPING_EXTRINFO(KXFeedbackModel, KBaseContent, ID, name, parent_id, prompt, script_name, scrpit_url)

    void parse(const QVariant &source) override;

    // The nodes of a reply's list, in its order.
    static QList<std::shared_ptr<KXFeedbackModel>> listFromData(const QVariant &data);
};
