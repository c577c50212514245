#include "NamedTestScreen.h"

#include "core/KXNamedScreen.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/NavigationController.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kNamedTestScreenClass = QStringLiteral("NamedTestScreen");

class KXNamedScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fnd::ClassRegistry::registerClass<NamedTestScreen, ui::ViewController>(kNamedTestScreenClass);
    }
};

TEST_F(KXNamedScreenTest, ARegisteredScreenIsMadeWithItsPropertiesAndTitle)
{
    std::unique_ptr<ui::ViewController> made = KXNamedScreen::make(
        kNamedTestScreenClass,
        {{"itemId", "42"}, {"count", 3}, {"title", QStringLiteral("详情")}});
    auto *screen = dynamic_cast<NamedTestScreen *>(made.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->itemId(), "42");
    EXPECT_EQ(screen->count(), 3);
    EXPECT_EQ(screen->title(), "详情");
}

// A screen opened without one of its arguments would show an empty page:
// each of these makes nothing.
TEST_F(KXNamedScreenTest, AnUnknownNameOrAPropertyItCannotTakeMakesNothing)
{
    const struct Case {
        const char *desc;
        QString className;
        QVariantMap properties;
    } cases[] = {
        {"a name nobody registered", "NoSuchScreen", {}},
        {"the empty name", "", {}},
        {"a property the screen does not have", kNamedTestScreenClass, {{"itemID", "42"}}},
        {"a value of a type the property cannot take", kNamedTestScreenClass,
         {{"itemId", QVariantMap{{"id", "42"}}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KXNamedScreen::make(c.className, c.properties), nullptr) << c.desc;
}

TEST_F(KXNamedScreenTest, PushPutsTheScreenOnTheNavigationOrReportsThatNothingWasPushed)
{
    ui::NavigationController navigation(new ui::ViewController());
    EXPECT_FALSE(KXNamedScreen::push(nullptr, kNamedTestScreenClass, {{"itemId", "7"}}, false));
    EXPECT_FALSE(KXNamedScreen::push(&navigation, "NoSuchScreen", {}, false));
    EXPECT_EQ(navigation.viewControllers().size(), 1);

    EXPECT_TRUE(KXNamedScreen::push(&navigation, kNamedTestScreenClass, {{"itemId", "7"}}, false));
    auto *top = dynamic_cast<NamedTestScreen *>(navigation.topViewController());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->itemId(), "7");
}

} // namespace
