#pragma once

#include <QString>
#include <QStringList>

// The share sheet's channels: the name each one shows (also the suffix of its
// icon and the key of every later decision), the sharing service's target for
// it, and the label a web page's share data is asked for with.
class ShareChannel {
public:
    static inline const QString WeChatFriend = QStringLiteral("微信好友");
    static inline const QString WeChatMoments = QStringLiteral("朋友圈");
    static inline const QString QQFriend = QStringLiteral("QQ好友");
    static inline const QString QQZone = QStringLiteral("QQ空间");
    static inline const QString SinaWeibo = QStringLiteral("新浪微博");
    static inline const QString CopyLink = QStringLiteral("复制链接");
    // Known to the service but never offered on the panel.
    static inline const QString TencentWeibo = QStringLiteral("腾讯微博");

    // The six channels of the panel in display order.
    static const QStringList &panelChannels();
    // The service's target of a channel name; 999 (none) for copying the link
    // and for any name outside the table.
    static int platformOf(const QString &channel);
    // The label a page gets for the channel; empty for a name outside the table.
    static QString pageLabelOf(const QString &channel);
    // Whether the channel shares to QQ (friend or zone), where the service's
    // code 208 means the QQ client is missing.
    static bool isQQ(const QString &channel) { return channel == QQFriend || channel == QQZone; }
    // The channel's icon: "share_" and its name.
    static QString iconNameOf(const QString &channel) { return QStringLiteral("share_") + channel; }
};
