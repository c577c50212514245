// The user's ticket list against the development server: paging by the
// last ticket's id, the page size from the reply, the state colours of a
// reused row, trimmed names, the fitted heights and the blank list.
#include "UserCenterScreenFixture.h"

#include "usercenter/KXFeedbackChatViewController.h"
#include "usercenter/KXMyFeedbackTableViewCell.h"
#include "usercenter/KXMyFeedbackViewController.h"
#include "usercenter/model/KXHTTPManager+Feedback.h"
#include "usercenter/model/MyFeedbackModel.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/kxdate.h"
#include "core/kxrefresh.h"
#include "widgets/KXBlankView.h"
#include "widgets/kxblank.h"

#include "foundation/UserDefaults.h"
#include "ui/scroll/RefreshComponent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

namespace F = KXHTTPManagerFeedback;
const QString kList = QStringLiteral("feedback.getuserfeedbacklist");

// Builds one ticket with all its members as strings, the id included, so that the same object can
// go into a list through reply() or, by way of toVariantMap(), straight into
// MyFeedbackModel::parse. The defaults give a ticket with text and no picture.
QJsonObject ticket(int id, const char *status, const char *content = "说明", const char *picture = "",
                   const char *parent = "账号问题", const char *name = "无法登录")
{
    return QJsonObject{{"id", QString::number(id)},       {"status", status},
                       {"content", content},              {"pic_path", picture},
                       {"fq_parent_name", parent},        {"fq_name", name},
                       {"create_time", "1700000000"}};
}

QByteArray reply(const QJsonArray &tickets, const QString &listSize = QStringLiteral("10"))
{
    QJsonObject body{{"code", 200}, {"message", ""}, {"data", tickets}};
    // A null string leaves the member out of the body, whereas an empty one would still be
    // written. The paging cases need that difference, so isEmpty() would not do here.
    if (!listSize.isNull())
        body.insert("list_size", listSize);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Ids run downwards, so tickets(3) gives 100, 99 and 98. With a different id in every row, a test
// can tell from the cursor which row it was taken from.
QJsonArray tickets(int count, int firstId = 100)
{
    QJsonArray out;
    for (int n = 0; n < count; ++n)
        out.append(ticket(firstId - n, "0"));
    return out;
}

class KXMyFeedbackViewControllerTest : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        UserCenterScreenFixture::SetUp();
        // Standard defaults are shared by the whole process, so the id written here stays until
        // TearDown removes it; otherwise it would carry over into later tests.
        fnd::UserDefaults::standard().setObject(QStringLiteral("dev-list-1"), "device_id");
    }
    void TearDown() override
    {
        fnd::UserDefaults::standard().removeObjectForKey("device_id");
        UserCenterScreenFixture::TearDown();
    }
    // Returns a list whose first page has been handled. EXPECT is used because the ASSERT macros
    // need a function returning void; after a timeout the test therefore goes on with the list as
    // it stands.
    KXMyFeedbackViewController *openList()
    {
        auto *list = push(new KXMyFeedbackViewController());
        EXPECT_TRUE(waitForList(list, 1));
        return list;
    }
    // The request count shows that the server was asked, not that the list has taken in the
    // answer. The loading flag and both refresh controls must be idle as well before rows, cursor
    // or footer state can be read. The count is a total, so callers pass the number expected so
    // far, not the number of new requests.
    static bool waitForList(const KXMyFeedbackViewController *list, int requests)
    {
        return ui::test::runUntil(
            [&] {
                return server().requestsFor(kList).size() >= requests && !list->isLoading()
                       && !kxrefresh::headerRefreshing(list->tableView())
                       && !kxrefresh::footerRefreshing(list->tableView());
            },
            10000);
    }
    static void nextPage(KXMyFeedbackViewController *list)
    {
        // Counted before the footer starts, because the wait is for one request more than this:
        // after the first page it is 1 and the wait is for 2. On a list that sends nothing more,
        // the wait would time out and fail the test.
        const int before = int(server().requestsFor(kList).size());
        kxrefresh::footerBeginRefreshing(list->tableView());
        EXPECT_TRUE(waitForList(list, before + 1));
    }
    // A missing footer counts as paging not ended, so a true result proves both that the footer
    // exists and that it has reached its final state.
    static bool pagingEnded(const KXMyFeedbackViewController *list)
    {
        const ui::RefreshComponent *footer = list->tableView()->refreshFooter();
        return footer && footer->state() == ui::RefreshComponent::State::NoMoreData;
    }
    static int rows(const KXMyFeedbackViewController *list) { return int(list->tableView()->dataArray().size()); }
    // The index counts list requests from 0, so cursor(1) is the last_id sent for the second page.
    static QString cursor(int index) { return pageParam(kList, index, QStringLiteral("last_id")); }
};

} // namespace

