/*
 * Sends the feedback requests and reduces the network layer's callbacks to the simpler ones
 * callers pass in. Each function packs its arguments into a block that fills the parameter map,
 * then posts a named action and returns the operation. The question list is posted directly with
 * KX_POST_V1_OLD; the other four go through postWithDevice, which nests their parameters and adds
 * the device id. pairFailure and dataSuccess do the callback conversion, and an empty callback is
 * simply not called.
 */
#include "usercenter/model/KXHTTPManager+Feedback.h"

#include "network/KXHTTPManager.h"
#include "network/KXHTTPParam.h"
#include "network/KXParamProtocol.h"

#include "core/KXAppEngine.h"
#include "core/KXDevice.h"

#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"

#include <QVariantMap>

#include <utility>

namespace {

const QString kDeviceIdDefault = QStringLiteral("device_id");
const QString kParamsKey = QStringLiteral("params");
// The first stack's version 0: apiVersion "v1".
const int kVersionV1 = 0;

// The stored device id when it is text, else a null value (sent as "").
QVariant storedDeviceId()
{
    const QVariant value = fnd::UserDefaults::standard().objectForKey(kDeviceIdDefault);
    // A value stored as another type, such as a number, is not converted but treated as absent.
    return value.metaType().id() == QMetaType::QString ? value : QVariant();
}

KXHTTPManager::Failure pairFailure(KXHTTPManagerFeedback::Failure failure)
{
    // The callback is moved into the closure, which therefore owns it for as long as the request
    // needs it. The reply body is dropped; only the error's code and text go on.
    return [failure = std::move(failure)](const QVariant &, const fnd::Error &error) {
        if (failure)
            failure(error.code(), error.localizedDescription());
    };
}

KXHTTPManager::Success dataSuccess(KXHTTPManagerFeedback::DataSuccess success)
{
    // Drops the reply's outer map, so a caller that needs a member beside the data, such as
    // list_size, cannot use this adapter.
    return [success = std::move(success)](const QVariantMap &, const QVariant &data) {
        if (success)
            success(data);
    };
}

// Posts the action with its own parameters nested under params and the
// device id beside the envelope.
net::HTTPRequestOperation *postWithDevice(const char *action, const KXHTTPParam::ParamBlock &params,
                                          KXHTTPManager::Success success, KXHTTPManagerFeedback::Failure failure)
{
    // params is captured by copy, since the reference would dangle if the block ran after this
    // function had returned.
    const KXHTTPManager::ParamBlock parameters = [params](QVariantMap &p) {
        // For last_id "5" the map becomes {"params": {"last_id": "5"}, "deviceId": "..."}: the id
        // goes into the outer map, not the nested one.
        KXHTTPParam::setSubParameter(p, params, kParamsKey);
        KXParamProtocol::setString(p, storedDeviceId(), QStringLiteral("deviceId"));
    };
    return KXHTTPManager::KX_POST(KXAppEngine::urlForGame(), QString::fromLatin1(action), kVersionV1, parameters, {},
                                  std::move(success), pairFailure(std::move(failure)));
}

} // namespace

