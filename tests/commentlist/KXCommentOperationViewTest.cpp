/*
 * Checks the sheet that a long press on a comment brings up, with its copy, report and delete
 * items. A test builds a record from server-like fields, hands it to a new sheet, shows that over
 * the root screen's view and taps an item by its title. The effect is then read from the
 * pasteboard, the toast, the presented screen or the callbacks. Hiding takes a sheet off its host
 * and may destroy it, so a sheet that is looked at afterwards is held through a QPointer. The
 * fixture counts the hide callbacks, which must come once for a sheet that closes itself.
 */
#include "CommentListFixture.h"

#include "comment/KXCommentOperationView.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "post/VZReportVC.h"
#include "core/BaseLabel.h"
#include "widgets/KXAlertView.h"

#include "foundation/Reachability.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "post/PostScreens.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <string>
#include <vector>

namespace {

// The id logIn also sets, so a record with this author is the user's own.
const QString kOperationTestMe = QStringLiteral("10001");

enum class OperationTestRecord { News, QuotedNews, Floor, SubComment };

// A null userId leaves the key out, as for a record without an author; an empty one would still be
// inserted.
QVariantMap operationTestFields(const QString &content, const QString &userId)
{
    QVariantMap fields{{"id", "7001"}, {"user_name", "评论者"}, {"content", content}};
    if (!userId.isNull())
        fields.insert("user_id", userId);
    return fields;
}

// What a host hands the sheet, kept alive by the test (the sheet holds a
// news comment only weakly).
struct OperationTestRecords {
    std::shared_ptr<NewsHotCommentModelData> news;
    std::shared_ptr<NewsHotCommentModelDataParent> quoted;
    std::shared_ptr<VZFeedDetailData> floor;
    std::shared_ptr<VZFeedDetailDataComments> subComment;

    // All four setters are called, and a record that was not made goes in as null. The sheet thus
    // sees just what the test set.
    void handTo(KXCommentOperationView *sheet) const
    {
        sheet->setHotCommentData(news);
        sheet->setHotParentCommntData(quoted);
        sheet->setFeedData(floor);
        sheet->setFeedCommentData(subComment);
    }
};

OperationTestRecords operationTestRecords(OperationTestRecord kind, const QString &content, const QString &userId)
{
    const QVariantMap fields = operationTestFields(content, userId);
    OperationTestRecords records;
    switch (kind) {
    case OperationTestRecord::News: records.news = NewsHotCommentModelData::createWithDictionary(fields); break;
    case OperationTestRecord::QuotedNews:
        records.quoted = NewsHotCommentModelDataParent::createWithDictionary(fields);
        break;
    case OperationTestRecord::Floor: records.floor = VZFeedDetailData::createWithDictionary(fields); break;
    case OperationTestRecord::SubComment:
        records.subComment = VZFeedDetailDataComments::createWithDictionary(fields);
        break;
    }
    return records;
}

QStringList operationTestTitles(const KXCommentOperationView *sheet)
{
    QStringList titles;
    for (const ui::Button *button : sheet->buttons())
        titles << button->currentTitle();
    return titles;
}

} // namespace

class KXCommentOperationViewTest : public CommentListFixture {
protected:
    // The report screen is the post library's, made by the name it registers.
    void SetUp() override
    {
        CommentListFixture::SetUp();
        ASSERT_TRUE(PostScreens::registerAll());
    }
    // A new sheet of the type over the root screen's view at the point, its
    // `hide` counted.
    KXCommentOperationView *show(int type, const OperationTestRecords &records, ui::Point at = {120, 200})
    {
        auto *sheet = new KXCommentOperationView(type);
        // The records and the callback are set before showAtPoint, and the layout pass after it
        // settles the frames before the caller reads them or taps.
        records.handTo(sheet);
        sheet->setInController(root);
        sheet->setHide([this] { ++hides; });
        sheet->showAtPoint(at, root->view());
        root->view()->layoutIfNeeded();
        return sheet;
    }
    static ui::Button *button(KXCommentOperationView *sheet, const QString &title)
    {
        for (ui::Button *b : sheet->buttons()) {
            if (b->currentTitle() == title)
                return b;
        }
        return nullptr;
    }
    KXAlertView *shownAlert() const
    {
        // An alert counts as shown only while it has a cover view, so one that is dismissed but
        // not yet destroyed is not found.
        return dynamic_cast<KXAlertView *>(ui::test::findViewInHost(host.get(), [](ui::View *v) {
            auto *alert = dynamic_cast<KXAlertView *>(v);
            return alert && alert->coverView();
        }));
    }
    bool waitForPresented()
    {
        return ui::test::runUntil([this] {
            return root->presentedViewController()
                   && root->presentedViewController()->appearance() == ui::ViewController::Appearance::Appeared;
        });
    }
    void dismissPresented()
    {
        bool gone = false;
        root->dismissViewControllerAnimated(false, [&gone] { gone = true; });
        ASSERT_TRUE(ui::test::runUntil([&gone] { return gone; }));
    }

