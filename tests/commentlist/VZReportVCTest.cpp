// The report screen as users reach it, presented in its own navigation
// controller: choosing one reason, the remark's limit, what it sends to
// the development server and how it ends.
#include "CommentListFixture.h"

#include "post/VZReportCell.h"
#include "post/VZReportVC.h"

#include "community/model/VZFeedListData.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"

#include "ui/Screen.h"
#include "ui/controls/TextView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

// The id and the poster are fixed so that tests vary just the text: 7001 comes back as the
// report's target_id, and the poster's name opens the quote.
std::shared_ptr<VZFeedDetailData> reportTestFloor(const QString &content)
{
    return VZFeedDetailData::createWithDictionary(
        QVariantMap{{"id", "7001"}, {"user_id", "50001"}, {"user_name", "楼主甲"}, {"content", content}});
}

// Each test builds its own VZReportVC, because the constructor's argument decides what is
// reported, and hands it to present(). The tap helpers then work on the laid-out rows, and
// submit() returns the fields that reached the server.
class VZReportVCTest : public CommentListFixture {
protected:
    VZReportVC *present(VZReportVC *screen)
    {
        navigation->presentViewController(new BZInteractiveNavigationController(screen), false);
        // Both conditions are needed: the controller has to be presented, and the view of the
        // screen inside it has to exist before it is laid out and its rows are looked up.
        EXPECT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() && screen->isViewLoaded(); },
                                       2000));
        screen->view()->layoutIfNeeded();
        return screen;
    }

    static VZReportCell *row(VZReportVC *screen, int index)
    {
        return static_cast<VZReportCell *>(screen->reasonTable()->cellForRow(ui::IndexPath::forRow(index, 0)));
    }

    // The rows whose check button shows selected.
    static QList<int> checked(VZReportVC *screen)
    {
        QList<int> rows;
        // A row's index is its place in Reasons, and the same number is later sent as the reason.
        for (int i = 0; i < int(VZReportVC::Reasons.size()); ++i) {
            if (row(screen, i)->getBtnStatus())
                rows << i;
        }
        return rows;
    }

    // A row can be chosen on its label or on its check button. The tests mix both ways, since they
    // have to lead to the same choice.
    static void tapRow(VZReportVC *screen, int index) { ui::test::tap(row(screen, index)->reasonLabel()); }
    static void tapCheck(VZReportVC *screen, int index) { ui::test::tap(row(screen, index)->checkButton()); }

    QVariantMap submit(VZReportVC *screen)
    {
        // Clears what the server has recorded, so that the count below covers this tap alone. It
        // also ends a reply set with setReply(), which the failure test counts on for its second
        // attempt.
        server().reset();
        ui::test::tap(screen->rightbutton());
        const auto sent = waitForRequests("report.add");
        EXPECT_EQ(sent.size(), 1);
        // With no request the empty map makes the caller's comparisons fail, where first() on an
        // empty list would be invalid.
        return sent.isEmpty() ? QVariantMap() : paramsOf(sent.first());
    }
};

} // namespace

TEST_F(VZReportVCTest, OneReasonAtATimeAndItsRowIsSent)
{
    VZReportVC *screen = present(new VZReportVC(reportTestFloor("说错话了"), QString()));
    EXPECT_EQ(screen->title(), "举报");
    // Row 0 is a real reason, so "none chosen" needs a value outside the rows, -1.
    EXPECT_EQ(screen->selectIndex(), -1);
    EXPECT_FALSE(screen->rightbutton()->isEnabled()) << "nothing can be sent without a reason";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row(screen, i)->reasonLabel()->text(), VZReportVC::Reasons.at(i));

    tapRow(screen, 2);
    EXPECT_EQ(checked(screen), QList<int>{2});
    EXPECT_TRUE(screen->rightbutton()->isEnabled());
    tapRow(screen, 2);
    EXPECT_EQ(screen->selectIndex(), -1) << "a second tap takes it back";
    EXPECT_TRUE(checked(screen).isEmpty());
    EXPECT_FALSE(screen->rightbutton()->isEnabled());

    // Row 1 is chosen by its check and row 3 by its label: the second choice must replace the
    // first, whichever way either was made.
    tapCheck(screen, 1);
    tapRow(screen, 3);
    EXPECT_EQ(checked(screen), QList<int>{3});
    const QVariantMap sent = submit(screen);
    // The whole map is compared, so an extra field would fail as well. The remark goes out as an
    // empty text when nothing was typed, and a floor is reported as type 1.
    EXPECT_EQ(sent, (QVariantMap{{"type", "1"}, {"target_id", "7001"}, {"reason", "3"}, {"remarks", ""}}));
}

