#pragma once

#include "im/MyModel.h"

#include "im/Elem.h"

#include <QString>
#include <QtGlobal>

#include <memory>

// A group system element as the new-message listener keeps it.
class MyGroupSystemNotificationModel : public MyModel {
public:
    QString title; // "<applicant>申请加入<group>"
    QString group;
    QString user;
    QString msg;
    qint64 type = 0;
    std::shared_ptr<im::GroupSystemElem> notifElem;
};
