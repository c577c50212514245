#include "account/KXUser.h"

#include "core/KXCommons.h"
#include "core/KXSandbox.h"

#include "foundation/Log.h"
#include "foundation/Sandbox.h"

namespace {

const QString kUserFileName = QStringLiteral("user.me");

// The current record belongs to the sandbox it was read from: a test that
// points the sandbox at a fresh folder starts logged out there.
struct Current {
    QString root;
    std::shared_ptr<KXUser> user;
};

Current &current()
{
    static Current instance;
    return instance;
}

} // namespace

std::shared_ptr<KXUser> KXUser::me()
{
    Current &c = current();
    const QString root = fnd::Sandbox::root();
    if (!c.user || c.root != root) {
        auto user = create();
        if (!user->parseFile(filePath()))
            user->parse(QVariantMap());
        c = Current{root, std::move(user)};
    }
    return c.user;
}

bool KXUser::isLogin()
{
    const std::shared_ptr<KXUser> user = me();
    const bool hasId = !KXCommons::judgeNil(user->user_id) || !KXCommons::judgeNil(user->userid);
    return hasId && !KXCommons::judgeNil(user->token);
}

bool KXUser::save()
{
    fnd::Error error;
    if (me()->writeToPath(filePath(), &error))
        return true;
    fnd::log::warn(QStringLiteral("the current user was not saved: %1").arg(error.localizedDescription()));
    return false;
}

QString KXUser::filePath() { return KXSandbox::filePathInUserCacheByFileName(kUserFileName); }
