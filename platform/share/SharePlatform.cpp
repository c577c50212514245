#include "share/SharePlatform.h"

namespace share::platform {

int accountOf(int target)
{
    switch (target) {
    case WeChatSession:
    case WeChatTimeline:
        return WeChat;
    case QZone:
    case QQFriend:
        return QQ;
    default:
        return target;
    }
}

QString displayName(int target)
{
    switch (target) {
    case SinaWeibo:
        return QStringLiteral("新浪微博");
    case TencentWeibo:
        return QStringLiteral("腾讯微博");
    case QZone:
        return QStringLiteral("QQ空间");
    case WeChatSession:
        return QStringLiteral("微信好友");
    case WeChatTimeline:
        return QStringLiteral("微信朋友圈");
    case QQFriend:
        return QStringLiteral("QQ好友");
    case WeChat:
        return QStringLiteral("微信");
    case QQ:
        return QStringLiteral("QQ");
    default:
        return {};
    }
}

} // namespace share::platform
