#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include <QFileInfo>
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