TEST_F(KXMyFeedbackViewControllerTest, PagesFollowTheLastTicketShownUntilAShortPage)
{
    QStringList ids;
    // Twelve tickets are two more than one page of ten. They are submitted one after another, each
    // awaited, so that the order of ids is the order of creation and ids.last() is the newest.
    for (int n = 1; n <= 12; ++n) {
        bool done = false;
        // Both callbacks end the wait, so a refused submission does not hang the loop. It adds no
        // id and no ticket, and the row counts below then fail.
        F::Feedback_submitUserFeedbackWithAttachment_id(
            "", QStringLiteral("问题%1").arg(n), "11", "1", "", "",
            [&](const QVariant &data) { ids << data.toMap().value("feedback_id").toString(), done = true; },
            [&](int, const QString &) { done = true; });
        ASSERT_TRUE(ui::test::runUntil([&] { return done; }, 10000));
    }
    KXMyFeedbackViewController *list = openList();
    EXPECT_EQ(list->title(), "我的反馈");
    // With no ticket shown yet there is no id to continue from, and the first request sends 0.
    EXPECT_EQ(cursor(0), "0");
    ASSERT_EQ(rows(list), 10);
    EXPECT_EQ(list->recordAt(0)->ID, ids.last()) << "in the server's order, newest first";
    EXPECT_FALSE(pagingEnded(list));
    nextPage(list);
    // Row 9 is the last of the ten rows on the first page; its id tells the server where the
    // second page begins.
    EXPECT_EQ(cursor(1), list->recordAt(9)->ID);
    // 10 + 2 = 12 rows. The second page brought 2 tickets, fewer than the page size, and that is
    // what puts the footer in its final state.
    EXPECT_EQ(rows(list), 12);
    EXPECT_TRUE(pagingEnded(list));
}