TEST_F(VZReportVCTest, FirstAndLastReasonsSendZeroAndFour)
{
    // The two ends of the list. Reason 0 is the delicate one: it must count as a choice and go out
    // as "0", not be taken for nothing chosen.
    for (const int reason : {0, 4}) {
        auto comment = VZFeedDetailDataComments::createWithDictionary(
            QVariantMap{{"id", "401"}, {"user_name", "乙"}, {"content", "楼中楼"}});
        VZReportVC *screen = present(new VZReportVC(comment));
        tapCheck(screen, reason);
        const QVariantMap sent = submit(screen);
        // A comment inside a floor goes out as type 2 with the comment's own id, 401.
        EXPECT_EQ(sent.value("type"), "2");
        EXPECT_EQ(sent.value("target_id"), "401");
        EXPECT_EQ(sent.value("reason"), QString::number(reason));
        bool gone = false;
        // The screen must be gone before the next pass: present() waits for any presented
        // controller, and the old one would satisfy half of that wait at once.
        navigation->dismissViewControllerAnimated(false, [&gone] { gone = true; });
        ui::test::runUntil([&gone] { return gone; });
    }
}

TEST_F(VZReportVCTest, QuotesWhoWroteWhat)
{
    // `make` defers construction, so a case's screen comes into being when its turn comes, after
    // the previous one was dismissed.
    struct Case {
        const char *desc;
        std::function<VZReportVC *()> make;
        QString line;
    } cases[] = {
        {"a post of pictures only",
         [] {
             // Without its tags this content has no text left, only a line break, so the quote
             // falls back to 发布了图片.
             return new VZReportVC(VZFeedListData::createWithDictionary(
                 QVariantMap{{"id", "6001"}, {"user_name", "发帖人"}, {"content", "<p><img src=\"a.jpg\"/></p>\n"}}));
         },
         "发帖人：发布了图片"},
        {"a post's plain text",
         [] {
             // The tags go and the text inside them stays: "<b>标题</b>正文" is quoted as 标题正文.
             return new VZReportVC(VZFeedListData::createWithDictionary(
                 QVariantMap{{"id", "6001"}, {"user_name", "发帖人"}, {"content", "<b>标题</b>正文"}}));
         },
         "发帖人：标题正文"},
        {"a floor with a text argument", [] { return new VZReportVC(reportTestFloor("原文"), "给的文字"); },
         "楼主甲：给的文字"},
        {"a floor of pictures", [] { return new VZReportVC(reportTestFloor(""), QString()); }, "楼主甲：发布了图片"},
    };
    for (const Case &c : cases) {
        VZReportVC *screen = present(c.make());
        ASSERT_NE(screen->contentLabel(), nullptr) << c.desc;
        EXPECT_EQ(screen->contentLabel()->text(), c.line) << c.desc;
        bool gone = false;
        navigation->dismissViewControllerAnimated(false, [&gone] { gone = true; });
        ui::test::runUntil([&gone] { return gone; });
    }
}

TEST_F(VZReportVCTest, RemarkKeepsWholeCharactersUpTo140)
{
    VZReportVC *screen = present(new VZReportVC(reportTestFloor("x"), QString()));
    ui::TextView *remark = screen->resonTextView();
    ASSERT_NE(remark, nullptr);
    remark->becomeFirstResponder();
    EXPECT_EQ(VZReportVC::findFirstResponder(screen->view()), remark);
    // Pasted, 200 units: 139 letters, then an emoji (two units) that would end at 141.
    QGuiApplication::clipboard()->setText(QString(139, 'a') + QString::fromUtf8("😀") + QString(59, 'b'));
    // Pasted by key and not put in with setText(), so the text arrives the way a user's does.
    QTest::keyClick(remark->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "最多只能输入140个字符"));
    // The emoji takes units 140 and 141. A cut at exactly 140 would keep the first half of its
    // surrogate pair, so the text ends at 139.
    EXPECT_EQ(remark->text(), QString(139, 'a')) << "half an emoji is no text";
    // The cut itself is no change of the user's: the toast does not come back.
    ui::Toast::dismiss();
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::Toast::isVisible(); }, 5000));
    // Once the toast has gone, another 300 ms leave room for a second one to appear.
    ui::test::runFor(300);
    EXPECT_FALSE(ui::Toast::isVisible()) << "shown once";
    QTest::keyClick(remark->editor(), Qt::Key_Return);
    EXPECT_FALSE(remark->isFirstResponder()) << "the return key ends editing";
    // The text is still the 139 letters, so the return key put no line break into it.
    EXPECT_EQ(remark->text(), QString(139, 'a'));
}

