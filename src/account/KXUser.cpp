#include "account/KXUser.h"

#include "core/KXClock.h"
#include "core/KXCommons.h"
#include "core/KXSandbox.h"
#include "core/kxdate.h"
#include "network/KXRequestUser.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"


namespace {

const QString kUserFileName = QStringLiteral("user.me");
const QString kUserZeroCount = QStringLiteral("0");

// The current record belongs to the sandbox it was read from: a test that
// points the sandbox at a fresh folder starts logged out there.
struct KXUserCurrent {
    QString root;
    std::shared_ptr<KXUser> user;
};

KXUserCurrent &currentUser()
{
    static KXUserCurrent instance;
    return instance;
}

void setCurrentUser(std::shared_ptr<KXUser> user)
{
    currentUser() = KXUserCurrent{fnd::Sandbox::root(), std::move(user)};
}

void zeroUserCountWhenEmpty(QString &count)
{
    if (KXCommons::judgeNil(count))
        count = kUserZeroCount;
}

bool userRecordSignsIn(const KXUser &user)
{
    const bool hasId = !KXCommons::judgeNil(user.user_id) || !KXCommons::judgeNil(user.userid);
    return hasId && !KXCommons::judgeNil(user.token);
}

// The request stacks read the signed-in user through this source; it is
// registered wherever this file is linked, before main() runs.
KXRequestUser userRequestFields()
{
    const std::shared_ptr<KXUser> user = KXUser::me();
    return KXRequestUser{KXUser::isLogin(), user->user_id, user->userid, user->token};
}

[[maybe_unused]] const bool kUserRequestSourceRegistered = (KXRequestUser::setSource(&userRequestFields), true);

} // namespace

void KXUser::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    userEmoji.setEmpty();
    zeroUserCountWhenEmpty(publishes);
    zeroUserCountWhenEmpty(fans);
    zeroUserCountWhenEmpty(attentions);
    if (KXCommons::judgeNil(user_id))
        user_id = userid;
    if (KXCommons::judgeNil(userid))
        userid = user_id;
}

std::shared_ptr<KXUser> KXUser::me()
{
    const KXUserCurrent &c = currentUser();
    if (!c.user || c.root != fnd::Sandbox::root()) {
        // A start: what a save killed midway left beside the file goes.
        fnd::AtomicFile::removeStaleTemporaries(filePath());
        auto user = create();
        if (!user->parseFile(filePath()))
            user->parse(QVariantMap());
        setCurrentUser(std::move(user));
    }
    return currentUser().user;
}

void KXUser::setUserInfo(const QVariant &dictionary)
{
    const int type = dictionary.metaType().id();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash)
        return;
    const QString storedId = me()->user_id;
    const QString givenId = getDicValueForKey(dictionary.toMap().value(QStringLiteral("user_id")));
    if (storedId != givenId && !KXCommons::judgeNil(storedId))
        clear();
    me()->parse(dictionary);
    save();
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    defaults.setObject(me()->user_id, AdvertUserIdKey);
    defaults.synchronize();
}

void KXUser::updateUserInfo(const QVariant &dictionary)
{
    const std::shared_ptr<KXUser> user = me();
    const QString keptId = user->user_id;
    const QString keptToken = user->token;
    const QString keptThirdParty = user->thirdPartyUser;
    const int type = dictionary.metaType().id();
    const bool isDictionary = type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
    user->parse(isDictionary ? dictionary : QVariant(QVariantMap()));
    if (!KXCommons::judgeNil(keptId))
        user->user_id = keptId;
    if (!KXCommons::judgeNil(keptToken))
        user->token = keptToken;
    if (!KXCommons::judgeNil(keptThirdParty))
        user->thirdPartyUser = keptThirdParty;
    save();
}

bool KXUser::isLogin() { return userRecordSignsIn(*me()); }

bool KXUser::signsIn(const QVariant &dictionary)
{
    const int type = dictionary.metaType().id();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash)
        return false;
    const auto user = create();
    user->parse(dictionary);
    return userRecordSignsIn(*user);
}

int KXUser::getUsedDays()
{
    const QDateTime created = kxdate::dateWithFormatterString(me()->created);
    if (!created.isValid())
        return 0;
    return kxdate::daysToDate(created, KXClock::now());
}

void KXUser::clear()
{
    // No record class defines a clean-up step of its own, so the old record
    // is simply let go.
    setCurrentUser(create());
    save();
}

bool KXUser::save()
{
    // sig and im_id come from the chat login of this run and secret is read
    // by nobody: none of them outlives the process.
    KXUser stored = *me();
    stored.secret = QStringLiteral("");
    stored.sig = QStringLiteral("");
    stored.im_id = QStringLiteral("");
    // The file holds the login token: owner-only from its first byte.
    fnd::Error error;
    if (stored.writeToPath(filePath(), &error, fnd::AtomicFile::Access::OwnerOnly))
        return true;
    fnd::log::warn(QStringLiteral("the current user was not saved: %1").arg(error.localizedDescription()));
    return false;
}

QString KXUser::filePath() { return KXSandbox::filePathInUserCacheByFileName(kUserFileName); }
