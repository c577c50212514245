/*
 * Checks the table that turns full activity names into the class names of screens, first on its
 * own and then through the router. A name the table does not hold comes back unchanged, which lets
 * class names pass through; the match is exact, down to case and a trailing space.
 */
#include "herodb/HeroScreens.h"
#include "herodb/KXViewDataParse+krov.h"

#include "network/KXViewDataParse.h"

#include <gtest/gtest.h>

namespace {

TEST(KXViewDataParseKrovTest, ActivityNamesOfTheDatabaseBecomeThisEditionsScreens)
{
    struct Case {
        const char *desc;
        QString name;
        QString expected;
    } cases[] = {
        {"equipment list", "com.mirevato.krov.ui.activity.EquipListActivity", "EquipmentListVC"},
        {"all heroes", "com.mirevato.krov.ui.activity.HeroAllActivity", "HeroController"},
        {"inscriptions", "com.mirevato.krov.ui.activity.MingwenActivity", "HeroInscriptionVC"},
        {"summoner skills", "com.mirevato.krov.ui.activity.ZhaohuanActivity", "HeroSummonerDetailVC"},
        {"a class name of this application", "VZFeedDetailVC", "VZFeedDetailVC"},
        {"another edition's activity", "com.mirevato.other.ui.activity.HeroAllActivity",
         "com.mirevato.other.ui.activity.HeroAllActivity"},
        {"case matters", "com.mirevato.krov.ui.activity.heroallactivity", "com.mirevato.krov.ui.activity.heroallactivity"},
        {"the whole name must match", "com.mirevato.krov.ui.activity.HeroAllActivity ",
         "com.mirevato.krov.ui.activity.HeroAllActivity "},
        {"a prefix is not enough", "com.mirevato.krov.ui.activity.HeroAll", "com.mirevato.krov.ui.activity.HeroAll"},
        {"empty", "", ""},
    };
    // Compared as std::string so that a failure prints readable text. A null and an empty QString
    // look the same in this form.
    for (const Case &c : cases)
        EXPECT_EQ(KXViewDataParseKrov::parseView(c.name).toStdString(), c.expected.toStdString()) << c.desc;
}

// The router reaches this table once the hero screens are registered, as
// the application does at start-up; the shared table still comes first.
TEST(KXViewDataParseKrovTest, TheRouterAsksThisTableOnceTheHeroScreensAreRegistered)
{
    // Registration has to come first, since the router does not know the hero table before it.
    ASSERT_TRUE(HeroScreens::registerAll());
    EXPECT_EQ(KXViewDataParse::changeNativeView("com.mirevato.krov.ui.activity.EquipListActivity").toStdString(),
              "EquipmentListVC");
    EXPECT_EQ(KXViewDataParse::changeNativeView("com.mirevato.krov.ui.activity.MingwenActivity").toStdString(),
              "HeroInscriptionVC");
    // This name lies outside the hero table's package and shows that the shared table still
    // answers.
    EXPECT_EQ(KXViewDataParse::changeNativeView("com.mirevato.video.activity.VideoActivity").toStdString(),
              "KXVideoList");
}

TEST(KXViewDataParseKrovTest, ANullNameStaysNull)
{
    // Tells null from empty, which the comparison in the first test cannot.
    EXPECT_TRUE(KXViewDataParseKrov::parseView(QString()).isNull());
}

} // namespace
