#include "network/UcmConfigController.h"

#include "network/UcmConfigCell.h"
#include "network/KXUCMManager.h"

#include "core/KXAppEngine.h"
#include "core/QStringPrinter.h"
#include "core/kxconfig.h"
#include "core/kxstring.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/text/Font.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "foundation/PropertyList.h"
#include "support/TempSandbox.h"

#include <gtest/gtest.h>

namespace {

double measured(const QString &text, double fontSize)
{
    return kxstring::boundingRectWithSize(text, QSizeF(375 - 40, 1000), ui::Font::systemFont(fontSize)).height();
}

class UcmConfigControllerTest : public ::testing::Test {
protected:
    UcmConfigControllerTest()
    {
        host.show();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
    }
    ~UcmConfigControllerTest() override { ui::View::deleteUnclaimedViews(); }

    // Shows the screen full size and lays its rows out.
    void show(UcmConfigController *screen)
    {
        window->setRootViewController(screen);
        screen->view()->setFrame(window->bounds());
        host.layoutIfNeeded();
    }

    testsupport::TempSandbox sandbox;
    ui::HostWindow host{ui::Size(375, 667)};
    ui::Window *window = nullptr;
};

TEST_F(UcmConfigControllerTest, TheRemoteConfigurationIsListedKeyByKey)
{
    fnd::PropertyList::writeFile(KXUCMManager::configurationPath(),
                                 QVariantMap{{"version", "3"}, {"f_splash_ad", "1"}, {"g_config_task", ""}},
                                 fnd::PropertyList::Format::Xml);
    KXAppEngine::loadUCMConfigDic();
    auto *screen = new UcmConfigController();
    EXPECT_EQ(screen->configType(), 0u);
    show(screen);

    EXPECT_EQ(screen->title(), "本地的UCM");
    QStringList rows;
    for (const UCMConfigModel &row : screen->dataArray())
        rows << row.title + "=" + row.content;
    EXPECT_EQ(rows, (QStringList{"f_splash_ad=1", "g_config_task=", "version=3"}));

    ui::TableView *table = screen->tableView();
    EXPECT_EQ(table, screen->tableView()) << "made once";
    EXPECT_EQ(table->frame(), ui::Rect(0, 0, 375, 667 - 64));
    EXPECT_EQ(table->separatorStyle(), ui::TableViewSeparatorStyle::None);
    auto *cell = dynamic_cast<UcmConfigCell *>(table->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "cellIdenty");
    EXPECT_EQ(cell->title()->text(), "g_config_task");
    EXPECT_EQ(cell->content()->text(), "空");
    EXPECT_EQ(kxconfig::configText(cell->title()), "T1");
    EXPECT_EQ(kxconfig::configText(cell->content()), "T2");
    EXPECT_EQ(cell->title()->frame().origin, ui::Point(20, 10));
    EXPECT_DOUBLE_EQ(cell->content()->frame().origin.y, cell->title()->frame().maxY() + 5);
    EXPECT_DOUBLE_EQ(cell->line()->frame().origin.y, cell->content()->frame().maxY() + 4);
}

TEST_F(UcmConfigControllerTest, ThePushTypeShowsTheClientIdentifierRow)
{
    auto *screen = new UcmConfigController(UcmConfigController::PushClientId);
    show(screen);
    ASSERT_EQ(screen->dataArray().size(), 1);
    EXPECT_EQ(screen->dataArray().first().title, "CID");
    EXPECT_EQ(screen->dataArray().first().content, "") << "no push manager registered here";
}

TEST(UcmConfigCellTest, RowHeightsGiveShortTextsAFixedPartAndLongTextsTheirMeasure)
{
    const QString longText = QString("很长的配置值").repeated(30);
    struct Case {
        const char *desc;
        UCMConfigModel model;
        double height;
    } cases[] = {
        {"both empty", {"", ""}, 33 + 15 + 5},
        {"one line each", {"f_splash_ad", "1"}, measured("f_splash_ad", 15) + 15 + measured("1", 12) + 5},
        {"a long value", {"g_config_score_url", longText},
         measured("g_config_score_url", 15) + 15 + measured(longText, 12) + 5},
        {"no value", {"f_splash_ad", ""}, measured("f_splash_ad", 15) + 15 + 15 + 5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(UcmConfigCell::heightForModel(c.model, 375), c.height) << c.desc;
    EXPECT_GT(measured(longText, 12), 3 * measured("1", 12)) << "the long value wraps";
}

} // namespace
