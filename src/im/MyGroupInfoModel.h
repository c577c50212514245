#pragma once

#include "im/MyModel.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>

class MyMemberModel;

// One group of the signed-in chat account, kept in the chat store under its id.
class MyGroupInfoModel : public MyModel {
public:
    // Absent until the first member answer; then the members in its order.
    std::shared_ptr<QList<std::shared_ptr<MyMemberModel>>> memberList;
    QString owner;
    QString groupId;
    QString groupTitle;
    QString groupType;
    QString introduction;
    QString notification;
    bool isBlocked = false;
    qint64 type = 2; // the conversation kind of a group
    quint32 createTime = 0;
    quint32 lastInfoTime = 0;
    quint32 lastMsgTime = 0;
    quint32 memberNum = 0;

    // Seconds since 1970 of the last member answer.
    double lastMemberListResp() const { return m_lastMemberListResp; }
    void setLastMemberListResp(double time) { m_lastMemberListResp = time; }

private:
    std::atomic<double> m_lastMemberListResp{0};
};
