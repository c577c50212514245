#pragma once

#include <QString>

namespace im {

// Who logs in: the identifier is the chat account, the user signature its
// credential (never logged nor stored).
struct LoginParam {
    QString accountType;
    QString identifier;
    QString userSig;
    QString appidAt3rd;
    int sdkAppId = 0;
};

} // namespace im
