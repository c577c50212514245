#pragma once

#include "share/SharePlatform.h"

#include "foundation/Error.h"

#include <QString>

// How every share's outcome reaches the user: a success toast, an error
// toast with the service's own message (or the QQ client's absence, or a
// plain failure), and nothing when the share merely began or was cancelled.
class ShareResultRule {
public:
    // The toast the outcome shows; `toQQ`: the share went to QQ friend or QQ zone.
    static void report(share::ResponseState state, const fnd::Error &error, bool toQQ);

    static inline const QString Succeeded = QStringLiteral("分享成功");
    static inline const QString Failed = QStringLiteral("分享失败");
    static inline const QString NoQQClient = QStringLiteral("没有安装QQ客户端");
    // The member of the error's user information that holds the service's message.
    static inline const QString MessageKey = QStringLiteral("error_message");
    static constexpr int QQClientMissingCode = 208;
};