TEST_F(KXMyFeedbackViewControllerTest, ThePageSizeComesFromTheReplyAndAMissingOneNeverEndsPaging)
{
    // Paging ends when a page holds fewer tickets than list_size: 10 of 10 goes on, 7 of 10 ends.
    // Without the member there is nothing to compare with, so even a page of 3 or of 0 leaves the
    // footer ready for more.
    const struct {
        const char *listSize; // null: no member
        int count;
        bool ended;
    } cases[] = {{"10", 10, false}, {"10", 7, true}, {nullptr, 3, false}, {nullptr, 0, false}};
    for (const auto &c : cases) {
        // Clears the requests of the case before, so that openList() waits for a new one and
        // cursor(1) is the second request of this case.
        server().reset();
        server().setReply(kList, 200, reply(tickets(c.count), c.listSize ? QString::fromLatin1(c.listSize) : QString()));
        KXMyFeedbackViewController *list = openList();
        EXPECT_EQ(rows(list), c.count);
        EXPECT_EQ(pagingEnded(list), c.ended) << c.count;
        // An empty list has no last record to compare the cursor with, and a list whose paging has
        // ended has no next page to ask for.
        if (c.count && !c.ended) {
            nextPage(list);
            EXPECT_EQ(cursor(1), list->recordAt(c.count - 1)->ID);
            // The fixed reply answers the second request too, with the same ids. The rows still
            // double, 10 to 20 and 3 to 6, because the list appends a page without dropping
            // duplicates.
            EXPECT_EQ(rows(list), 2 * c.count) << "whatever the server returns is added";
        }
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXMyFeedbackViewControllerTest, StatesTakeTheirColoursAlsoInAReusedRowAndNamesAreTrimmed)
{
    const QColor replied = KXAppEngine::colorForColorKey("T19-1");
    const QColor closed = KXAppEngine::colorForColorKey("T19-3");
    const QColor open = KXAppEngine::colorForColorKey("T1");
    // One cell serves all the cases, so a colour or text left over from the previous status would
    // show up in the next. Status 1 comes twice for that reason, the second time after the open
    // state.
    KXMyFeedbackTableViewCell cell;
    const struct {
        const char *status;
        const char *text;
        QColor colour;
    } cases[] = {{"1", "已回复", replied}, {"2", "已处理", closed}, {"0", "未回复", open}, {"1", "已回复", replied},
                 {"", "未回复", open}};
    for (const auto &c : cases) {
        auto record = std::make_shared<MyFeedbackModel>();
        record->parse(ticket(5, c.status, "x", "", "  账号问题 ", " 无法登录  ").toVariantMap());
        cell.configWithModel(record);
        EXPECT_EQ(cell.answerLabel->text(), QString::fromUtf8(c.text)) << c.status;
        EXPECT_EQ(cell.answerLabel->textColor(), c.colour) << c.status;
        // The label puts two spaces on both sides of the trimmed name. The raw name has two in
        // front and one behind, so the even padding shows that it was trimmed first.
        EXPECT_EQ(cell.levelOneProblemLabel->text(), "  账号问题  ");
        EXPECT_EQ(cell.levelTwoProblemLabel->text(), "  无法登录  ");
        EXPECT_EQ(record->fq_parent_name, "账号问题") << "written back trimmed";
    }
    // If the theme gave both states one colour, the colour checks above could not tell a stale row
    // from a fresh one.
    EXPECT_NE(replied, open);

    server().setReply(kList, 200, reply({ticket(7, "2", "x", "", " 账号问题 ", "无法登录 ")}));
    KXMyFeedbackViewController *list = openList();
    list->didSelectRow(*list->tableView(), ui::IndexPath::forRow(0, 0));
    auto *chat = dynamic_cast<KXFeedbackChatViewController *>(navigation->topViewController());
    ASSERT_NE(chat, nullptr);
    // The chat's heading joins the two names with a hyphen inside brackets, without the outer
    // spaces the reply had around them.
    EXPECT_EQ(chat->questionType(), "[账号问题-无法登录]");
    EXPECT_EQ(chat->feedbackID(), "7");
    EXPECT_EQ(chat->status(), "2");
}

TEST_F(KXMyFeedbackViewControllerTest, RowsAreAsHighAsTheirTextAndPictureAndABareOneIsTheTopPart)
{
    server().setReply(kList, 200,
                      reply({ticket(3, "0", "只有字"), ticket(2, "1", "字和图", "http://127.0.0.1:1/a.jpg"),
                             ticket(1, "2", "", ""), ticket(0, "1", "", "http://127.0.0.1:1/b.jpg")}));
    KXMyFeedbackViewController *list = openList();
    ASSERT_EQ(rows(list), 4);
    // Heights are asked for directly, without waiting for any picture to load, so they have to
    // follow from the ticket's fields alone.
    auto height = [&](int row) { return *list->heightForRow(*list->tableView(), ui::IndexPath::forRow(row, 0)); };
    EXPECT_LT(height(0), height(1));
    // With neither text nor picture the row is one point higher than its top part. The remaining
    // checks order the others: a picture alone adds height, and text with a picture gives more
    // than either alone.
    EXPECT_EQ(height(2), KXMyFeedbackTableViewCell::TopPartHeight + 1);
    EXPECT_GT(height(3), height(2));
    EXPECT_LT(height(3), height(1));
    // A reused row drops the text and picture of the ticket it showed before.
    KXMyFeedbackTableViewCell cell;
    cell.setFrame(ui::Rect(0, 0, 375, height(1)));
    cell.configWithModel(list->recordAt(1));
    cell.layoutIfNeeded();
    EXPECT_NE(cell.descrptionsLabel->superview(), nullptr);
    EXPECT_NE(cell.feedbackImageView->superview(), nullptr);
    // The row ends 12 points below its lowest part, and the picture starts 8 below the text. If
    // the text ends at 100, the picture starts at 108. fittedHeight() must agree with these
    // frames, or rows would be cut off or leave a gap.
    EXPECT_EQ(cell.feedbackImageView->frame().maxY() + 12, cell.fittedHeight()) << "the height is the layout's";
    EXPECT_EQ(cell.feedbackImageView->frame().y(), cell.descrptionsLabel->frame().maxY() + 8);
    cell.configWithModel(list->recordAt(0));
    cell.layoutIfNeeded();
    // Without a picture the same 12 points are measured from the text, so the place kept for the
    // earlier picture has to go.
    EXPECT_EQ(cell.descrptionsLabel->frame().maxY() + 12, cell.fittedHeight());
    cell.configWithModel(list->recordAt(2));
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.descrptionsLabel->superview(), nullptr);
    EXPECT_EQ(cell.feedbackImageView->superview(), nullptr);
    // Detached, they stay the row's for when a ticket needs them again.
    ui::test::runFor(0);
    // The event loop has just had a turn, in which views handed over for deletion could have gone.
    // The cell must still hold both to attach them again.
    cell.configWithModel(list->recordAt(1));
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.descrptionsLabel->text(), "字和图");
    EXPECT_NE(cell.feedbackImageView->superview(), nullptr);
}

