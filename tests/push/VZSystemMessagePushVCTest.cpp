#include "MessageScreenFixture.h"

#include "push/VZSystemMessageCell.h"
#include "push/VZSystemMessageImageArr.h"
#include "push/VZSystemMessageImageView.h"
#include "push/VZSystemMessageListData.h"
#include "push/VZSystemMessageListDataDataLink.h"
#include "push/VZSystemMessagePushVC.h"
#include "push/VZSystemMessageTextView.h"

#include "core/kxstring.h"

#include "foundation/ClassRegistry.h"

#include "ui/Screen.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/testing/TouchInput.h"

#include <limits>

namespace {

const QString kAnnouncementListAction = QStringLiteral("announcement.list");
const QString kAnnouncementTruncateAction = QStringLiteral("announcement.truncate");

using Announcement = std::shared_ptr<VZSystemMessageListData>;

QStringList shownIds(KXModelTableViewController *list)
{
    QStringList ids;
    for (const std::any &item : list->dataArray())
        ids << std::any_cast<Announcement>(item)->id;
    return ids;
}

} // namespace

class VZSystemMessagePushVCTest : public MessageScreenFixture {
protected:
    VZSystemMessagePushVC *open()
    {
        auto *screen = push(new VZSystemMessagePushVC([this] { ++reads; }, [this] { ++clears; }));
        screen->setTitle(QStringLiteral("系统公告"));
        return screen;
    }
    static QString readMark() { return KXAppEngineSystemMessage::maxReadSystemMsgId(KXAppEngine::shareEngine()); }
    static QString deleteMark() { return KXAppEngineSystemMessage::maxDeleteSystemMsgId(KXAppEngine::shareEngine()); }

    int reads = 0;
    int clears = 0;
};

TEST_F(VZSystemMessagePushVCTest, EachPageLoadedIsReadAndTheMarkTakesTheLastIdOfEveryPageEvenALowerOne)
{
    VZSystemMessagePushVC *screen = open();
    KXModelTableViewController *list = screen->tableController();
    ASSERT_TRUE(waitForRows(list, 10));
    EXPECT_EQ(shownIds(list), QString("3 4 5 6 7 8 9 10 11 12").split(' ')) << "the newest ten, oldest first";
    EXPECT_EQ(pageParam(kAnnouncementListAction, 0, "last_id"), "0");
    EXPECT_EQ(readMark(), "12");
    EXPECT_EQ(reads, 1);

    // Pulling at the top brings the page before the first row and stores its
    // last id, although it is lower: the mark takes the value it is given.
    list->headerRefereshData();
    ASSERT_TRUE(waitForRows(list, 12));
    EXPECT_EQ(pageParam(kAnnouncementListAction, 1, "last_id"), "3");
    EXPECT_EQ(shownIds(list).first(2), QStringList({"1", "2"}));
    EXPECT_EQ(readMark(), "2");
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(list->needMore()) << "a short page ends the paging";
}

