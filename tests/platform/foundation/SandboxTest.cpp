#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SandboxTest, FreshRootHasThePhoneLayout)
{
    testsupport::TempSandbox sandbox;
    EXPECT_EQ(fnd::Sandbox::root(), sandbox.root());
    for (const QString &folder : {fnd::Sandbox::documents(), fnd::Sandbox::caches(),
                                  fnd::Sandbox::preferences(), fnd::Sandbox::tmp()}) {
        EXPECT_TRUE(folder.startsWith(sandbox.root())) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    }
}

TEST(SandboxTest, HomeArgumentChoosesTheRoot)
{
    testsupport::TempSandbox outer;
    const QString home = outer.root() + "/chosen";
    fnd::Sandbox::initFromArguments({"app", "--home", home});
    EXPECT_EQ(fnd::Sandbox::root(), home);
    EXPECT_TRUE(QFileInfo(home + "/Library/Preferences").isDir());
}

TEST(SandboxTest, HomeArgumentWithoutAUsableValueKeepsTheRootAndLeavesTheCurrentFolderAlone)
{
    testsupport::TempSandbox sandbox;
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    const struct {
        const char *desc;
        QStringList arguments;
    } cases[] = {
        {"no value after it", {"app", "--home"}},
        {"an empty value", {"app", "--home", "", "--screenshot", "shot.png"}},
    };
    for (const auto &c : cases) {
        fnd::Sandbox::initFromArguments(c.arguments);
        EXPECT_EQ(fnd::Sandbox::root(), sandbox.root()) << c.desc;
        EXPECT_TRUE(QDir(current.path()).isEmpty()) << c.desc;
    }
    QDir::setCurrent(previous);
}
