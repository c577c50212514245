// Sample lists that page the way every list of the application does: a page
// number (or the last record shown) and a page size in, one page of records
// out, with the page size as `list_size` so the client can tell a full page
// (more may follow) from the last one. Deletions are kept until reset, so a
// deleted record stays gone from later pages.
//
//   pagedlist.feed     page, pagesize (20), total (47), lastid: newest first;
//                      with lastid the page starts after that record
//   pagedlist.delete   id: removes a record of the feed
//   pagedlist.history  before, pagesize (20), total (30): the messages older
//                      than `before` (the newest without it), oldest first
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace {

const QString kDeletedKey = QStringLiteral("pagedlist.deleted");
constexpr int kDefaultPageSize = 20;
constexpr int kDefaultFeedTotal = 47;
constexpr int kDefaultHistoryTotal = 30;
// Keeps a mistaken request from building an enormous reply.
constexpr int kMaximumTotal = 10000;

const QStringList kHeroes = {QStringLiteral("晨星游侠"), QStringLiteral("赤焰术士"), QStringLiteral("霜语者"),
                             QStringLiteral("铁壁守卫"), QStringLiteral("影刃")};

int intParam(const Request &request, const QString &name, int fallback, int minimum)
{
    bool ok = false;
    const int value = request.param(name).toString().toInt(&ok);
    return ok ? std::clamp(value, minimum, kMaximumTotal) : fallback;
}

QStringList deleted(const State &state)
{
    return state.value(kDeletedKey).toStringList();
}

QJsonObject feedItem(int id)
{
    const QString hero = kHeroes.at(id % kHeroes.size());
    return QJsonObject{{"id", QString::number(id)},
                       {"title", QStringLiteral("峡谷快报第%1期：%2的新打法").arg(id).arg(hero)},
                       {"author", QStringLiteral("编辑部")},
                       {"comments", QString::number(id * 3 % 17)}};
}

QJsonObject message(int id)
{
    return QJsonObject{{"id", QString::number(id)},
                       {"from", kHeroes.at(id % kHeroes.size())},
                       {"text", QStringLiteral("第%1条消息：今晚开黑吗？").arg(id)}};
}

// Newest first, without the deleted records.
QList<int> feedIds(const State &state, int total)
{
    const QStringList gone = deleted(state);
    QList<int> ids;
    for (int id = total; id >= 1; --id) {
        if (!gone.contains(QString::number(id)))
            ids.append(id);
    }
    return ids;
}

Reply feed(const Request &request, State &state)
{
    const int pageSize = intParam(request, "pagesize", kDefaultPageSize, 1);
    const QList<int> ids = feedIds(state, intParam(request, "total", kDefaultFeedTotal, 0));
    qsizetype start = qsizetype(intParam(request, "page", 1, 1) - 1) * pageSize;
    const QString lastId = request.param("lastid").toString();
    if (!lastId.isEmpty()) {
        const qsizetype at = ids.indexOf(lastId.toInt());
        start = at < 0 ? ids.size() : at + 1;
    }
    QJsonArray page;
    for (qsizetype i = start; i < ids.size() && page.size() < pageSize; ++i)
        page.append(feedItem(ids.at(i)));
    return Reply::envelope(page, pageSize);
}

Reply deleteItem(const Request &request, State &state)
{
    const QString id = request.param("id").toString();
    QStringList gone = deleted(state);
    bool ok = false;
    const int number = id.toInt(&ok);
    if (!ok || number < 1 || gone.contains(id))
        return Reply::businessError(801, QStringLiteral("该条目不存在"));
    gone.append(id);
    state.setValue(kDeletedKey, gone);
    return Reply::envelope(QJsonObject{{"id", id}});
}

Reply history(const Request &request, State &)
{
    const int pageSize = intParam(request, "pagesize", kDefaultPageSize, 1);
    const int total = intParam(request, "total", kDefaultHistoryTotal, 0);
    const int before = intParam(request, "before", total + 1, 1);
    const int last = std::min(before - 1, total);
    const int first = std::max(1, last - pageSize + 1);
    QJsonArray page;
    for (int id = first; id <= last; ++id)
        page.append(message(id));
    return Reply::envelope(page, pageSize);
}

} // namespace

KX_DEVSERVER_ACTIONS(pagedlist)
{
    registry.add("pagedlist.feed", &feed);
    registry.add("pagedlist.delete", &deleteItem);
    registry.add("pagedlist.history", &history);
}
