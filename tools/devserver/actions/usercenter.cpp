// The user centre's actions, stateful until reset: profiles, follows and
// the black list (shared with the account actions through AccountState.h),
// the users' content counters, favourites, posts and comments, game-role
// bindings, rename cards and the game server lists.
//
// Lists page by `page` (from 1), 10 to a page with list_size "10". A user's
// flags in a reply speak for the requester (the request's signed-in user):
// attented_user and state "1" when the requester follows the user,
// attented_me "1" when the user follows the requester, is_black "1" when the
// requester black-listed the user.
//
// user.mypost and user.mytopic page the rows of their sample files.
// Game-role bindings: 10001 has one (binding key "1"), nobody else. Rename
// cards: 10001 holds two, everybody else none.
#include "AccountState.h"
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kFollowsKey = QStringLiteral("usercenter.follows");
const QString kBlackKey = QStringLiteral("usercenter.black");
const QString kBindingsKey = QStringLiteral("usercenter.bindings");
const QString kCardsKey = QStringLiteral("usercenter.cards");

const QString kSampleUser = QStringLiteral("10001");
constexpr int kPageSize = 10;
constexpr int kFavouriteCount = 23;
// The profile version that says the sex has been chosen for good.
const QString kSexChosenVersion = QStringLiteral("100");

QStringList userRange(int first, int last)
{
    QStringList ids;
    for (int id = first; id <= last; ++id)
        ids << QString::number(id);
    return ids;
}

// Who follows whom, follower -> followed in order, as the samples start.
QVariantMap sampleFollows()
{
    return {{kSampleUser, QStringList{"10002", "10003"} + userRange(10010, 10030)},
            {"10002", QStringList{kSampleUser}},
            {"10003", QStringList{kSampleUser}},
            {"10004", QStringList{kSampleUser}},
            {"10006", QStringList{kSampleUser}}};
}

QVariantMap followMap(const State &state) { return state.value(kFollowsKey, sampleFollows()).toMap(); }

QVariantMap blackMap(const State &state)
{
    return state.value(kBlackKey, QVariantMap{{kSampleUser, QStringList{"10004"}}}).toMap();
}

// The sample binding of 10001, in the keys of the bundle's binding form.
QVariantMap sampleBindings()
{
    const QVariantMap binding{{"id", "1"},           {"user_id", kSampleUser},  {"server_id", "102"},
                              {"server_name", "电信二区"}, {"role_name", "晨星旅人"},   {"career", "刺客"},
                              {"level", "30"},         {"duel_level", "钻石"},     {"duel_stars", "3星"},
                              {"positions", "打野/中单"}, {"area", "微风大区 - 风语一服"}};
    return {{"1", binding}};
}

QVariantMap bindingMap(const State &state) { return state.value(kBindingsKey, sampleBindings()).toMap(); }

int cardsOf(const State &state, const QString &userId)
{
    return state.value(kCardsKey, QVariantMap{{kSampleUser, 2}}).toMap().value(userId).toInt();
}

QString text(const Request &request, const char *name) { return request.param(name).toString(); }

int pageOf(const Request &request)
{
    return std::max(1, text(request, "page").toInt());
}

Reply notLoggedIn() { return Reply::businessError(401, QStringLiteral("登录已失效，请重新登录")); }
Reply noSuchUser() { return Reply::businessError(404, QStringLiteral("用户不存在")); }

