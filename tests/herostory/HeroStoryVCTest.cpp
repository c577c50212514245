// The story page from a hero record: its two sections, heights, header and
// footers, the story text, and the player going with the page.
#include "HeroStoryFixture.h"

#include "herodb/model/HeroInfoData.h"
#include "herodb/HeroStoryCell.h"
#include "herodb/HeroStoryVC.h"
#include "herodb/HeroVideoCell.h"
#include "inscription/DiscountCollectionReusableView.h"

#include "analytics/AnalyticsClient.h"
#include "media/MoviePlayer.h"
#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"

#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the story page from a hero record and checks what its table shows, how tall each part is
// and when its player goes away. showPage() hands over the data, adds the view to the root screen
// and lays out the page and then the table, so rows and cells can be read as soon as it returns.
// The tests own the page and delete it themselves, which also takes its view and any player along.
// The row height is compared with a separately measured cell, so the page and the cell have to
// agree on one way of measuring.
const QString kHeroStoryTestStory = QStringLiteral(
    "长城守卫军的统领，镇守边关多年。\\n他曾在风雪中独自守住关口三天三夜，直到援军到来。\n此后人们称他为不动的盾。");

// An empty story or video gives a hero without that part; the still picture is set either way and
// comes from the shared development server.
std::shared_ptr<HeroInfoData> heroStoryTestHero(const QString &story, const QString &video)
{
    auto hero = std::make_shared<HeroInfoData>();
    hero->id = QStringLiteral("101");
    hero->name = QStringLiteral("铠");
    hero->describes = story;
    hero->video_ossdata = video;
    hero->videoimg_ossdata = testsupport::DevServer::shared().baseUrl() + "/files/images/green.jpg";
    return hero;
}

} // namespace

class HeroStoryVCTest : public herostorytest::HeroStoryFixture {
protected:
    // The page's view on the root screen, laid out.
    HeroStoryVC *showPage(const std::shared_ptr<HeroInfoData> &hero)
    {
        // The caller gets a plain pointer and must delete it. The data goes in before view() is
        // first called, so the first layout already has the hero to read.
        auto *page = new HeroStoryVC();
        page->setData(hero);
        page->view()->setFrame(root->view()->bounds());
        root->view()->addSubview(page->view());
        page->view()->layoutIfNeeded();
        page->tableView()->layoutIfNeeded();
        return page;
    }
};

TEST_F(HeroStoryVCTest, AVideoRowThenTheStoryUnderItsHeaderWithFootersOfTenOnTheDesignScreen)
{
    // The client has to run before the page is shown, or the page's event would not be in the file
    // read at the end.
    analytics::AnalyticsClient::shared().startWithAppKey(QStringLiteral("heroStoryTestKey"), 0, QStringLiteral("develop"));
    HeroStoryVC *page = showPage(heroStoryTestHero(kHeroStoryTestStory, clip("hero.mp4")));
    ui::TableView *table = page->tableView();
    EXPECT_EQ(page->title(), "英雄背景");
    EXPECT_EQ(table->frame(), root->view()->bounds());
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(0), 1);
    EXPECT_EQ(table->numberOfRows(1), 1);
    EXPECT_FALSE(table->allowsSelection());

    EXPECT_DOUBLE_EQ(table->rectForRow(ui::IndexPath::forRow(0, 0)).height(), HeroStoryVC::VideoRowHeight);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).height(), 0) << "no header over the video";
    EXPECT_EQ(table->headerViewForSection(0), nullptr);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).height(), 52);
    auto *header = dynamic_cast<DiscountCollectionReusableView *>(table->headerViewForSection(1));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header, page->header());
    EXPECT_EQ(header->title(), "背景故事");
    EXPECT_DOUBLE_EQ(table->rectForFooterInSection(0).height(), 10);
    EXPECT_DOUBLE_EQ(table->rectForFooterInSection(1).height(), 10);

    auto *video = dynamic_cast<HeroVideoCell *>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(video, nullptr);
    // The page keeps the video cells its table handed out; the first one must be the very cell in
    // the row, as the page reaches the player through it.
    ASSERT_FALSE(page->storeVideCell().isEmpty());
    EXPECT_EQ(page->storeVideCell().first(), video);
    EXPECT_EQ(video->videoUrl(), clip("hero.mp4"));
    EXPECT_EQ(video->imageUrl(), page->data()->videoimg_ossdata);
    EXPECT_EQ(video->player(), nullptr) << "nothing plays by itself";

    auto *story = dynamic_cast<HeroStoryCell *>(table->cellForRow(ui::IndexPath::forRow(0, 1)));
    ASSERT_NE(story, nullptr);
    // The test story has one break written as a backslash and n and one real newline, so two
    // newlines prove that the first was turned and the second kept.
    EXPECT_EQ(story->heroStory()->text().count('\n'), 2);
    EXPECT_FALSE(story->heroStory()->text().contains("\\n"));
    // The row is as tall as a fresh cell measures the same text.
    HeroStoryCell measure;
    // This cell stands outside any table and gets the raw story, so equal heights mean that the
    // row was measured after the same break handling.
    measure.setCellWithStory(kHeroStoryTestStory);
    const double height = table->rectForRow(ui::IndexPath::forRow(0, 1)).height();
    EXPECT_DOUBLE_EQ(height, measure.getCellHeight());
    EXPECT_GT(height, 3 * 15) << "three lines at least";

    QFile events(analytics::AnalyticsClient::eventFilePath());
    ASSERT_TRUE(events.open(QIODevice::ReadOnly));
    // The quotes are part of the search, so a longer event name that merely contains this one
    // would not match.
    EXPECT_TRUE(events.readAll().contains("\"heroWay_story\""));
    analytics::AnalyticsClient::shared().reset();
    delete page;
}