    // googletest makes a new fixture object for each test, so the count starts at 0; the report
    // test also sets it back for each case.
    int hides = 0;
};

TEST_F(KXCommentOperationViewTest, ItemsFollowTheTypeTheRecordAndTheUserAndTheBubbleHangsCentredFromThePoint)
{
    struct Case {
        const char *desc;
        int type;
        QString meId; // null: logged out
        QString privilege;
        OperationTestRecord record;
        QString content;
        QString authorId; // null: the record names no author
        QStringList items;
    };
    const QString other = QStringLiteral("50001");
    // The rules behind the table: copy needs text, report is in each row, and delete needs type 1
    // together with privilege 1 or the user's own record. The last case has no user id and no
    // author id; two missing ids must not pass as the same person.
    const std::vector<Case> cases{
        {"type 0 offers no delete, not even to the author with privilege 1", 0, kOperationTestMe, "1",
         OperationTestRecord::News, "说得好", kOperationTestMe, {"复制", "举报"}},
        {"a news comment without text can only be reported", 0, kOperationTestMe, "0", OperationTestRecord::News, "",
         other, {"举报"}},
        {"a quoted news comment is copied as the sub-comment", 0, QString(), QString(),
         OperationTestRecord::QuotedNews, "被引用的话", other, {"复制", "举报"}},
        {"type 1 with privilege 1 deletes another's sub-comment", 1, kOperationTestMe, "1",
         OperationTestRecord::SubComment, "楼中楼", other, {"复制", "举报", "删除"}},
        {"type 1: the author deletes an own floor that has no text", 1, kOperationTestMe, "0",
         OperationTestRecord::Floor, "", kOperationTestMe, {"举报", "删除"}},
        {"type 1: another's floor without privilege", 1, kOperationTestMe, "0", OperationTestRecord::Floor, "楼层",
         other, {"复制", "举报"}},
        {"type 1 logged out: an author that was never given matches nobody", 1, QString(), QString(),
         OperationTestRecord::SubComment, "楼中楼", QString(), {"复制", "举报"}},
    };
    const double screenWidth = ui::Screen::bounds().width();
    // The touch moves 70 points right and down per case, from (10, 160) to (430, 580), so the
    // centred bubble cannot owe its place to the touch's x.
    double touchX = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        KXUser::clear();
        if (!c.meId.isNull())
            KXUser::setUserInfo(QVariantMap{{"user_id", c.meId}, {"token", "tk"}, {"privilege", c.privilege}});
        const OperationTestRecords records = operationTestRecords(c.record, c.content, c.authorId);
        const ui::Point at(touchX, 150 + touchX);
        QPointer<KXCommentOperationView> sheet = show(c.type, records, at);
        touchX += 70;

        EXPECT_EQ(sheet->items(), c.items);
        EXPECT_EQ(operationTestTitles(sheet), c.items);
        EXPECT_EQ(sheet->tag(), KXCommentOperationView::ViewTag);
        EXPECT_EQ(sheet->frame(), root->view()->bounds()) << "frameY 0 covers the host view exactly";
        const ui::Rect bubble = sheet->bgView()->frame();
        // Each item is 60 wide, so three give a bubble of 180 and two one of 120. The buttons are
        // 48 high in a bubble of 53, which leaves a strip of 5 below them; the touch test and the
        // day and night test use that strip.
        EXPECT_DOUBLE_EQ(bubble.width(), 60.0 * double(c.items.size()));
        EXPECT_DOUBLE_EQ(bubble.height(), 53);
        EXPECT_DOUBLE_EQ(bubble.y(), at.y) << "the bubble hangs from the touch";
        EXPECT_DOUBLE_EQ(bubble.midX(), screenWidth / 2) << "centred whatever the touch x (" << at.x << ")";
        EXPECT_EQ(sheet->bg()->frame(), ui::Rect(0, 0, bubble.width(), 53));
        for (qsizetype i = 0; i < sheet->buttons().size(); ++i) {
            const ui::Button *b = sheet->buttons().at(i);
            EXPECT_EQ(b->frame(), ui::Rect(60.0 * double(i), 0, 60, 48)) << i;
            EXPECT_EQ(b->tag(), 1000 + int(i));
        }
        // The sheet turns a quoted comment into a sub-comment record with the same id, author and
        // text, and leaves the floor unset.
        if (c.record == OperationTestRecord::QuotedNews) {
            ASSERT_TRUE(sheet->feedCommentData());
            EXPECT_EQ(sheet->feedCommentData()->id, "7001");
            EXPECT_EQ(sheet->feedCommentData()->user_id, other);
            EXPECT_EQ(sheet->feedCommentData()->baseContent, c.content);
            EXPECT_FALSE(sheet->feedData());
        }
        // The static call removes the sheet without its callback, so hides stays 0 over all cases.
        KXCommentOperationView::hiddenInView(root->view());
        EXPECT_EQ(hides, 0) << "taken off without its hide";
        EXPECT_EQ(sheet->superview(), nullptr);
    }
}

