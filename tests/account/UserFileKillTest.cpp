// The current user's file under a process killed while it saves: at the next
// start the file is the old record or the new one, whole and owner-only, and
// nothing the save had begun is left beside it.
#include "UserFixture.h"

#include "support/KilledChild.h"

#include "foundation/Sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const char *const kUserKillRootVariable = "KX_USER_KILL_ROOT";
const QString kUserKillChildTest = QStringLiteral("UserFileKillChild.DISABLED_SavesUntilKilled");
constexpr int kUserKillTrials = 30;
constexpr int kUserKillMaxPauseMicroseconds = 40000;
// The same user throughout: a login of another user clears the file first, by design.
const QString kUserKillId = QStringLiteral("1001");

// One generation of the record: the same user, every field telling the generation.
QVariantMap userKillRecord(const QString &userId, int generation)
{
    QVariantMap user = accounttest::fullUserDictionary(userId);
    user.insert("nickname", QStringLiteral("gen-%1").arg(generation));
    user.insert("signature", QStringLiteral("gen-%1 ").repeated(200).arg(generation));
    return user;
}

} // namespace

TEST(UserFileKillTest, AKilledSaveLeavesTheOldOrTheNewRecordWholeOwnerOnlyAndNoTemporaryFileAfterTheNextStart)
{
    int caughtMidSave = 0;
    for (int trial = 0; trial < kUserKillTrials; ++trial) {
        SCOPED_TRACE(trial);
        testsupport::TempSandbox sandbox;
        // Half the trials kill the very first save of a fresh install.
        const bool hadUser = trial % 2 == 1;
        if (hadUser) {
            KXUser::setUserInfo(userKillRecord(kUserKillId, 0));
            ASSERT_TRUE(KXUser::isLogin());
        }
        const QString file = KXUser::filePath();
        const QString folder = QFileInfo(file).absolutePath();
        const testsupport::KilledChild::Outcome child = testsupport::KilledChild::run(
            kUserKillChildTest, {{kUserKillRootVariable, sandbox.root()}}, kUserKillMaxPauseMicroseconds,
            quint32(trial) * 7919u + 17u);
        ASSERT_TRUE(child.ready) << child.output.toStdString();
        ASSERT_TRUE(child.killed) << child.output.toStdString();
        if (!testsupport::KilledChild::temporariesIn(folder).isEmpty())
            ++caughtMidSave;

        // The next start: a fresh sandbox root for the record, then back to this one.
        {
            testsupport::TempSandbox elsewhere;
            KXUser::me();
        }
        const std::shared_ptr<KXUser> user = KXUser::me();
        EXPECT_EQ(testsupport::KilledChild::temporariesIn(folder), QStringList()) << "the start removes what the killed save began";
        if (!QFileInfo::exists(file)) {
            EXPECT_FALSE(hadUser) << "a stored user is never lost";
            EXPECT_FALSE(KXUser::isLogin());
            continue;
        }
        EXPECT_GT(QFileInfo(file).size(), 0) << "never an empty user file";
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << "the token is the owner's alone";
        EXPECT_TRUE(KXUser::isLogin()) << "the file holds a whole record";
        EXPECT_EQ(user->user_id, kUserKillId);
        const QString generation = user->nickname;
        EXPECT_TRUE(generation.startsWith("gen-")) << generation.toStdString();
        EXPECT_EQ(user->signature, QStringLiteral("%1 ").arg(generation).repeated(200)) << "one generation throughout";
    }
    RecordProperty("caught_mid_save", caughtMidSave);
}

// Runs only inside the children started above: saves the record again and
// again, a new generation each time, until it is killed.
TEST(UserFileKillChild, DISABLED_SavesUntilKilled)
{
    const QString root = qEnvironmentVariable(kUserKillRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "helper for UserFileKillTest";
    fnd::Sandbox::setRoot(root);
    KXUser::me();
    testsupport::KilledChild::announceReady();
    // Bounded, so a parent that never kills does not leave this running.
    for (int generation = 1; generation < 20000; ++generation)
        KXUser::setUserInfo(userKillRecord(kUserKillId, generation));
}