namespace KXHTTPManagerFeedback {

QString networkText()
{
    // Wi-Fi is asked first and wins if both tests would hold; with neither, the text is
    // "NotReachable". The texts are sent to the server as they stand, as the "network" parameter
    // of a new feedback.
    const fnd::Reachability &reachability = fnd::Reachability::shared();
    if (reachability.isReachableViaWiFi())
        return QStringLiteral("ReachableViaWiFi");
    if (reachability.isReachableViaCellular())
        return QStringLiteral("ReachableViaWWAN");
    return QStringLiteral("NotReachable");
}

net::HTTPRequestOperation *Feedback_listWithParent_id(const QString &parentId, DataSuccess success, Failure failure)
{
    // Writes parent_id straight into the map, without the nested params or the device id the other
    // requests have.
    const KXHTTPManager::ParamBlock params = [parentId](QVariantMap &p) {
        KXParamProtocol::setString(p, parentId, QStringLiteral("parent_id"));
    };
    return KXHTTPManager::KX_POST_V1_OLD(KXAppEngine::urlForGame(), QStringLiteral("feedback.getquestionlist"), params,
                                         {}, dataSuccess(std::move(success)), pairFailure(std::move(failure)));
}

net::HTTPRequestOperation *Feedback_submitUserFeedbackWithAttachment_id(const QString &attachmentId,
                                                                        const QString &content, const QString &fqId,
                                                                        const QString &fqParentId, const QString &qq,
                                                                        const QString &scriptLog,
                                                                        DataSuccess success, Failure failure)
{
    // The device's state is read now, while the request is built.
    const QString equipment = KXDevice::deviceModel();
    const QString network = networkText();
    const QString version = KXDevice::appVersion();
    // Capturing by value copies the strings behind the reference arguments, so the block does not
    // depend on the caller's variables. The nine values are passed on whether or not they are
    // empty, unlike in Feedback_addUserFeedbackWithAttachmentID.
    const KXHTTPParam::ParamBlock params = [=](QVariantMap &p) {
        KXParamProtocol::setString(p, attachmentId, QStringLiteral("attachment_id"));
        KXParamProtocol::setString(p, content, QStringLiteral("content"));
        KXParamProtocol::setString(p, equipment, QStringLiteral("equipment"));
        KXParamProtocol::setString(p, fqId, QStringLiteral("fq_id"));
        KXParamProtocol::setString(p, fqParentId, QStringLiteral("fq_parent_id"));
        KXParamProtocol::setString(p, network, QStringLiteral("network"));
        KXParamProtocol::setString(p, qq, QStringLiteral("qq"));
        KXParamProtocol::setString(p, scriptLog, QStringLiteral("script_log"));
        KXParamProtocol::setString(p, version, QStringLiteral("version_name"));
    };
    return postWithDevice("feedback.adduserfeedback", params, dataSuccess(std::move(success)), std::move(failure));
}

net::HTTPRequestOperation *Feedback_getMyFeedbackWithLastID(const QString &lastId, ListSuccess success,
                                                            Failure failure)
{
    const KXHTTPParam::ParamBlock params = [lastId](QVariantMap &p) {
        KXParamProtocol::setString(p, lastId, QStringLiteral("last_id"));
    };
    // Written out here because the count sits beside the data in the reply. A list_size of "20"
    // gives 20; a missing or non-numeric one gives 0.
    auto listSuccess = [success = std::move(success)](const QVariantMap &reply, const QVariant &data) {
        if (success)
            success(data, reply.value(QStringLiteral("list_size")).toInt());
    };
    return postWithDevice("feedback.getuserfeedbacklist", params, listSuccess, std::move(failure));
}

net::HTTPRequestOperation *Feedback_getuserfeedbackWithFeedbackID(const QString &feedbackId, const QString &lastId,
                                                                  DataSuccess success, Failure failure)
{
    // Both ids are set on every call, even when lastId is empty.
    const KXHTTPParam::ParamBlock params = [feedbackId, lastId](QVariantMap &p) {
        KXParamProtocol::setString(p, feedbackId, QStringLiteral("feedback_id"));
        KXParamProtocol::setString(p, lastId, QStringLiteral("last_id"));
    };
    return postWithDevice("feedback.getuserfeedbackpost", params, dataSuccess(std::move(success)),
                          std::move(failure));
}

net::HTTPRequestOperation *Feedback_addUserFeedbackWithAttachmentID(const QString &attachmentId,
                                                                    const QString &content,
                                                                    const QString &feedbackId, DataSuccess success,
                                                                    Failure failure)
{
    const KXHTTPParam::ParamBlock params = [=](QVariantMap &p) {
        // A null string leaves the key out, while an empty but non-null one is still sent. A
        // caller with text and no attachment passes QString() for attachmentId, and the request
        // then holds only content and feedback_id.
        if (!attachmentId.isNull())
            KXParamProtocol::setString(p, attachmentId, QStringLiteral("attachment_id"));
        if (!content.isNull())
            KXParamProtocol::setString(p, content, QStringLiteral("content"));
        // Set without a test, because the post has to name the feedback it belongs to.
        KXParamProtocol::setString(p, feedbackId, QStringLiteral("feedback_id"));
    };
    return postWithDevice("feedback.adduserfeedbackpost", params, dataSuccess(std::move(success)),
                          std::move(failure));
}

} // namespace KXHTTPManagerFeedback
