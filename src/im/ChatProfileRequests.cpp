/*
 * Keeps the two installed requests in function-local statics and passes each call, with its
 * callbacks, on to the matching one.
 */
#include "im/ChatProfileRequests.h"

namespace ChatProfileRequests {
namespace {
Request &otherUserInfo()
{
    static Request request;
    return request;
}
Request &attention()
{
    static Request request;
    return request;
}
} // namespace

void install(Request getOtherUserInfo, Request setUserAttention)
{
    // Installing again replaces both; an empty function puts its request back to answering -1,
    // with neither callback run.
    otherUserInfo() = std::move(getOtherUserInfo);
    attention() = std::move(setUserAttention);
}

int userGetOtherUserInfoWithTouserid(const QString &touserid, KXSuccess success, KXFailure failure)
{
    return otherUserInfo() ? otherUserInfo()(touserid, std::move(success), std::move(failure)) : -1;
}

int userSetUserAttentionWithTouserid(const QString &touserid, KXSuccess success, KXFailure failure)
{
    return attention() ? attention()(touserid, std::move(success), std::move(failure)) : -1;
}

} // namespace ChatProfileRequests