// One page of a list, with list_size as the page size's text.
Reply page(const QJsonArray &all, int pageNumber)
{
    QJsonArray rows;
    for (qsizetype i = qsizetype(pageNumber - 1) * kPageSize; i < all.size() && rows.size() < kPageSize; ++i)
        rows.append(all.at(i));
    return Reply::json(QJsonObject{{"code", 200},
                                   {"message", ""},
                                   {"data", rows},
                                   {"list_size", QString::number(kPageSize)}});
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

class UserCenterActions {
public:
    explicit UserCenterActions(const ActionRegistry &registry) : m_registry(registry) {}

    Reply userInfo(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        if (me.isEmpty())
            return notLoggedIn();
        return Reply::envelope(userJson(state, me, me));
    }

    Reply otherUserInfo(const Request &request, State &state) const
    {
        const QString id = text(request, "touserid");
        if (accountstate::user(m_registry, state, id).isEmpty())
            return noSuchUser();
        return Reply::envelope(userJson(state, id, requester(state, request)));
    }

    Reply myUgc(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        if (me.isEmpty())
            return notLoggedIn();
        const QVariantMap user = accountstate::user(m_registry, state, me);
        QJsonObject counters;
        for (const char *key : {"user_topic", "gameinfo", "gamecard", "user_reply", "user_fav"})
            counters.insert(key, user.value(key).toString());
        return Reply::envelope(counters);
    }

    Reply setAttention(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        const QString other = text(request, "touserid");
        if (me.isEmpty())
            return notLoggedIn();
        if (accountstate::user(m_registry, state, other).isEmpty())
            return noSuchUser();
        if (other == me)
            return Reply::businessError(400, QStringLiteral("不能关注自己"));
        if (followstate::isBlack(state, me, other))
            return Reply::businessError(403, QStringLiteral("无法关注已被拉黑的用户"));
        followstate::follow(state, me, other);
        return Reply::envelope(QJsonObject());
    }

    Reply cancelAttention(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        if (me.isEmpty())
            return notLoggedIn();
        followstate::unfollow(state, me, text(request, "touserid"));
        return Reply::envelope(QJsonObject());
    }

    Reply attentions(const Request &request, State &state) const { return userList(request, state, true); }
    Reply fans(const Request &request, State &state) const { return userList(request, state, false); }

    Reply favourites(const Request &request, State &state) const
    {
        if (requester(state, request).isEmpty())
            return notLoggedIn();
        QJsonArray all;
        for (int i = 1; i <= kFavouriteCount; ++i)
            all.append(favourite(i));
        return page(all, pageOf(request));
    }

    Reply setUserInfo(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        if (me.isEmpty())
            return notLoggedIn();
        const QVariantMap user = accountstate::user(m_registry, state, me);
        QVariantMap changes;
        if (request.params.contains("sex")) {
            if (user.value("user_ver").toString() == kSexChosenVersion)
                return Reply::businessError(403, QStringLiteral("性别只能修改一次"));
            changes.insert("sex", text(request, "sex"));
            changes.insert("user_ver", kSexChosenVersion);
        }
        for (const char *key : {"city", "birth", "signature", "qq"}) {
            if (request.params.contains(key))
                changes.insert(key, text(request, key));
        }
        // A named save carries the nickname with its alias; it spends no card.
        const QString nickname = text(request, "nickname");
        if (!nickname.isEmpty() && nickname != user.value("nickname").toString()) {
            if (accountstate::nicknameTakenByOther(m_registry, state, me, nickname))
                return Reply::businessError(409, QStringLiteral("昵称已被占用"));
            changes.insert("nickname", nickname);
        }
        accountstate::updateUser(m_registry, state, me, changes);
        return Reply::envelope(userJson(state, me, me));
    }

    Reply newAvatar(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        if (me.isEmpty())
            return notLoggedIn();
        const auto part = std::find_if(request.files.cbegin(), request.files.cend(),
                                       [](const UploadedFile &f) { return f.name == QLatin1String("file"); });
        if (part == request.files.cend())
            return Reply::businessError(400, QStringLiteral("请选择头像"));
        accountstate::updateUser(m_registry, state, me, {{"avatar", part->url}, {"avatar_small", part->url}});
        return Reply::envelope(QJsonObject{{"url", part->url}});
    }

    Reply saveGameInfo(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        if (me.isEmpty())
            return notLoggedIn();
        // The role is read back as JSON by every client, so text that is not
        // JSON is refused instead of being stored for them to trip over.
        const QString gameinfo = text(request, "gameinfo");
        QJsonParseError parsed;
        QJsonDocument::fromJson(gameinfo.toUtf8(), &parsed);
        if (parsed.error != QJsonParseError::NoError)
            return Reply::businessError(400, QStringLiteral("游戏信息格式错误"));
        accountstate::updateUser(m_registry, state, me, {{"gameinfo", gameinfo}});
        return Reply::envelope(QJsonObject());
    }

    Reply gameBindInfo(const Request &request, State &state) const
    {
        QString owner = text(request, "otherUid");
        if (owner.isEmpty())
            owner = text(request, "userId");
        if (owner.isEmpty())
            owner = requester(state, request);
        QJsonArray found;
        const QVariantMap bindings = bindingMap(state);
        for (const QVariant &binding : bindings) {
            if (!owner.isEmpty() && binding.toMap().value("user_id").toString() == owner)
                found.append(QJsonObject::fromVariantMap(binding.toMap()));
        }
        return Reply::envelope(found);
    }

    Reply addGameBind(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        if (me.isEmpty())
            return notLoggedIn();
        QVariantMap bindings = bindingMap(state);
        QString key = text(request, "key");
        if (key == QLatin1String("0")) {
            // A new binding replaces whatever the user had.
            for (auto it = bindings.begin(); it != bindings.end();)
                it = it.value().toMap().value("user_id") == me ? bindings.erase(it) : std::next(it);
            key = QString::number(1 + state.nextId("usercenter.binding"));
        } else if (!bindings.contains(key)) {
            return Reply::businessError(404, QStringLiteral("绑定信息不存在"));
        } else if (bindings.value(key).toMap().value("user_id") != me) {
            return Reply::businessError(403, QStringLiteral("无权修改他人的绑定信息"));
        }
        QVariantMap binding = bindings.value(key).toMap();
        for (auto it = request.params.cbegin(); it != request.params.cend(); ++it) {
            if (it.key() != QLatin1String("key"))
                binding.insert(it.key(), it.value().toString());
        }
        binding.insert("id", key);
        binding.insert("user_id", me);
        bindings.insert(key, binding);
        state.setValue(kBindingsKey, bindings);
        return Reply::envelope(QJsonObject{{"id", key}});
    }

    Reply useritemCheck(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        if (me.isEmpty())
            return notLoggedIn();
        const int cards = cardsOf(state, me);
        if (cards <= 0)
            return Reply::businessError(404, QStringLiteral("您没有改名卡"));
        return Reply::envelope(QJsonObject{{"type", text(request, "type")}, {"count", QString::number(cards)}});
    }

    Reply changeNickname(const Request &request, State &state) const
    {
        const QString me = requester(state, request);
        if (me.isEmpty())
            return notLoggedIn();
        const QString nickname = text(request, "nickname").trimmed();
        if (nickname.isEmpty())
            return Reply::businessError(400, QStringLiteral("昵称不能为空"));
        if (accountstate::nicknameTakenByOther(m_registry, state, me, nickname))
            return Reply::businessError(409, QStringLiteral("昵称已被占用"));
        const int cards = cardsOf(state, me);
        if (cards <= 0)
            return Reply::businessError(404, QStringLiteral("您没有改名卡"));
        QVariantMap all = state.value(kCardsKey, QVariantMap{{kSampleUser, 2}}).toMap();
        all.insert(me, cards - 1);
        state.setValue(kCardsKey, all);
        accountstate::updateUser(m_registry, state, me, {{"nickname", nickname}});
        return Reply::envelope(QJsonObject{{"nickname", nickname}});
    }

private:
    // Who asks: the envelope's user. The lists' own "userid" names the
    // listed user, never the requester.
    QString requester(const State &state, const Request &request) const
    {
        return accountstate::envelopeSignedInId(m_registry, state, request);
    }

    QJsonObject userJson(const State &state, const QString &id, const QString &requester) const
    {
        QVariantMap user = accountstate::user(m_registry, state, id);
        user.remove("token");
        user.remove("secret");
        if (id != requester) {
            user.remove("phone");
            user.remove("email");
        }
        user.insert("attentions", QString::number(followstate::follows(state, id).size()));
        user.insert("fans", QString::number(followstate::fans(state, id).size()));
        const bool following = !requester.isEmpty() && followstate::isFollowing(state, requester, id);
        user.insert("attented_user", flag(following));
        user.insert("state", flag(following));
        user.insert("attented_me", flag(!requester.isEmpty() && followstate::isFollowing(state, id, requester)));
        user.insert("is_black", flag(!requester.isEmpty() && followstate::isBlack(state, requester, id)));
        return QJsonObject::fromVariantMap(user);
    }

    Reply userList(const Request &request, State &state, bool followed) const
    {
        const QString asker = requester(state, request);
        QString owner = text(request, "userid");
        if (owner.isEmpty())
            owner = asker;
        if (accountstate::user(m_registry, state, owner).isEmpty())
            return noSuchUser();
        QJsonArray all;
        const QStringList ids = followed ? followstate::follows(state, owner) : followstate::fans(state, owner);
        for (const QString &id : ids)
            all.append(userJson(state, id, asker));
        return page(all, pageOf(request));
    }

    // Favourite i: every third a news item, the others posts.
    static QJsonObject favourite(int i)
    {
        const bool news = i % 3 == 0;
        const QString topic = QString::number((news ? 1000 : 5000) + i);
        return QJsonObject{{"id", topic},
                           {"topic_id", topic},
                           {"type", news ? "2" : "1"},
                           {"title", news ? QStringLiteral("收藏的资讯%1").arg(i) : QStringLiteral("收藏的帖子%1").arg(i)},
                           {"content", QStringLiteral("第%1条收藏").arg(i)},
                           {"user_id", "10002"},
                           {"user_name", QStringLiteral("夜行猫")},
                           {"comment_count", QString::number(i)},
                           {"good_count", QString::number(i * 2)},
                           {"image_count", "0"},
                           {"create_time", QString::number(1715000000 + i * 3600)},
                           {"is_fav", "1"}};
    }

    const ActionRegistry &m_registry;
};

void storeList(State &state, const QString &key, QVariantMap map, const QString &owner, const QStringList &ids)
{
    if (ids.isEmpty())
        map.remove(owner);
    else
        map.insert(owner, ids);
    state.setValue(key, map);
}

} // namespace

