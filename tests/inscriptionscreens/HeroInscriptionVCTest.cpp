// The inscription simulator as links open it: made by the class name the
// native-view router gives for its activity, an empty page.
#include "../core/QStringPrinter.h"
#include "../core/ThemeFixture.h"

#include "inscription/HeroInscriptionVC.h"

#include "herodb/KXViewDataParse+krov.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/ViewController.h"

#include <gtest/gtest.h>

#include <memory>

class HeroInscriptionVCTest : public ThemeFixture {};

TEST_F(HeroInscriptionVCTest, TheRoutersClassNameMakesAnEmptySimulator)
{
    ASSERT_TRUE(HeroInscriptionVC::registerByName());
    ASSERT_TRUE(HeroInscriptionVC::registerByName()) << "harmless to repeat";
    const QString className = KXViewDataParseKrov::parseView("com.mirevato.krov.ui.activity.MingwenActivity");
    ASSERT_EQ(className, "HeroInscriptionVC");
    std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>(className);
    auto *page = dynamic_cast<HeroInscriptionVC *>(made.get());
    ASSERT_NE(page, nullptr);

    EXPECT_TRUE(page->generalAllKeys().isEmpty());
    EXPECT_TRUE(page->generalAllValues().isEmpty());
    EXPECT_TRUE(page->adventureAllKeys().isEmpty());
    EXPECT_TRUE(page->adventureAllValues().isEmpty());
    EXPECT_FALSE(page->isModified()) << "nothing placed yet";

    page->view();
    EXPECT_EQ(page->title(), "铭文模拟器");
    EXPECT_FALSE(page->isModified()) << "loading the page places nothing";
}
