#include "script/KXHotPatchManager.h"

#include "core/KXAppEngine.h"
#include "foundation/NotificationCenter.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

const QString kSuper = R"({"version":"3","packageName":"fix_20240501.zip","updateTime":"20240501"})";
const QString kUser = R"({"version":"2","packageName":"user_20240401.zip","updateTime":"20240401"})";

void useRemoteConfiguration(const QVariantMap &values)
{
    fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", values, fnd::PropertyList::Format::Xml);
    KXAppEngine::loadUCMConfigDic();
}

class KXHotPatchManagerTest : public ::testing::Test {
protected:
    KXHotPatchManagerTest()
    {
        manager->setPatchSetHandler([this](const KXHotPatchManager::PatchSet &set) { handled.push_back(set); });
    }

    testsupport::TempSandbox sandbox;
    std::unique_ptr<KXHotPatchManager> manager = std::make_unique<KXHotPatchManager>();
    std::vector<KXHotPatchManager::PatchSet> handled;
};

} // namespace

TEST_F(KXHotPatchManagerTest, TheSuperSetWinsWhileSwitchedOnElseTheUserSet)
{
    const struct {
        std::string desc;
        QVariantMap ucm;
        QString folder; // empty: nothing active
    } cases[] = {
        {"master switch off", {{"f_ios_patch_usable", "0"}, {"f_ios_patch_configer_super", kSuper},
                               {"f_ios_patch_switch_super", "1"}}, ""},
        {"master switch missing", {{"f_ios_patch_configer", kUser}, {"f_ios_patch_switch", "1"}}, ""},
        {"both on: super", {{"f_ios_patch_usable", "true"}, {"f_ios_patch_configer_super", kSuper},
                            {"f_ios_patch_switch_super", "1"}, {"f_ios_patch_configer", kUser},
                            {"f_ios_patch_switch", "1"}}, "super"},
        {"super switched off: user", {{"f_ios_patch_usable", "1"}, {"f_ios_patch_configer_super", kSuper},
                                      {"f_ios_patch_switch_super", "0"}, {"f_ios_patch_configer", kUser},
                                      {"f_ios_patch_switch", "1"}}, "user"},
        {"super switch must be exactly 1", {{"f_ios_patch_usable", "1"}, {"f_ios_patch_configer_super", kSuper},
                                            {"f_ios_patch_switch_super", "01"}}, ""},
        {"super descriptor not JSON: user", {{"f_ios_patch_usable", "1"}, {"f_ios_patch_configer_super", "{oops"},
                                             {"f_ios_patch_switch_super", "1"}, {"f_ios_patch_configer", kUser},
                                             {"f_ios_patch_switch", "1"}}, "user"},
        {"user descriptor missing", {{"f_ios_patch_usable", "1"}, {"f_ios_patch_switch", "1"}}, ""},
    };
    for (const auto &c : cases) {
        useRemoteConfiguration(c.ucm);
        handled.clear();
        const auto active = manager->loadHotPatchTryUpdate(true);
        EXPECT_EQ(active ? active->folder : QString(), c.folder) << c.desc;
        EXPECT_EQ(handled.size(), active ? 1u : 0u) << c.desc;
        if (active) {
            const QString json = c.folder == "super" ? kSuper : kUser;
            EXPECT_EQ(active->configer.value("packageName"), QJsonDocument::fromJson(json.toUtf8())["packageName"].toString())
                << c.desc;
        }
    }
}

TEST_F(KXHotPatchManagerTest, LaunchRunsWithoutDownloadingAndNewerRemoteConfigurationMayDownload)
{
    useRemoteConfiguration({{"f_ios_patch_usable", "1"}, {"f_ios_patch_configer", kUser}, {"f_ios_patch_switch", "1"}});
    EXPECT_TRUE(manager->applicationDidFinishLaunchingWithOptions(nullptr, {}));
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_FALSE(handled[0].mayDownload);

    fnd::NotificationCenter::defaultCenter().post("UCMUpdateSuccessNotification");
    ASSERT_EQ(handled.size(), 2u) << "posted on the main thread, handled before post returns";
    EXPECT_TRUE(handled[1].mayDownload);
    EXPECT_EQ(handled[1].folder, "user");

    manager.reset();
    fnd::NotificationCenter::defaultCenter().post("UCMUpdateSuccessNotification");
    EXPECT_EQ(handled.size(), 2u) << "a gone manager hears nothing";
}