QStringList followstate::follows(const State &state, const QString &userId)
{
    return followMap(state).value(userId).toStringList();
}

QStringList followstate::fans(const State &state, const QString &userId)
{
    QStringList out;
    const QVariantMap all = followMap(state);
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.value().toStringList().contains(userId))
            out << it.key();
    }
    return out;
}

bool followstate::isFollowing(const State &state, const QString &follower, const QString &followed)
{
    return follows(state, follower).contains(followed);
}

bool followstate::areFriends(const State &state, const QString &a, const QString &b)
{
    return isFollowing(state, a, b) && isFollowing(state, b, a);
}

QStringList followstate::blackList(const State &state, const QString &userId)
{
    return blackMap(state).value(userId).toStringList();
}

bool followstate::isBlack(const State &state, const QString &owner, const QString &other)
{
    return blackList(state, owner).contains(other);
}

void followstate::follow(State &state, const QString &follower, const QString &followed)
{
    QStringList ids = follows(state, follower);
    if (!ids.contains(followed))
        storeList(state, kFollowsKey, followMap(state), follower, ids << followed);
}

void followstate::unfollow(State &state, const QString &follower, const QString &followed)
{
    QStringList ids = follows(state, follower);
    if (ids.removeAll(followed) > 0)
        storeList(state, kFollowsKey, followMap(state), follower, ids);
}