TEST_F(KXMyFeedbackViewControllerTest, NoTicketsOrAFailedFirstPageShowTheBlankView)
{
    // The braces make an empty array, so this is a successful reply with no tickets, still
    // carrying a page size of 10.
    server().setReply(kList, 200, reply({}));
    KXMyFeedbackViewController *list = openList();
    EXPECT_EQ(rows(list), 0);
    KXBlankView *blank = kxblank::blankView(list->tableView());
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(blank->isHidden());
    navigation->popViewControllerAnimated(false);

    // The HTTP status stays 200 and the failure is in the body's code, so the list has to judge by
    // that member to treat the page as failed.
    server().setReply(kList, 200, R"({"code":500,"message":"x","data":[]})");
    KXMyFeedbackViewController *failed = openList();
    KXBlankView *shown = kxblank::blankView(failed->tableView());
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isHidden());
}

TEST_F(KXMyFeedbackViewControllerTest, TheDateLineFollowsTheDayAndEachTagIsAsWideAsItsOwnName)
{
    // Removes the provider however the test ends. The clock is shared, and later tests would
    // otherwise call a lambda whose captured variable no longer exists.
    struct ClockBack {
        ~ClockBack() { KXClock::setNowProvider({}); }
    } clockBack;
    const QDateTime posted = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(18, 0));
    // Captured by reference, so assigning to now inside the loop moves the clock without setting a
    // new provider.
    KXClock::setNowProvider([&now] { return now; });
    auto record = std::make_shared<MyFeedbackModel>();
    QJsonObject fields = ticket(5, "0", "x", "", "账号问题", "无法登录");
    fields.insert("create_time", QString::number(posted.toSecsSinceEpoch()));
    record->parse(fields.toVariantMap());
    KXMyFeedbackTableViewCell cell;
    // The wording depends on calendar days, not on elapsed hours: 14.5 hours after posting and
    // 38.5 hours after posting both read as yesterday, since both fall on 11 March. The last entry
    // goes back to the first day, to catch text kept from an earlier configuration.
    const struct {
        QDateTime now;
        QString shown;
    } days[] = {{now, "09:30"},
                {QDateTime(QDate(2026, 3, 11), QTime(0, 0, 1)), "昨天 09:30"},
                {QDateTime(QDate(2026, 3, 11), QTime(23, 59)), "昨天 09:30"},
                {QDateTime(QDate(2026, 4, 20), QTime(8, 0)), "2026-03-10 09:30"},
                {QDateTime(QDate(2026, 3, 10), QTime(10, 0)), "09:30"}};
    for (const auto &day : days) {
        now = day.now;
        cell.configWithModel(record);
        EXPECT_EQ(cell.dataLabel->text(), day.shown) << day.now.toString().toStdString();
        EXPECT_EQ(cell.dataLabel->text(), kxdate::formatteStringByDays(posted, true)) << "as the calendar says";
    }

    // A reused row measures the tags of the ticket it shows now.
    cell.setFrame(ui::Rect(0, 0, 375, KXMyFeedbackTableViewCell::TopPartHeight));
    // Runs a fresh record through the same cell and returns both tag widths after layout, so a
    // width remembered from the previous ticket would show.
    const auto tagWidths = [&](const char *parent, const char *name) {
        auto other = std::make_shared<MyFeedbackModel>();
        other->parse(ticket(6, "1", "x", "", parent, name).toVariantMap());
        cell.configWithModel(other);
        cell.layoutIfNeeded();
        return std::pair(cell.levelOneProblemLabel->frame().width(), cell.levelTwoProblemLabel->frame().width());
    };
    const auto shortTags = tagWidths("账号", "登录");
    const auto longTags = tagWidths("账号问题很长的一类", "无法登录");
    EXPECT_GT(longTags.first, shortTags.first);
    EXPECT_GT(longTags.second, shortTags.second);
    EXPECT_EQ(tagWidths("账号", "登录"), shortTags) << "the same names, the same widths";
    // The second tag is placed from the first one's right edge, 8 points on, and so has to move
    // whenever the first changes its width.
    EXPECT_EQ(cell.levelTwoProblemLabel->frame().x(), cell.levelOneProblemLabel->frame().maxX() + 8);
    EXPECT_GE(cell.levelOneProblemLabel->frame().width(), cell.levelOneProblemLabel->sizeThatFits({0, 0}).width - 1);
}

