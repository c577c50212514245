// The bundle's pack reaches the other editions' pages: guide entries whose
// templates name them, opened with the entry's page id and title, each page
// showing its file's content.
#include "EditionPageFixture.h"

#include "guide/editions/VZChapterListVC.h"
#include "guide/editions/VZDungeonsListVC.h"
#include "guide/editions/VZEquipsListVC.h"
#include "guide/model/KXGuideList.h"

#include "core/QStringPrinter.h"
#include "network/KBaseContent+Strategy.h"

#include <functional>

namespace {

using EditionPagesReachedTest = EditionPageFixture;

} // namespace

// Follows the bundle's own data from the guide tab to three pages. The first template config names
// the file that holds the guide entries; each case finds its entry by name, takes the template id
// from nextTemplet and checks which screen that template names. The page is then opened with the
// entry's paramId and paramTitle, and its loaded items are counted.
TEST_F(EditionPagesReachedTest, GuideEntriesOfTheBundleOpenTheChapterDungeonAndEquipmentPages)
{
    const auto first = KXStrategyDataManager::getfirstViewTempletConfig();
    ASSERT_NE(first, nullptr);
    const auto entries = KBaseContentStrategy::initWithViewDataFileName<KXGuideList>(first->localDataPath);
    const struct {
        QString entryName;
        QString screen;
        std::function<int(KXStrategyBaseVC *)> content;
        int count;
    } cases[] = {
        {"章节", "VZChapterListVC",
         [](KXStrategyBaseVC *p) {
             auto *page = dynamic_cast<VZChapterListVC *>(p);
             return page ? int(page->tableController()->dataArray().size()) : -1;
         },
         3},
        {"副本", "VZDungeonsListVC",
         [](KXStrategyBaseVC *p) {
             auto *page = dynamic_cast<VZDungeonsListVC *>(p);
             return page ? int(page->dataArray().size()) : -1;
         },
         6},
        {"装备图鉴", "VZEquipsListVC",
         [](KXStrategyBaseVC *p) {
             auto *page = dynamic_cast<VZEquipsListVC *>(p);
             return page ? int(page->equipsArray().size()) : -1;
         },
         9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entryName.toStdString());
        std::shared_ptr<KXGuideData> entry;
        // The loop runs to the end, so of two entries with the same name the later one is used.
        // With no match entry stays null, and the assert below ends the test before it is read.
        for (const auto &e : entries->data.records())
            if (e->name == c.entryName)
                entry = e;
        ASSERT_NE(entry, nullptr) << "an entry of the guide tab";
        EXPECT_EQ(entry->flag, "1") << "it opens a template";
        const auto pageTemplate = KXStrategyDataManager::getViewTempletConfigWithID(entry->nextTemplet);
        ASSERT_NE(pageTemplate, nullptr);
        EXPECT_EQ(pageTemplate->viewTempletName, c.screen);
        auto *page = openPage<KXStrategyBaseVC>(entry->nextTemplet, entry->paramId, entry->paramTitle);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), c.entryName);
        // For a page of another class the cast in the lambda gives null and the count is -1, which
        // matches none of the expected counts.
        EXPECT_EQ(c.content(page), c.count) << "the page's file was read";
    }
}