void followstate::setBlack(State &state, const QString &owner, const QString &other, bool black)
{
    QStringList ids = blackList(state, owner);
    ids.removeAll(other);
    if (black)
        ids << other;
    storeList(state, kBlackKey, blackMap(state), owner, ids);
    // Black-listing ends the owner's follow.
    if (black)
        unfollow(state, owner, other);
}

KX_DEVSERVER_ACTIONS(usercenter)
{
    const auto actions = std::make_shared<UserCenterActions>(registry);
    const auto add = [&](const char *name, Reply (UserCenterActions::*handler)(const Request &, State &) const) {
        registry.add(name, [actions, handler](const Request &r, State &s) { return ((*actions).*handler)(r, s); });
    };
    add("user.getuserinfo", &UserCenterActions::userInfo);
    add("user.getotheruserinfo", &UserCenterActions::otherUserInfo);
    add("user.getmyugc", &UserCenterActions::myUgc);
    add("user.setuserattention", &UserCenterActions::setAttention);
    add("user.canceluserattention", &UserCenterActions::cancelAttention);
    add("user.getuserattentions", &UserCenterActions::attentions);
    add("user.getuserfans", &UserCenterActions::fans);
    add("user.myfavitem", &UserCenterActions::favourites);
    add("user.setuserinfo", &UserCenterActions::setUserInfo);
    add("user.newavatar", &UserCenterActions::newAvatar);
    add("user.savegameinfo", &UserCenterActions::saveGameInfo);
    add("user.getgamebindinfo", &UserCenterActions::gameBindInfo);
    add("user.addgamebindinfo", &UserCenterActions::addGameBind);
    add("useritem.useritemcheck", &UserCenterActions::useritemCheck);
    add("useritem.changenickname", &UserCenterActions::changeNickname);
    // The user's posts and comments are the samples' rows, paged.
    const ActionRegistry *samples = &registry;
    for (const char *name : {"user.mypost", "user.mytopic"}) {
        registry.add(name, [samples, action = QString::fromLatin1(name)](const Request &r, State &) {
            return page(samples->sampleJson(action).toObject().value("data").toArray(), pageOf(r));
        });
    }
}
