#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace net {
class HTTPRequestOperation;
}

// The feedback actions on the first request stack, to the game server.
// Each posts a plain form whose action parameters travel nested under
// params; all but the question list also send deviceId (the user default
// "device_id", "" when missing or not text) at the top level. A value that
// is no text goes out as "". Success gets the reply's data on the main
// thread; failure gets (the reply's code, "请求失败，请稍后重试") for a
// refused request, never the server's own message, or the transport
// error's code with "服务器繁忙，请稍后再试" or "网络已断开，请连接后重试".
// Each answers the request operation (null when none could be built; the
// failure block has run then).
namespace KXHTTPManagerFeedback {

using DataSuccess = std::function<void(const QVariant &data)>;
using ListSuccess = std::function<void(const QVariant &data, int listSize)>;
using Failure = std::function<void(int code, const QString &message)>;

// "feedback.getquestionlist" with parent_id ("0": the top of the tree).
net::HTTPRequestOperation *Feedback_listWithParent_id(const QString &parentId, DataSuccess success,
                                                      Failure failure);
// "feedback.adduserfeedback": a new ticket, with the device's model
// (equipment), network state (network) and the application's version
// (version_name) beside the caller's values.
net::HTTPRequestOperation *Feedback_submitUserFeedbackWithAttachment_id(const QString &attachmentId,
                                                                        const QString &content, const QString &fqId,
                                                                        const QString &fqParentId, const QString &qq,
                                                                        const QString &scriptLog,
                                                                        DataSuccess success, Failure failure);
// "feedback.getuserfeedbacklist" from last_id ("0" the first page); the list
// size is the reply's list_size, 0 when missing.
net::HTTPRequestOperation *Feedback_getMyFeedbackWithLastID(const QString &lastId, ListSuccess success,
                                                            Failure failure);
// "feedback.getuserfeedbackpost": the posts of a ticket below last_id.
net::HTTPRequestOperation *Feedback_getuserfeedbackWithFeedbackID(const QString &feedbackId, const QString &lastId,
                                                                  DataSuccess success, Failure failure);
// "feedback.adduserfeedbackpost": attachment_id and content only when given
// (not null), feedback_id always.
net::HTTPRequestOperation *Feedback_addUserFeedbackWithAttachmentID(const QString &attachmentId,
                                                                    const QString &content,
                                                                    const QString &feedbackId, DataSuccess success,
                                                                    Failure failure);

// The network state the submission reports: "ReachableViaWiFi",
// "ReachableViaWWAN", else "NotReachable".
QString networkText();

} // namespace KXHTTPManagerFeedback
