// The hero database's server side: a hero's strategy list, and each user's
// favourite heroes, stateful until reset. The discount lists
// (aroundthegame.herofree, .herodiscount, .heroskindiscount) are plain
// sample files.
//
//   topic.playlistwithimage  id (the hero), lastSort (how many items the
//                            client already lists; empty is 0), type: ten
//                            items from there. Hero 101 has 25 in my_sort
//                            order, two pinned ones first; every other hero
//                            (102, say) has none. A missing id is refused.
//   itemfav.list             itemType "1000", queryAll: the requester's
//                            favourites, oldest first, each naming its hero
//                            by target_id
//   itemfav.add              itemType "1000", itemId: appended once; a repeat
//                            changes nothing
//   itemfav.delete           the same; taking back what is no favourite succeeds
//
// Favourites belong to the envelope's userId; a guest is refused, and so is
// any itemType but "1000".
#include "ActionRegistry.h"
#include "State.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace {

const QString kHerodbFavouritesKey = QStringLiteral("herodb.favourites");
const QString kHerodbHeroItemType = QStringLiteral("1000");
const QString kHerodbStrategyHero = QStringLiteral("101");
constexpr int kHerodbStrategyCount = 25;
constexpr int kHerodbStrategyPageSize = 10;
constexpr int kHerodbStrategyPinned = 2;

QString herodbParam(const Request &request, const char *name)
{
    return request.param(QString::fromLatin1(name)).toString();
}

// Item i (0 the first listed) of hero 101's strategy list. The values vary
// the way a real list does: videos, pinned items, counts of "0" and empty
// counts, missing covers, and one item published a little in the future (a
// device clock running behind). Times follow the clock, so relative times
// read the same on every run.
QJsonObject herodbStrategyItem(int i, const QString &base, qint64 now)
{
    static const char *const titles[] = {"新手必看：英雄技能详解", "高分段出装思路", "连招教学（视频）",
                                         "铭文搭配推荐", "对线细节与换血技巧", "团战站位全解析"};
    static const char *const authors[] = {"攻略组", "冰原行者", "视频站", "游侠小队"};
    const bool pinned = i < kHerodbStrategyPinned;
    const bool video = i % 4 == 2;
    // i = 0 and 1 pinned, then newest first; item 3 is published ten minutes ahead.
    const qint64 publish = i == 3 ? now + 600 : now - qint64(i) * 5 * 3600 - 120;
    const QString comments = i % 5 == 1 ? QString() : i % 5 == 3 ? QStringLiteral("0") : QString::number(i * 7 + 3);
    const QString likes = i % 6 == 4 ? QString() : i % 6 == 5 ? QStringLiteral("0") : QString::number(i * 13 + 1);
    const QString cover = i % 7 == 6 ? QString() : base + QStringLiteral("/files/images/green.jpg");
    const QString id = QString::number(810100 + i);
    return QJsonObject{
        {"is_up", "0"},
        {"cover_image_url", cover},
        {"media_type", video ? "2" : "1"},
        {"is_down", "0"},
        {"title", QStringLiteral("%1 第%2期").arg(QString::fromUtf8(titles[i % 6])).arg(i + 1)},
        {"image_count", video ? "0" : "3"},
        {"user_id", QString::number(30001 + i % 4)},
        {"create_time", QString::number(publish - 60)},
        {"essence_type", i % 3 == 0 ? "1" : "0"},
        {"sticky_type", pinned ? "1" : "0"},
        {"is_fav", "0"},
        {"good_count", likes},
        {"publish_time", QString::number(publish)},
        {"reply_time", QString::number(publish + 300)},
        {"type", "10"},
        {"id", id},
        {"my_sort", QString::number(kHerodbStrategyCount - i)},
        {"has_video", video ? "1" : "0"},
        {"down_count", "0"},
        {"update_time", QString::number(publish + 60)},
        {"comment_count", comments},
        {"author", QString::fromUtf8(authors[i % 4])},
        {"user_name", QString::fromUtf8(authors[i % 4])},
    };
}

Reply herodbStrategyList(const Request &request, State &state)
{
    const QString hero = herodbParam(request, "id");
    if (hero.isEmpty())
        return Reply::businessError(400, QStringLiteral("缺少英雄编号"));
    const QString lastSort = herodbParam(request, "lastSort");
    bool ok = true;
    const int from = lastSort.isEmpty() ? 0 : lastSort.toInt(&ok);
    if (!ok || from < 0)
        return Reply::businessError(400, QStringLiteral("分页参数有误：%1").arg(lastSort));
    const int total = hero == kHerodbStrategyHero ? kHerodbStrategyCount : 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonArray page;
    // Counted from `from` rather than up to from + page size: a lastSort near
    // the int limit would overflow that sum.
    for (int i = from; i < total && i - from < kHerodbStrategyPageSize; ++i)
        page.append(herodbStrategyItem(i, state.baseUrl(), now));
    return Reply::envelope(page);
}

// The checks every favourite action shares; the requester, or the refusal.
std::optional<Reply> herodbFavouriteRefusal(const Request &request)
{
    if (request.field(QStringLiteral("userId")).isEmpty())
        return Reply::businessError(401, QStringLiteral("请先登录"));
    const QString itemType = herodbParam(request, "itemType");
    if (itemType != kHerodbHeroItemType)
        return Reply::businessError(400, QStringLiteral("不支持的收藏类型：%1").arg(itemType));
    return std::nullopt;
}

// The user's favourite hero ids, oldest first.
QStringList herodbFavourites(const State &state, const QString &user)
{
    return state.value(kHerodbFavouritesKey).toMap().value(user).toStringList();
}

Reply herodbFavouriteList(const Request &request, State &state)
{
    if (auto refusal = herodbFavouriteRefusal(request))
        return *refusal;
    QJsonArray list;
    for (const QString &hero : herodbFavourites(state, request.field(QStringLiteral("userId"))))
        list.append(QJsonObject{{"target_id", hero}, {"target_type", kHerodbHeroItemType}});
    return Reply::envelope(list);
}

Reply herodbFavouriteChange(const Request &request, State &state, bool add)
{
    if (auto refusal = herodbFavouriteRefusal(request))
        return *refusal;
    const QString hero = herodbParam(request, "itemId");
    if (hero.isEmpty())
        return Reply::businessError(400, QStringLiteral("缺少英雄编号"));
    const QString user = request.field(QStringLiteral("userId"));
    QVariantMap all = state.value(kHerodbFavouritesKey).toMap();
    QStringList mine = all.value(user).toStringList();
    if (add && !mine.contains(hero))
        mine.append(hero);
    else if (!add)
        mine.removeAll(hero);
    all.insert(user, mine);
    state.setValue(kHerodbFavouritesKey, all);
    return Reply::envelope(QJsonObject());
}

Reply herodbFavouriteAdd(const Request &request, State &state) { return herodbFavouriteChange(request, state, true); }

Reply herodbFavouriteDelete(const Request &request, State &state)
{
    return herodbFavouriteChange(request, state, false);
}

} // namespace

KX_DEVSERVER_ACTIONS(herodb)
{
    registry.add("topic.playlistwithimage", &herodbStrategyList);
    registry.add("itemfav.list", &herodbFavouriteList);
    registry.add("itemfav.add", &herodbFavouriteAdd);
    registry.add("itemfav.delete", &herodbFavouriteDelete);
}