TEST_F(KXCommentOperationViewTest, FrameYMovesTheOverlayOnlyWhenShown)
{
    const OperationTestRecords records = operationTestRecords(OperationTestRecord::SubComment, "楼中楼", "50001");
    auto *sheet = new KXCommentOperationView(1);
    records.handTo(sheet);
    // frameY shifts the whole overlay, bubble included. With -53 and a touch at y 80, the bubble's
    // top ends 27 below the top of the host view, while the overlay keeps the view's size.
    sheet->setFrameY(-53);
    sheet->setShowPointYAdd(true);
    EXPECT_EQ(sheet->frame().origin, ui::Point(0, 0)) << "setting frameY moves nothing";
    sheet->showAtPoint({200, 80}, root->view());
    ASSERT_EQ(root->view()->bounds().y(), 0);
    EXPECT_EQ(sheet->frame(), ui::Rect(0, -53, root->view()->bounds().width(), root->view()->bounds().height()));
    const double viewTop = root->view()->convertPointToView({0, 0}, window).y;
    EXPECT_DOUBLE_EQ(sheet->convertPointToView({0, 0}, window).y, viewTop - 53);
    EXPECT_DOUBLE_EQ(sheet->bgView()->convertPointToView({0, 0}, window).y, viewTop - 53 + 80);
}

TEST_F(KXCommentOperationViewTest, CopyPutsTheServersTextOnThePasteboardAndHides)
{
    // The codes go as the server sent them, not as the row shows them.
    const OperationTestRecords news = operationTestRecords(OperationTestRecord::News, "路过[微笑]看看", "50001");
    QPointer<KXCommentOperationView> sheet = show(0, news);
    ui::test::tap(button(sheet, "复制"));
    EXPECT_EQ(ui::Pasteboard::general().string(), "路过[微笑]看看");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "复制成功"));
    EXPECT_EQ(hides, 1);
    // Either outcome will do: the sheet destroyed, which empties the QPointer, or still there but
    // off its host.
    EXPECT_TRUE(!sheet || !sheet->superview());

    // A host that set both: both are copied, the sub-comment last.
    OperationTestRecords both = operationTestRecords(OperationTestRecord::Floor, "楼层的话", "50001");
    both.subComment = operationTestRecords(OperationTestRecord::SubComment, "回复的话", "50002").subComment;
    // The count of pasteboard changes shows that both texts were copied one after the other; the
    // final string alone would only show the last.
    const int before = ui::Pasteboard::general().changeCount();
    sheet = show(1, both);
    ui::test::tap(button(sheet, "复制"));
    EXPECT_EQ(ui::Pasteboard::general().changeCount(), before + 2);
    EXPECT_EQ(ui::Pasteboard::general().string(), "回复的话");
    EXPECT_EQ(hides, 2);

    // Text to offer the item, but nothing as sent: nothing copied, no toast.
    ui::Toast::dismiss();
    // The earlier toast must be gone first, otherwise the None below could not tell that this copy
    // showed none.
    ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::None; });
    OperationTestRecords bare = operationTestRecords(OperationTestRecord::Floor, "楼层", "50001");
    // The item is offered because of content, which still holds 楼层, but the copy takes
    // baseContent, the text as sent. With that empty, the tap only hides the sheet.
    bare.floor->baseContent = QStringLiteral("");
    const int unchanged = ui::Pasteboard::general().changeCount();
    sheet = show(1, bare);
    ui::test::tap(button(sheet, "复制"));
    ui::test::runFor(50);
    EXPECT_EQ(ui::Pasteboard::general().changeCount(), unchanged);
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None);
    EXPECT_EQ(hides, 3);
}

