/*
 * Keeps one table that ties each channel name to a service target and a page label, and answers
 * lookups in it by exact name. Panel order is a separate list, so a row can be known here without
 * being offered.
 */
#include "account/ShareChannel.h"

#include "share/SharePlatform.h"

#include <array>

namespace {

// The name is a reference, so the string it is bound to must outlive the row; the static members
// of ShareChannel do.
struct ShareChannelRow {
    const QString &name;
    int platform;
    const char *pageLabel;
};

// The moments label really starts with a blank: pages compare it as sent.
const std::array<ShareChannelRow, 7> &shareChannelRows()
{
    static const std::array<ShareChannelRow, 7> rows = {{
        {ShareChannel::WeChatFriend, share::platform::WeChatSession, "WX_FRIEND"},
        {ShareChannel::WeChatMoments, share::platform::WeChatTimeline, " WX_MOMENTS"},
        {ShareChannel::QQFriend, share::platform::QQFriend, "QQ"},
        {ShareChannel::QQZone, share::platform::QZone, "Q_ZONE"},
        {ShareChannel::SinaWeibo, share::platform::SinaWeibo, "SINA_WEIBO"},
        {ShareChannel::CopyLink, share::platform::None, "OTHER"},
        {ShareChannel::TencentWeibo, share::platform::TencentWeibo, ""},
    }};
    return rows;
}

} // namespace

const QStringList &ShareChannel::panelChannels()
{
    static const QStringList channels{WeChatFriend, WeChatMoments, QQFriend, QQZone, SinaWeibo, CopyLink};
    return channels;
}

int ShareChannel::platformOf(const QString &channel)
{
    for (const ShareChannelRow &row : shareChannelRows())
        if (row.name == channel)
            return row.platform;
    return share::platform::None;
}

QString ShareChannel::pageLabelOf(const QString &channel)
{
    // An empty result has two sources, a name outside the table and the Tencent Weibo row, whose
    // label is itself empty.
    for (const ShareChannelRow &row : shareChannelRows())
        if (row.name == channel)
            return QString::fromLatin1(row.pageLabel);
    return QString();
}
