#pragma once

#include <QString>

namespace share {

// The service's numbers of the social platforms. Several targets share one
// platform account: WeChat's friends and moments are WeChat's, QQ's friends
// and QQ zone are QQ's.
namespace platform {
constexpr int SinaWeibo = 1;
constexpr int TencentWeibo = 2;
constexpr int QZone = 6;
constexpr int WeChatSession = 22;
constexpr int WeChatTimeline = 23;
constexpr int QQFriend = 24;
constexpr int WeChat = 997;
constexpr int QQ = 998;
constexpr int None = 999;

// The platform whose authorisation a target uses (itself when it has its own).
int accountOf(int target);
// The name shown on the consent panel; empty for an unknown number.
QString displayName(int target);
} // namespace platform

// How a request to the service ended.
enum class ResponseState { Success, Fail, Cancel };

} // namespace share
