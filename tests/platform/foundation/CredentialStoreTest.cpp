// Secrets by service and account in an owner-only file that a killed save
// leaves as it was.
#include "foundation/CredentialStore.h"

#include "support/KilledChild.h"
#include "support/TempSandbox.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const char *const kCredentialKillPathVariable = "KX_CREDENTIAL_KILL_PATH";
const QString kCredentialKillChildTest = QStringLiteral("CredentialStoreKillChild.DISABLED_SavesUntilKilled");

mode_t modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// One generation's secret: its number, then a long run that repeats it.
QString generationSecret(int generation)
{
    return QStringLiteral("%1|").arg(generation) + QStringLiteral("p%1").arg(generation).repeated(500);
}

} // namespace

TEST(CredentialStoreTest, SecretsAreKeptByServiceAndAccountInAnOwnerOnlyFile)
{
    testsupport::TempSandbox sandbox;
    fnd::CredentialStore store = fnd::CredentialStore::standard();
    EXPECT_FALSE(store.secret("im", "10001").has_value());
    ASSERT_TRUE(store.setSecret("im", "10001", "sig-a"));
    ASSERT_TRUE(store.setSecret("im", "10002", "sig-b"));
    ASSERT_TRUE(store.setSecret("demo", "10001", "other service"));
    EXPECT_EQ(modeOf(store.filePath()), 0600u);

    fnd::CredentialStore again(store.filePath());
    EXPECT_EQ(again.secret("im", "10001"), "sig-a");
    EXPECT_EQ(again.secret("demo", "10001"), "other service");
    ASSERT_TRUE(again.setSecret("im", "10001", "sig-c"));
    EXPECT_EQ(store.secret("im", "10001"), "sig-c");
    ASSERT_TRUE(store.removeSecret("im", "10001"));
    EXPECT_FALSE(store.secret("im", "10001").has_value());
    EXPECT_EQ(store.secret("im", "10002"), "sig-b");
    EXPECT_TRUE(store.removeSecret("nothing", "here"));
    EXPECT_EQ(modeOf(QFileInfo(store.filePath()).absolutePath()), 0700u) << "its folder is the owner's too";
}

TEST(CredentialStoreTest, ADamagedFileReadsAsEmptyAndIsReplacedWhole)
{
    testsupport::TempSandbox sandbox;
    fnd::CredentialStore store = fnd::CredentialStore::standard();
    ASSERT_TRUE(store.setSecret("im", "a", "1"));
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage");
    file.close();
    EXPECT_FALSE(store.secret("im", "a").has_value());
    ASSERT_TRUE(store.setSecret("im", "b", "2"));
    EXPECT_EQ(store.secret("im", "b"), "2");
    EXPECT_EQ(modeOf(store.filePath()), 0600u);
}

TEST(CredentialStoreTest, AKilledSaveLeavesThePreviousContentWhole)
{
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        testsupport::TempSandbox sandbox;
        fnd::CredentialStore store = fnd::CredentialStore::standard();
        ASSERT_TRUE(store.setSecret("im", "gen", generationSecret(0)));
        const auto child = testsupport::KilledChild::run(kCredentialKillChildTest,
                                                         {{kCredentialKillPathVariable, store.filePath()}}, 30000,
                                                         quint32(trial) * 104729u + 3u);
        ASSERT_TRUE(child.ready) << child.output.toStdString();
        ASSERT_TRUE(child.killed) << child.output.toStdString();
        const std::optional<QString> secret = store.secret("im", "gen");
        ASSERT_TRUE(secret.has_value()) << "never a damaged or empty file";
        const int generation = secret->section('|', 0, 0).toInt();
        EXPECT_EQ(*secret, generationSecret(generation)) << "one generation, whole";
        EXPECT_EQ(modeOf(store.filePath()), 0600u);
    }
}

// Runs only inside the children started above: saves new generations until killed.
TEST(CredentialStoreKillChild, DISABLED_SavesUntilKilled)
{
    const QString path = qEnvironmentVariable(kCredentialKillPathVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "helper for CredentialStoreTest";
    fnd::CredentialStore store(path);
    testsupport::KilledChild::announceReady();
    for (int generation = 1;; ++generation)
        (void)store.setSecret("im", "gen", generationSecret(generation));
}
