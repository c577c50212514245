#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

#include <functional>

// The task-centre reports of the game server: fire-and-forget calls that the
// share sheets send when the user picks a channel. Success runs without
// arguments for code 200; failure gets the reply's code and message, or -1
// and "出错了,请稍候重试！" when no reply could be read. Either block may be
// empty; both answer the request handle.
namespace KXRequestManagerTask {

using ReportSuccess = std::function<void()>;

// "taskcenter.itemshare" {type} in the "v1" envelope: "info" for a news
// item, "topic" for a community post.
int itemshareByType(const QString &type, ReportSuccess success = {}, KXDataFailure failure = {});
// "taskcenter.quizzesshare" {quizid}: the share of a guess.
int quizzesShareWithMatchID(const QString &quizId, ReportSuccess success = {}, KXDataFailure failure = {});

} // namespace KXRequestManagerTask
