#pragma once

#include <QString>

namespace im {

// The codes every failure callback of the chat client receives, with a text.
enum ErrorCode : int {
    Ok = 0,
    NotInitialized = 6013,   // initSdk was not called
    NotLoggedIn = 6014,      // the operation needs a login
    LoginInProgress = 6015,  // a second login while one runs
    InvalidParameters = 6017,
    ConnectFailed = 6200,    // no TCP link to the chat server
    AuthFailed = 6206,       // identifier or signature refused
    Disconnected = 6207,     // the link dropped
    ForcedOffline = 6208,    // the account logged in elsewhere
    SendTimeout = 6210,      // no acknowledgement while online
    StoreFailed = 6220,      // the local store could not be written
    NotFound = 6230,
    UploadRefused = 6240,
    DownloadFailed = 6241,
    ServerError = 6250,      // the server answered with an error
    Forbidden = 6251,        // the server does not allow it
};

QString errorText(int code);

} // namespace im
