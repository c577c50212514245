/*
 * Gives each error code a short fixed English text for the failure callbacks. A code without a
 * case of its own still gets a text, with its number in it: 7000 gives "error 7000".
 */
#include "im/ErrorCode.h"

namespace im {

QString errorText(int code)
{
    // The switch runs on an int, so the compiler does not warn of an enumerator left out; a new
    // ErrorCode needs its case added here by hand.
    switch (code) {
    case Ok: return QStringLiteral("ok");
    case NotInitialized: return QStringLiteral("sdk not initialized");
    case NotLoggedIn: return QStringLiteral("not logged in");
    case LoginInProgress: return QStringLiteral("login in progress");
    case InvalidParameters: return QStringLiteral("invalid parameters");
    case ConnectFailed: return QStringLiteral("cannot connect to the chat server");
    case AuthFailed: return QStringLiteral("identifier or signature refused");
    case Disconnected: return QStringLiteral("disconnected");
    case ForcedOffline: return QStringLiteral("logged in on another device");
    case SendTimeout: return QStringLiteral("no acknowledgement");
    case StoreFailed: return QStringLiteral("local store failed");
    case NotFound: return QStringLiteral("not found");
    case UploadRefused: return QStringLiteral("upload refused");
    case DownloadFailed: return QStringLiteral("download failed");
    case ServerError: return QStringLiteral("server error");
    case Forbidden: return QStringLiteral("not allowed");
    default: return QStringLiteral("error %1").arg(code);
    }
}

} // namespace im
