// The skin gallery's stand-in: the hero's skins from the pack in use, the
// first skin's name kept, its names listed and its event recorded.
#include "HeroDetailFixture.h"

#include "inscription/HeroSkinVC.h"

#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"
#include "ui/text/Label.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class HeroSkinVCTest : public HeroDetailFixture {
protected:
    void TearDown() override
    {
        QDir(KXDataPackInstaller::packFolder()).removeRecursively();
        KXUpdateDataManager::updateLocalData();
        HeroDetailFixture::TearDown();
    }
    // A pack newer than the bundle's with one skin file, in use from now on.
    static void installSkins(const QByteArray &heroSkins)
    {
        const QString root = KXDataPackInstaller::packFolder();
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        };
        write(root + "/" + KXDataPackInstaller::TableFolderName + "/tblheroskin/group/groupby_hero_id/108.json",
              heroSkins);
        write(root + "/" + KXDataPackInstaller::VersionFileName, "\"packdata_version\": 99,");
        KXUpdateDataManager::updateLocalData();
        ASSERT_TRUE(KXUpdateDataManager::useDownloadedPack());
        ModelDataManager::resetSharedManagerForTests();
    }
};

TEST_F(HeroSkinVCTest, TheFirstSkinsNameIsKeptAndEveryNameListedWhenTheViewLoads)
{
    installSkins(R"({"data":[{"id":"10801","skin_name":"星夜"},{"id":"10802","skin_name":"赤焰"},{"id":"10803"}]})");
    HeroSkinVC gallery;
    gallery.setData("108");
    EXPECT_EQ(gallery.heroId(), "108");
    EXPECT_EQ(gallery.skinName(), "星夜");
    EXPECT_EQ(gallery.skinNames(), QStringList({"星夜", "赤焰", ""}));
    EXPECT_FALSE(recordedEvents().contains("heroWay_skin")) << "not before the view loads";

    gallery.view();
    EXPECT_EQ(recordedEvents().count("heroWay_skin"), 1);
    ASSERT_EQ(gallery.nameLabels().size(), 3);
    EXPECT_EQ(gallery.nameLabels()[1]->text(), "赤焰");
    EXPECT_EQ(gallery.nameLabels()[1]->superview(), gallery.view());
}

TEST_F(HeroSkinVCTest, AHeroWithoutSkinsKeepsNoName)
{
    installSkins(R"({"data":[]})");
    HeroSkinVC gallery;
    gallery.setData("108");
    EXPECT_TRUE(gallery.skinName().isEmpty());
    gallery.setData("999");
    EXPECT_TRUE(gallery.skinNames().isEmpty());
    gallery.view();
    EXPECT_TRUE(gallery.nameLabels().isEmpty());
}
