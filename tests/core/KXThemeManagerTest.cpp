#include "ThemeFixture.h"

#include "core/KXThemeProtocol.h"
#include "core/kxconfig.h"

#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/View.h"

#include <QPointer>

namespace {

// A view that keeps a background key and re-applies it on every switch,
// remembering what it saw.
class ThemedView : public ui::View, public KXThemeProtocol {
public:
    ThemedView() { kxconfig::setConfigBackground(this, "B1"); }
    void viewSwitchTheme() override
    {
        ++switches;
        kxconfig::setConfigBackground(this, kxconfig::configBackground(this));
    }
    int switches = 0;
};

int launchedThemeType(KXThemeManager &manager)
{
    manager.applicationDidFinishLaunchingWithOptions(nullptr, {});
    return manager.themeType();
}

} // namespace

using KXThemeManagerTest = ThemeFixture;

TEST_F(KXThemeManagerTest, OnlyAStoredOneMeansNight)
{
    const struct {
        const char *desc;
        QVariant stored;
        int expected;
    } cases[] = {
        {"nothing stored", QVariant(), KXThemeTypeDay},
        {"0", QVariant(0), KXThemeTypeDay},
        {"1", QVariant(1), KXThemeTypeNight},
        {"2", QVariant(2), KXThemeTypeDay},
        {"-1", QVariant(-1), KXThemeTypeDay},
        {"a text that is no number", QVariant("night"), KXThemeTypeDay},
    };
    for (const auto &c : cases) {
        fnd::UserDefaults::standard().setObject(c.stored, KXThemeManager::ThemeTypeDefaultsKey);
        KXThemeManager fresh;
        EXPECT_EQ(launchedThemeType(fresh), c.expected) << c.desc;
        EXPECT_TRUE(fresh.applicationDidFinishLaunchingWithOptions(nullptr, {})) << c.desc;
    }
}

TEST_F(KXThemeManagerTest, TheChoiceIsOnDiskAndANewManagerStartsInIt)
{
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(manager->themeType(), KXThemeTypeNight);

    // Written out at once: another store reading the same file sees it.
    fnd::UserDefaults fromDisk(fnd::UserDefaults::standard().filePath());
    EXPECT_EQ(fromDisk.integerForKey(KXThemeManager::ThemeTypeDefaultsKey), 1);
    KXThemeManager nextRun;
    EXPECT_EQ(nextRun.themeType(), KXThemeTypeDay) << "nothing is read before launch";
    EXPECT_EQ(launchedThemeType(nextRun), KXThemeTypeNight);

    manager->switchToTheme(KXThemeTypeDay);
    KXThemeManager afterDay;
    EXPECT_EQ(launchedThemeType(afterDay), KXThemeTypeDay);
    EXPECT_EQ(fnd::UserDefaults(fnd::UserDefaults::standard().filePath())
                  .objectForKey(KXThemeManager::ThemeTypeDefaultsKey)
                  .toInt(),
              0);
}

TEST_F(KXThemeManagerTest, ASwitchRecoloursEveryObserverOnceFromTheNewTable)
{
    ThemedView first, second;
    manager->addThemeObserver(&first);
    manager->addThemeObserver(&first);
    manager->addThemeObserver(&second);
    ASSERT_EQ(first.backgroundColor(), tableColor(false, "B1"));
    ASSERT_NE(tableColor(false, "B1"), tableColor(true, "B1")) << "the fixture needs two different colours";

    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(first.switches, 1) << "added twice, told once";
    EXPECT_EQ(second.switches, 1);
    EXPECT_EQ(first.backgroundColor(), tableColor(true, "B1")) << "the night table was loaded before the observers ran";

    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(second.switches, 2);
    EXPECT_EQ(second.backgroundColor(), tableColor(false, "B1"));
}

TEST_F(KXThemeManagerTest, RemovedAndDestroyedObserversAreForgotten)
{
    ThemedView kept, removed;
    QPointer<ThemedView> destroyed = new ThemedView;
    QObject plain; // answers no viewSwitchTheme: ignored
    manager->addThemeObserver(&kept);
    manager->addThemeObserver(&removed);
    manager->addThemeObserver(destroyed);
    manager->addThemeObserver(&plain);
    manager->removeThemeObserver(&removed);
    delete destroyed.data();

    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(kept.switches, 1);
    EXPECT_EQ(removed.switches, 0);
}

TEST_F(KXThemeManagerTest, TheNotificationCarriesTheNewType)
{
    QList<QVariant> posted;
    QObject owner;
    fnd::NotificationCenter::defaultCenter().addObserver(
        &owner, KXThemeManager::ThemeChangedNotification, {}, nullptr,
        [&](const fnd::Notification &n) { posted << n.object; });

    manager->switchToTheme(KXThemeTypeNight);
    manager->switchToTheme(KXThemeTypeDay);
    manager->switchToTheme(KXThemeTypeDay); // no cover to remove: still announced
    ASSERT_EQ(posted.size(), 3);
    EXPECT_EQ(posted[0].toInt(), 1);
    EXPECT_EQ(posted[1].toInt(), 0);
    EXPECT_EQ(posted[2].toInt(), 0);
    EXPECT_TRUE(posted[0].canConvert<int>());
}

TEST_F(KXThemeManagerTest, TheEngineFindsItAndTheColourTableFollowsIt)
{
    EXPECT_EQ(KXAppEngine::themeManager(), manager);
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(KXAppEngine::colorForColorKey("T1"), tableColor(true, "T1"));
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(KXAppEngine::colorForColorKey("T1"), tableColor(false, "T1"));
}