TEST_F(KXMyFeedbackViewControllerTest, TheRowIsB2InBothThemesAroundItsTexts)
{
    auto record = std::make_shared<MyFeedbackModel>();
    // Without text or picture the row is just its top part, which is the height the frame below
    // gives it.
    record->parse(ticket(5, "0", "", "").toVariantMap());
    KXMyFeedbackTableViewCell cell;
    cell.setFrame(ui::Rect(0, 0, 375, KXMyFeedbackTableViewCell::TopPartHeight));
    cell.configWithModel(record);
    cell.layoutIfNeeded();
    // Right of the date line, below the state: nothing but the row's colour.
    const QPoint blank(360, 66);
    EXPECT_EQ(cell.snapshot(1).pixelColor(blank).rgb(), KXAppEngine::colorForColorKey("B2").rgb());
    // The cell is not configured again after the switch, so it has to pick up the new colour by
    // itself.
    theme->switchToTheme(KXThemeTypeNight);
    const QColor night = KXAppEngine::colorForColorKey("B2");
    EXPECT_EQ(cell.snapshot(1).pixelColor(blank).rgb(), night.rgb());
    theme->switchToTheme(KXThemeTypeDay);
    // The night colour was kept before switching back, so this compares the two themes. Were they
    // equal, the night check would pass without any repainting.
    EXPECT_NE(night.rgb(), KXAppEngine::colorForColorKey("B2").rgb());
}