TEST_F(VZSystemMessagePushVCTest, BubblesFollowTheirTextsAndPicturesAndLinksOpenByType)
{
    VZSystemMessagePushVC *screen = open();
    KXModelTableViewController *list = screen->tableController();
    ASSERT_TRUE(waitForRows(list, 10));
    const double w = ui::Screen::bounds().width();
    const QFont font = ui::Font::systemFont(16);
    for (int row = 0; row < 10; ++row) {
        const Announcement record = std::any_cast<Announcement>(list->dataArray().at(size_t(row)));
        SCOPED_TRACE(record->id.toStdString());
        // Each row as the list lays it out: its height from the class, then filled.
        auto owned = std::make_unique<VZSystemMessageCell>();
        VZSystemMessageCell *cell = owned.get();
        cell->setFrame(ui::Rect(0, 0, w, VZSystemMessageCell::cellHeight(record)));
        cell->setData(record);
        ASSERT_NE(cell->bubble(), nullptr);
        EXPECT_NEAR(cell->bubble()->frame().x(), w * 62 / 375, 0.01);
        EXPECT_NEAR(cell->bubble()->frame().y(), 44, 0.01);
        if (record->type == "textlink") {
            const QRectF text = kxstring::boundingRectWithSize(record->text, QSizeF(w * 0.64, 1e9), font);
            const QRectF link = kxstring::boundingRectWithSize(record->link->text, QSizeF(w * 0.64, 1e9), font);
            const double width = text.height() > 30 ? w * 268 / 375 : std::max(text.width(), link.width()) + 28;
            EXPECT_NEAR(cell->bubble()->frame().width(), width, 0.01);
            EXPECT_NEAR(cell->bubble()->frame().height(), text.height() + 2 * link.height() + 20, 0.01);
            EXPECT_NEAR(cell->frame().height(), cell->bubble()->frame().height() + 44, 0.01);
            ASSERT_NE(cell->bubble()->linkButton(), nullptr);
            EXPECT_EQ(cell->bubble()->linkButton()->currentTitle(), "查看详情");
        } else {
            auto *pictures = dynamic_cast<VZSystemMessageImageArr *>(cell->bubble());
            ASSERT_NE(pictures, nullptr);
            EXPECT_NEAR(pictures->frame().width(), w * 268 / 375, 0.01);
            ASSERT_EQ(pictures->items().size(), 2);
            EXPECT_NEAR(pictures->items().at(1)->frame().height(), 74, 0.01) << "the row kind";
            EXPECT_NEAR(pictures->items().at(0)->picture()->frame().height(), ui::Screen::bounds().height() * 134 / 667,
                        0.01);
            EXPECT_NEAR(cell->frame().height(), pictures->frame().height() + 59, 0.01);
            EXPECT_EQ(pictures->linkButton(), nullptr);
        }
    }

    // The seed's links: 101 opens outside, 100 the browser titled like the
    // screen, 0 the post, 3 nothing.
    struct Case {
        QString type;
        QString data;
        QString pushedClass; // empty: nothing pushed
        bool outside;
    };
    // The in-application browser is there only in builds with the web
    // engine (the message journey follows such a link there).
    const QString browser = fnd::ClassRegistry::contains("WebVC") ? "WebVC" : "";
    const Case cases[] = {
        {"101", "http://127.0.0.1:9/outside", "", true},
        {"100", "http://127.0.0.1:9/inside", browser, false},
        {"0", "1001", "VZFeedDetailVC", false},
        {"3", "1001", "", false},
        {"7", "1001", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        opened.clear();
        auto link = std::make_shared<VZSystemMessageListDataDataLink>();
        link->type = c.type;
        link->data = c.data;
        screen->openLink(link);
        ui::test::runFor(0);
        EXPECT_EQ(opened.size(), c.outside ? 1 : 0);
        if (c.outside)
            EXPECT_EQ(opened.value(0), QUrl(c.data));
        ui::ViewController *top = navigation->topViewController();
        if (c.pushedClass.isEmpty()) {
            EXPECT_EQ(top, screen);
        } else {
            EXPECT_EQ(QString(top->metaObject()->className()), c.pushedClass);
            if (c.pushedClass == "WebVC")
                EXPECT_EQ(top->property("url").toUrl(), QUrl(c.data));
            navigation->popViewControllerAnimated(false);
            ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 10000));
        }
    }

    // A tap on the link text of a row hands its link over: the seed's "101" row opens outside.
    opened.clear();
    const Announcement newest = std::any_cast<Announcement>(list->dataArray().back());
    auto *shown = rowAt<VZSystemMessageCell>(list, 9);
    ASSERT_NE(shown, nullptr) << "the list shows its newest row";
    auto *pictures = dynamic_cast<VZSystemMessageImageArr *>(shown->bubble());
    ASSERT_NE(pictures, nullptr) << "the seed's newest announcement has pictures";
    ui::test::tap(pictures->items().at(1));
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }, 10000))
        << "a tap on the second picture follows its link, a post";
    EXPECT_EQ(QString(navigation->topViewController()->metaObject()->className()), "VZFeedDetailVC");
}

