#pragma once

#include "account/KXUser.h"

#include "core/QStringPrinter.h"

#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

namespace accounttest {

// A fresh sandbox (so a logged-out current user), optionally holding a
// stored user file.
class UserFixture : public ::testing::Test {
protected:
    // In the sandbox in use now.
    static QString userFile() { return fnd::Sandbox::caches() + "/userCache/user.me"; }
    static void storeUser(const QVariantMap &dictionary)
    {
        QDir().mkpath(QFileInfo(userFile()).path());
        ASSERT_TRUE(fnd::PropertyList::writeFile(userFile(), dictionary, fnd::PropertyList::Format::Xml));
    }
    static QVariantMap storedUser()
    {
        const auto stored = fnd::PropertyList::readFile(userFile());
        return stored ? stored->toMap() : QVariantMap();
    }

    testsupport::TempSandbox m_sandbox;
};

// A server user dictionary with every field of the record set to a value of
// its own (the nested game role too).
inline QVariantMap fullUserDictionary(const QString &userId = QStringLiteral("1001"))
{
    QVariantMap user;
    for (const QString &key : KXUser::fields().jsonKeys()) {
        if (key != "extrInfo" && key != "user_mox_info" && key != "userEmoji")
            user.insert(key, key + "-value");
    }
    user.insert("user_id", userId);
    user.insert("userid", userId);
    user.insert("token", "tok-" + userId);
    user.insert("created", "2024-03-18 09:30:00");
    QVariantMap role;
    for (const QString &key : KXPersonUserMoxInfo::fields().jsonKeys()) {
        if (key != "extrInfo")
            role.insert(key, "role-" + key);
    }
    user.insert("user_mox_info", role);
    user.insert("userEmoji", QVariantList{QVariantMap{{"name", "smile"}, {"dirname", "faces"}}});
    return user;
}

} // namespace accounttest