TEST_F(HeroStoryVCTest, AShortScreenHasFootersOfItsDesignHeightAsIf568Tall)
{
    // Heights under 568 count as 568: the 480 and 568 screens both give 10 * 568 / 667, about
    // 8.52, while 736 gives about 11.03.
    const struct {
        const char *desc;
        ui::Size screen;
        double footer;
    } cases[] = {
        {"480 tall", ui::Size(320, 480), 10 * 568 / 667.0},
        {"568 tall", ui::Size(320, 568), 10 * 568 / 667.0},
        {"736 tall", ui::Size(414, 736), 10 * 736 / 667.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The size must change before the page is made, since showPage() copies the root view's
        // bounds into the page.
        host->setScreenSize(c.screen);
        EXPECT_DOUBLE_EQ(HeroStoryVC::sectionFooterHeight(), c.footer);
        HeroStoryVC *page = showPage(heroStoryTestHero(QString(), QString()));
        EXPECT_DOUBLE_EQ(page->tableView()->rectForFooterInSection(1).height(), c.footer);
        EXPECT_DOUBLE_EQ(page->tableView()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 215)
            << "the video row whether or not the hero has a video";
        // Each page goes before the next size is set, so the root view does not gather pages laid
        // out for other screens.
        delete page;
    }
    // The loop ends with the 736 tall screen still set, so the default is put back here.
    host->setScreenSize(ui::HostWindow::defaultSize());
}

TEST_F(HeroStoryVCTest, TheStoryCellBreaksAtBackslashNAndKeepsRealBreaks)
{
    // In the third case only the backslash followed by n becomes a break; the one before 丁 stays
    // as it is. The fourth makes sure that an empty story is accepted.
    const struct {
        const char *desc;
        QString story;
        QString shown;
    } cases[] = {
        {"escaped break", "第一段\\n第二段", "第一段\n第二段"},
        {"real break", "第一段\n第二段", "第一段\n第二段"},
        {"both, and a lone backslash", "甲\\n乙\n丙\\丁", "甲\n乙\n丙\\丁"},
        {"empty", "", ""},
    };
    // One cell takes all the stories in turn, as a reused row would, so text left over from the
    // case before would show up as a mismatch.
    HeroStoryCell cell;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        cell.setCellWithStory(c.story);
        EXPECT_EQ(cell.heroStory()->text(), c.shown);
        const auto &runs = cell.heroStory()->attributedText().runs();
        // Empty text has no run to inspect, and front() on an empty list would be undefined.
        if (!c.shown.isEmpty()) {
            // A single run means that the spacing and wrapping below cover the whole text,
            // including what follows a break.
            ASSERT_EQ(runs.size(), 1u);
            ASSERT_TRUE(runs.front().attributes.paragraphStyle.has_value());
            EXPECT_DOUBLE_EQ(runs.front().attributes.paragraphStyle->lineSpacing, 4);
            EXPECT_EQ(runs.front().attributes.paragraphStyle->lineBreakMode, ui::LineBreakMode::CharWrap);
            EXPECT_FALSE(runs.front().attributes.font.has_value()) << "the label's own font";
        }
    }
    // Escaped and real breaks measure alike; more lines, more height.
    cell.setCellWithStory("第一段\\n第二段");
    const double escaped = cell.getCellHeight();
    cell.setCellWithStory("第一段\n第二段");
    EXPECT_DOUBLE_EQ(cell.getCellHeight(), escaped);
    cell.setCellWithStory("第一段");
    const double one = cell.getCellHeight();
    // The second line must add more than 15 points, so a break that was merely kept in the text
    // without taking up a line would fail.
    EXPECT_GT(escaped, one + 15);
    // One character repeated 200 times has no break of either kind, so the extra height can come
    // from wrapping alone.
    cell.setCellWithStory(QString(200, QChar(0x5b57)));
    EXPECT_GT(cell.getCellHeight(), 5 * one) << "a long text wraps at the screen's width";
}

TEST_F(HeroStoryVCTest, LeavingThePageLeavesNoPlayer)
{
    // With the end of the clip held back the movie cannot finish by itself, so a player gone at
    // the end was ended by deleting the page.
    ASSERT_TRUE(keepClipPlaying());
    HeroStoryVC *page = showPage(heroStoryTestHero(kHeroStoryTestStory, clip("hero.mp4")));
    auto *video = dynamic_cast<HeroVideoCell *>(page->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(video, nullptr);
    ui::test::tap(video->playButton());
    ASSERT_TRUE(waitUntilPlaying(video));
    // A QPointer turns null when its object is destroyed, so it can still be asked after the page
    // and the cell are gone; a plain pointer would dangle.
    QPointer<media::MoviePlayer> player = video->player();
    delete page;
    EXPECT_TRUE(player.isNull()) << "stopped, shut down and gone with the page";

    // A page whose table never handed out a video cell goes quietly.
    auto *bare = new HeroStoryVC();
    bare->setData(heroStoryTestHero(QString(), QString()));
    // The view of this page was not asked for, so there is no table row and no player behind the
    // call.
    bare->destroyPlayer();
    delete bare;
}