TEST_F(KXCommentOperationViewTest, ReportOpensTheReportScreenOfTheOneRecordOrSaysTheNetworkIsGone)
{
    struct Case {
        const char *desc;
        bool offline;
        bool floor;
        bool subComment;
        QString reportType; // empty: no report screen
    };
    // A report needs exactly one record: a floor goes as type 1, a sub-comment as type 2. With
    // both, as when offline, the sheet hides and no screen comes.
    const std::vector<Case> cases{
        {"offline: the toast, no screen", true, true, false, ""},
        {"a floor is reported as type 1 with its text", false, true, false, "1"},
        {"a sub-comment is reported as type 2", false, false, true, "2"},
        {"with both records nothing opens", false, true, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // The sheets of earlier cases were counted here too, so the count is set back and each
        // case expects 1.
        hides = 0;
        OperationTestRecords records;
        if (c.floor)
            records.floor = operationTestRecords(OperationTestRecord::Floor, "要举报的楼层", "50001").floor;
        if (c.subComment)
            records.subComment =
                operationTestRecords(OperationTestRecord::SubComment, "要举报的回复", "50002").subComment;
        // The status is forced in both directions because the Reachability object is shared and
        // keeps the value of the case before.
        fnd::Reachability::shared().setForcedStatus(c.offline ? fnd::Reachability::Status::NotReachable
                                                              : fnd::Reachability::Status::WiFi);
        QPointer<KXCommentOperationView> sheet = show(1, records);
        ui::test::tap(button(sheet, "举报"));
        EXPECT_EQ(hides, 1);
        EXPECT_TRUE(!sheet || !sheet->superview());
        if (c.offline) {
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
        }
        if (c.reportType.isEmpty()) {
            // No event announces that nothing opens, so the loop runs for 50 ms before looking.
            ui::test::runFor(50);
            EXPECT_EQ(root->presentedViewController(), nullptr);
            continue;
        }
        ASSERT_TRUE(waitForPresented());
        auto *navigationShown = dynamic_cast<BZInteractiveNavigationController *>(root->presentedViewController());
        ASSERT_NE(navigationShown, nullptr);
        auto *report = dynamic_cast<VZReportVC *>(navigationShown->topViewController());
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->reportType(), c.reportType);
        EXPECT_EQ(report->title(), "举报");
        // The screen quotes who wrote what: the floor's text handed over, or the sub-comment's own.
        ASSERT_NE(report->contentLabel(), nullptr);
        // Identity is checked first, then the line that quotes the record: the user name, a
        // full-width colon and the text, here 评论者：要举报的楼层.
        if (c.floor) {
            EXPECT_EQ(report->floor(), records.floor);
            EXPECT_EQ(report->contentLabel()->text(), records.floor->user_name + "：要举报的楼层");
        } else {
            EXPECT_EQ(report->comment(), records.subComment);
            EXPECT_EQ(report->contentLabel()->text(),
                      records.subComment->user_name + "：" + records.subComment->content);
        }
        dismissPresented();
    }
    // The forced status would outlive this test in the shared object, so it ends on WiFi.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
}