TEST_F(VZReportVCTest, SuccessClosesASecondLaterAndAFailureKeepsTheChoice)
{
    logIn();
    VZReportVC *screen = present(new VZReportVC(reportTestFloor("x"), QString()));
    QPointer<VZReportVC> guard(screen);
    tapCheck(screen, 1);
    screen->resonTextView()->setText("刷广告");
    // The HTTP status is 200 and the body's code is 500: the failure has to be read from the body.
    server().setReply("report.add", 200, R"({"code":500,"message":"举报太频繁"})");
    // Tapped directly, because submit() would first reset the server and lose the reply just set.
    ui::test::tap(screen->rightbutton());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "举报太频繁"));
    // After a failure the choice, the remark and the presented screen all stay, so the user can
    // send again without entering anything twice.
    EXPECT_EQ(screen->selectIndex(), 1);
    EXPECT_EQ(screen->resonTextView()->text(), "刷广告");
    EXPECT_NE(navigation->presentedViewController(), nullptr);

    // The second attempt touches neither row nor remark, so the remark that arrives is the one
    // kept from the failed attempt.
    const QVariantMap sent = submit(screen);
    EXPECT_EQ(sent.value("remarks"), "刷广告");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "举报成功"));
    EXPECT_NE(navigation->presentedViewController(), nullptr) << "the toast shows first";
    // The wait of up to 3000 ms leaves ample room for the one-second delay before the screen
    // closes.
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() == nullptr; }, 3000));
}

TEST_F(VZReportVCTest, TheKeyboardLiftsTheViewByWhatItWouldCoverOfTheRemark)
{
    VZReportVC *screen = present(new VZReportVC(reportTestFloor("x"), QString()));
    ui::TableView *table = screen->reasonTable();
    // These frames are measured before the keyboard shows, while the view is still in its resting
    // place.
    EXPECT_EQ(table->frame().height(), 5 * 40);
    EXPECT_EQ(row(screen, 0)->frame().height(), 40);
    EXPECT_EQ(screen->rightbutton()->frame().size, ui::Size(40, 40));
    EXPECT_EQ(screen->remarkTitle()->frame().minY(), table->frame().maxY() + 12);
    EXPECT_EQ(screen->resonTextView()->frame().minY(), screen->remarkTitle()->frame().maxY() + 12);

    ui::TextView *remark = screen->resonTextView();
    remark->becomeFirstResponder();
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Keyboard::shared().isVisible(); }, 2000));
    ui::test::runFor(50);
    const double visible = ui::Screen::bounds().size.height - 64 - ui::Keyboard::Height;
    // What the keyboard would cover: a field ending at 420 with 350 points visible overlaps by 70,
    // and the view has to move by -70, which is upwards.
    const double overlap = remark->frame().maxY() - visible;
    // Without an overlap there would be nothing to lift, and the check of the transform would
    // prove nothing, so the test stops here.
    ASSERT_GT(overlap, 0) << "the field reaches under the keyboard on this screen";
    EXPECT_DOUBLE_EQ(screen->view()->transform().ty, -overlap);

    // On the remark's title: the view lifted, the quote lies under the navigation bar.
    ui::test::tap(screen->remarkTitle());
    EXPECT_FALSE(remark->isFirstResponder()) << "a tap on the view ends editing";
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::Keyboard::shared().isVisible(); }, 2000));
    ui::test::runFor(50);
    // The lift has to be undone completely; a remainder would leave the view shifted after
    // editing.
    EXPECT_TRUE(screen->view()->transform().isIdentity());
}
