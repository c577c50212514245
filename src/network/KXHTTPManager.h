#pragma once

#include "network/KXHTTP.h"

#include "foundation/Error.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The facade of the first request stack: wraps every call in this stack's
// envelope (action, fixed marker, system, game, application, user, time and
// version), checks the reply's `code`, and reports every failure in one of
// the three domains of KXHTTPError.h with a fixed text. It serves the remote
// configuration, the device identifier, feedback, the currency names and the
// advertising activation; screens use the second stack.
class KXHTTPManager {
public:
    using ParamBlock = KXHTTP::ParamBlock;
    using FormBlock = KXHTTP::FormBlock;
    // The whole reply and its `data` (invalid when the reply has none).
    using Success = std::function<void(const QVariantMap &reply, const QVariant &data)>;
    // The reply when the server answered (a business failure), else invalid.
    using Failure = std::function<void(const QVariant &reply, const fnd::Error &error)>;

    static KXHTTPManager &shareManager();

    // JSON replies (null values dropped), 15 at once.
    KXHTTP &requestHttp();
    // Raw bodies into files, 10 at once.
    KXHTTP &downloadHttp();
    // Whether none of the application's requests (these two queues and the
    // form uploads) is on its way.
    static bool noRequestOnItsWay();

    // `version` 0 sends apiVersion "v1", 1 "v2", any other none. The caller's
    // parameters go at the top level.
    static net::HTTPRequestOperation *KX_GET(const QString &url, const QString &action, int version,
                                             const ParamBlock &parameters, Success success, Failure failure);
    // The caller's parameters under `params`.
    static net::HTTPRequestOperation *KX_GET_V1(const QString &url, const QString &action, const ParamBlock &params,
                                                Success success, Failure failure);
    static net::HTTPRequestOperation *KX_GET_V2(const QString &url, const QString &action, const ParamBlock &params,
                                                Success success, Failure failure);
    // Multipart form data when a form block is given.
    static net::HTTPRequestOperation *KX_POST(const QString &url, const QString &action, int version,
                                              const ParamBlock &parameters, const FormBlock &forms, Success success,
                                              Failure failure);
    static net::HTTPRequestOperation *KX_POST_V1(const QString &url, const QString &action, const ParamBlock &params,
                                                 const FormBlock &forms, Success success, Failure failure);
    static net::HTTPRequestOperation *KX_POST_V1_OLD(const QString &url, const QString &action,
                                                     const ParamBlock &params, const FormBlock &forms,
                                                     Success success, Failure failure);
    static net::HTTPRequestOperation *KX_POST_V2(const QString &url, const QString &action, const ParamBlock &params,
                                                 const FormBlock &forms, Success success, Failure failure);
    static net::HTTPRequestOperation *KX_POST_V2_OLD(const QString &url, const QString &action,
                                                     const ParamBlock &params, const FormBlock &forms,
                                                     Success success, Failure failure);

    // No envelope; resumes with a byte range when `append` is set.
    static net::HTTPRequestOperation *KX_DOWNLOAD(const QString &url, const QString &filePath, bool append,
                                                  const ParamBlock &parameters, KXHTTP::Progress progress,
                                                  std::function<void(const QVariant &responseObject)> success,
                                                  std::function<void(const fnd::Error &error)> failure);

    // ---- device identity (Feedback) ---------------------------------------------
    // No processor description is sent: a null text.
    static QString getCPU();
    static QString getIDFA();
    // "AA:BB:CC:DD:EE:FF", or a null text when the address cannot be read.
    static QString getMAC();
    // The cellular provider's name; "" when there is none, never "(null)".
    static QString getOperator();
    // Posts "device.getdeviceid" (parameters cpu, imei_idfa, mac, operator
    // under `params`) to the game server; success gets the reply's `data`
    // (which holds `device_id`), failure the error's code and text.
    static net::HTTPRequestOperation *getDeviceIDsuccess(std::function<void(const QVariant &data)> success,
                                                         std::function<void(int code, const QString &message)> failure);

    // This stack's envelope for an action, before the caller's parameters.
    static QVariantMap envelope(const QString &action, int version);

private:
    KXHTTPManager();
    static net::HTTPRequestOperation *call(const QByteArray &method, const QString &url, const QString &action,
                                           int version, const ParamBlock &parameters, const FormBlock &forms,
                                           Success success, Failure failure);
    static ParamBlock underParams(const ParamBlock &params);

    std::unique_ptr<KXHTTP> m_requestHttp;
    std::unique_ptr<KXHTTP> m_downloadHttp;
};