TEST_F(VZSystemMessagePushVCTest, ClearAllEmptiesTheListOnlyOnceTheServerDeletedAndAnEmptyListAsksNothing)
{
    VZSystemMessagePushVC *screen = open();
    KXModelTableViewController *list = screen->tableController();
    ASSERT_TRUE(waitForRows(list, 10));

    // Refused by the server: the rows stay, the mark and the clear action wait.
    server().setReply(kAnnouncementTruncateAction, 200, R"({"code":500,"message":"busy"})");
    screen->clearAll();
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "确定删除全部对话？");
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(waitForRequests(kAnnouncementTruncateAction, 1));
    EXPECT_EQ(pageParam(kAnnouncementTruncateAction, 0, "max_id"), "12") << "the newest row";
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == "删除失败"; }, 10000));
    EXPECT_EQ(list->dataArray().size(), 10u);
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(deleteMark(), "");

    server().reset();
    screen->clearAll();
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(ui::test::runUntil([&] { return list->dataArray().empty(); }, 10000));
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(deleteMark(), "12");
    EXPECT_NE(ui::test::findViewWithText(screen->view(), "消息列表为空"), nullptr);

    screen->clearAll();
    EXPECT_EQ(shownAlert(), nullptr) << "nothing to clear, nothing asked";
    ui::test::runFor(100);
    EXPECT_EQ(requestCount(kAnnouncementTruncateAction), 1);

    // Loaded again, the server leaves out what was deleted: no rows, no mark, still read.
    list->headerBeginRefreshing(false);
    ASSERT_TRUE(waitForRequests(kAnnouncementListAction, 1));
    ASSERT_TRUE(ui::test::runUntil([&] { return !list->isLoading(); }, 10000));
    EXPECT_TRUE(list->dataArray().empty());
    EXPECT_EQ(pageParam(kAnnouncementListAction, 0, "max_delete_id"), "12");
    EXPECT_EQ(reads, 2) << "an empty page still counts as read";
    EXPECT_EQ(readMark(), "12") << "and stores no mark";
    EXPECT_NE(ui::test::findViewWithText(screen->view(), "消息列表为空"), nullptr);
}

TEST_F(VZSystemMessagePushVCTest, AFailedPageSaysWhyAndKeepsTheRowsShown)
{
    VZSystemMessagePushVC *screen = open();
    KXModelTableViewController *list = screen->tableController();
    ASSERT_TRUE(waitForRows(list, 10));
    server().setReply(kAnnouncementListAction, 200, R"({"code":500,"message":"公告暂时无法读取"})");
    list->headerRefereshData();
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == "公告暂时无法读取"; }, 10000));
    ASSERT_TRUE(ui::test::runUntil([&] { return !list->isLoading(); }, 10000));
    EXPECT_EQ(list->dataArray().size(), 10u);
    EXPECT_EQ(reads, 1) << "only loaded pages are read";
    EXPECT_EQ(readMark(), "12");
}

TEST_F(VZSystemMessagePushVCTest, TheScreenInEachLook)
{
    forEachLook<VZSystemMessagePushVC>(
        "announcements", [this] { return open(); },
        [this](VZSystemMessagePushVC *screen, const QImage &image, bool night) {
            KXModelTableViewController *list = screen->tableController();
            ASSERT_TRUE(waitForRows(list, 10));
            if (image.isNull())
                return;
            auto *cell = rowAt<VZSystemMessageCell>(list, 9);
            ASSERT_NE(cell, nullptr);
            ASSERT_NE(cell->bubble(), nullptr);
            // The bubble starts 62/375 of the width in: its fill shows just
            // right of that edge, the table's B3 just left of it.
            const ui::Rect bubble = cell->bubble()->frame();
            const QColor fill = onScreen(night ? QColor(0x2a, 0x2b, 0x30) : QColor(0xee, 0xee, 0xf2), night);
            EXPECT_TRUE(near(colorAt(image, cell, ui::Point(bubble.x() + 12, bubble.maxY() - 4)), fill, 12));
            EXPECT_FALSE(near(colorAt(image, cell, ui::Point(bubble.x() - 6, bubble.maxY() - 4)), fill, 4));
        });
}