TEST_F(KXCommentOperationViewTest, DeleteAsksFirstAndHandsTheHeldRecordsOnConfirming)
{
    logIn("1");
    const OperationTestRecords records = operationTestRecords(OperationTestRecord::SubComment, "楼中楼", "50001");
    int deletes = 0;
    // These start at the opposite of what is expected: a floor that is not null and two flags that
    // are true. A callback that never ran would therefore fail the checks below and not pass them
    // unseen.
    std::shared_ptr<VZFeedDetailData> deletedFloor = std::make_shared<VZFeedDetailData>();
    std::shared_ptr<VZFeedDetailDataComments> deletedComment;
    bool alertUpAtHide = true;
    bool alertUpAtDelete = true;
    QPointer<KXAlertView> alert;
    // Opens a sheet on the same records and taps delete. The hide callback from show() is replaced
    // so that it can also look whether the alert is still up; alert is captured by reference, as
    // it is only known after the tap.
    const auto open = [&] {
        QPointer<KXCommentOperationView> sheet = show(1, records);
        sheet->setHide([&] {
            ++hides;
            alertUpAtHide = alert && alert->coverView();
        });
        sheet->setDeleteBlock([&](const std::shared_ptr<VZFeedDetailData> &floor,
                                  const std::shared_ptr<VZFeedDetailDataComments> &comment) {
            ++deletes;
            deletedFloor = floor;
            deletedComment = comment;
            alertUpAtDelete = alert && alert->coverView();
        });
        ui::test::tap(button(sheet, "删除"));
        alert = shownAlert();
        return sheet;
    };

    QPointer<KXCommentOperationView> sheet = open();
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->titleLabel(), nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), "确定删除这条评论吗？");
    EXPECT_EQ(alert->messageLabel(), nullptr);
    ASSERT_EQ(alert->buttons().size(), 2);
    EXPECT_EQ(alert->buttons().at(0)->currentTitle(), "取消");
    EXPECT_EQ(alert->buttons().at(1)->currentTitle(), "确定");
    EXPECT_TRUE(sheet && sheet->superview()) << "the sheet waits under the alert";
    EXPECT_EQ(hides, 0);
    ui::test::tap(alert->buttons().at(0));
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(alertUpAtHide) << "the alert is dismissed before the sheet hides";
    EXPECT_EQ(deletes, 0);
    EXPECT_TRUE(!sheet || !sheet->superview());

    // Second round, confirming: the block runs once and gets the records the sheet held, and
    // hiding brings the total to 2.
    sheet = open();
    ASSERT_NE(alert, nullptr);
    ui::test::tap(alert->buttons().at(1));
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(alertUpAtDelete) << "the alert is dismissed before the delete";
    EXPECT_EQ(deletedFloor, nullptr) << "the unset floor goes as unset";
    EXPECT_EQ(deletedComment, records.subComment);
    EXPECT_EQ(hides, 2);
    EXPECT_TRUE(!sheet || !sheet->superview());
    ui::test::runFor(0);
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(KXCommentOperationViewTest, ATouchBesideTheItemsHidesTheSheetOnce)
{
    const OperationTestRecords records = operationTestRecords(OperationTestRecord::News, "说得好", "50001");
    // With the touch at y 120 the bubble ends at 173, so the tap at (10, 400) lies well below it.
    QPointer<KXCommentOperationView> sheet = show(0, records, {40, 120});
    // Beside the bubble, and on the bubble's lower edge below the items.
    ui::test::tap(sheet, ui::Point(10, 400));
    EXPECT_EQ(hides, 1);
    ASSERT_TRUE(!sheet || !sheet->superview());
    // The same point now reaches the root view, and a direct hiden() follows if the object still
    // lives. Neither may run the callback a second time.
    ui::test::tap(root->view(), ui::Point(10, 400));
    if (sheet)
        sheet->hiden();
    EXPECT_EQ(hides, 1) << "gone once, told once";

    sheet = show(0, records, {40, 120});
    const ui::Rect bubble = sheet->bgView()->frame();
    // 50 lies between the items' height of 48 and the bubble's 53: inside the bubble, but on no
    // button.
    ui::test::tap(sheet, ui::Point(bubble.midX(), bubble.y() + 50));
    EXPECT_EQ(hides, 2);
    EXPECT_TRUE(!sheet || !sheet->superview());
}

TEST_F(KXCommentOperationViewTest, TheSheetInDayAndNight)
{
    logIn("1");
    const OperationTestRecords records = operationTestRecords(OperationTestRecord::SubComment, "楼中楼", "50001");
    QPointer<KXCommentOperationView> sheet = show(1, records, {30, 240});
    const DayAndNight shots = shotsInBothThemes("comment-operation-sheet");
    ASSERT_TRUE(sheet);
    const ui::Rect bubble = sheet->bgView()->frame();
    // A point in the strip below the buttons, where the fill shows without title pixels.
    const ui::Point fill(bubble.midX(), bubble.y() + 50);
    EXPECT_TRUE(near(colorAt(shots.day, sheet, fill), QColor("#fbfbfc")));
    EXPECT_TRUE(near(colorAt(shots.night, sheet, fill), onScreen(QColor("#2a2b30"), true)));
    // The item titles in the title colour of each theme.
    for (const bool night : {false, true}) {
        const QImage &image = night ? shots.night : shots.day;
        const QColor title = keyOnScreen("T10", night);
        // Counts the pixels of the first item's 60 by 48 area that come within 40 of the title
        // colour. The tolerance takes in the softened edges of the characters, and asking for more
        // than 10 hits rules out a few stray pixels.
        int hits = 0;
        const ui::Rect first = sheet->buttons().first()->frame();
        for (double x = first.x(); x < first.maxX(); ++x) {
            for (double y = 0; y < first.height(); ++y) {
                if (isNear(colorAt(image, sheet->bgView(), {x, y}), title, 40))
                    ++hits;
            }
        }
        EXPECT_GT(hits, 10) << (night ? "night" : "day");
    }
}
