// The feedback form against the development server: the specific
// questions, the input rules, and the submission chain in the order the
// server saw it (device id first when none is stored, the upload only with
// a photo, then the ticket with the diagnosis's latest line).
#include "UserCenterScreenFixture.h"

#include "usercenter/AdditionalDescriptionTableViewCell.h"
#include "usercenter/KXFeedbackViewController.h"
#include "usercenter/KXMyFeedbackViewController.h"
#include "widgets/kxview.h"
#include "usercenter/model/KXFeedbackModel.h"
#include "usercenter/KXSubmitFeedbackViewController.h"
#include "usercenter/FeedbackSpecificQuestionTableViewCell.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"

#include "foundation/UserDefaults.h"
#include "net/PingService.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/testing/TouchInput.h"

#include <QJsonArray>

namespace {

// Action name of the ticket request. The tests filter the server's log by it, and the failure test
// overrides its reply under the same name.
const QString kSubmit = QStringLiteral("feedback.adduserfeedback");

// Every test drives real screens on the fixture's navigation against the fixture's server, so
// results arrive through the event loop and are waited for with runUntil rather than read at once.
class KXSubmitFeedbackViewControllerTest : public UserCenterScreenFixture {
protected:
    // A stored device id outlives the form and decides whether the next chain starts with
    // device.getdeviceid. It is removed here so that no test inherits the id another one fetched
    // or set.
    void TearDown() override
    {
        fnd::UserDefaults::standard().removeObjectForKey("device_id");
        UserCenterScreenFixture::TearDown();
    }
    // Waits for both the end of loading and a visible table, because a failed load also ends the
    // loading but leaves the table hidden. A timeout is only recorded with EXPECT, since a
    // function that returns a value cannot use ASSERT, and the form is returned anyway. Tests that
    // want the question list to fail must push the form themselves.
    KXSubmitFeedbackViewController *openForm(const QString &type, const QString &name)
    {
        auto *form = push(new KXSubmitFeedbackViewController(type, QString(), name));
        EXPECT_TRUE(ui::test::runUntil([&] { return !form->isLoading() && !form->tableview->isHidden(); }, 10000));
        form->tableview->layoutIfNeeded();
        return form;
    }
    // Looks the cell up afresh on each call, after a layout pass, so a caller sees the row as it
    // stands after a reload and not a cell kept from before. The result is null when the row has
    // no cell or one of another type.
    static SpecificQuestionTableViewCell *questionRow(KXSubmitFeedbackViewController *form, int row)
    {
        form->tableview->layoutIfNeeded();
        return dynamic_cast<SpecificQuestionTableViewCell *>(form->tableview->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    // Lists the action of each logged request in the order received. The log also holds the
    // question list's request, so a test that checks the start of the chain resets the server just
    // before submitting.
    static QStringList actions()
    {
        QStringList out;
        for (const QJsonValue &r : server().requests())
            out << r.toObject().value("action").toString();
        return out;
    }
};

} // namespace

TEST_F(KXSubmitFeedbackViewControllerTest, TheQQAndDescriptionLimits)
{
    // The first argument is the text as it would be after the edit, the second the part being
    // inserted. The paste case below shows it: ten digits inserted give a ten-digit result and
    // pass, while counting the insertion on top of the first argument would give twenty.
    EXPECT_TRUE(KXSubmitFeedbackViewController::acceptsQQ("1234567890", "0"));
    EXPECT_FALSE(KXSubmitFeedbackViewController::acceptsQQ("12345678901", "1")) << "an eleventh digit";
    EXPECT_FALSE(KXSubmitFeedbackViewController::acceptsQQ("12a", "a")) << "a letter";
    EXPECT_TRUE(KXSubmitFeedbackViewController::acceptsQQ("1234567890", "1234567890")) << "ten pasted digits";
    // The limit is inclusive: 1000 characters pass and 1001 is the first length refused.
    EXPECT_TRUE(KXSubmitFeedbackViewController::acceptsDescription(QString(1000, 'x')));
    EXPECT_FALSE(KXSubmitFeedbackViewController::acceptsDescription(QString(1001, 'x')));
    // A null string and an empty one both give no value at all, not an empty map, so value() may
    // only be called once the optional is known to be filled.
    EXPECT_FALSE(KXSubmitFeedbackViewController::dictionaryWithJsonString(QString()).has_value());
    EXPECT_FALSE(KXSubmitFeedbackViewController::dictionaryWithJsonString("").has_value()) << "empty is no JSON";
    EXPECT_EQ(KXSubmitFeedbackViewController::dictionaryWithJsonString(R"({"ping":"h.test"})")->value("ping"), "h.test");
}

TEST_F(KXSubmitFeedbackViewControllerTest, NoChoiceIsRefusedAndATypeWithoutQuestionsAsksForADescription)
{
    KXSubmitFeedbackViewController *form = openForm("1", "账号问题");
    EXPECT_EQ(form->feedbackDataSource.size(), 2);
    EXPECT_EQ(form->tableview->tableHeaderView(), form->head);
    // This type has questions and none is chosen, so the check stops at the missing choice before
    // it looks at the description, which is empty here too.
    form->checkUpdateData();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请选择问题分类！"));
    navigation->popViewControllerAnimated(false);
    // Gives the event loop a turn to finish the pop before the second form is pushed on the same
    // navigation.
    ui::test::runFor(0);

    // The list holds nothing for type 3, so there is no choice to demand and the same call now
    // stops at the empty description instead.
    KXSubmitFeedbackViewController *other = openForm("3", "其他建议");
    EXPECT_TRUE(other->feedbackDataSource.isEmpty());
    EXPECT_EQ(other->tableview->tableHeaderView(), nullptr) << "no \"选择具体问题:\"";
    other->checkUpdateData();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请填写描述"));
    // The server was not reset between the two forms, so the empty log covers both refusals.
    EXPECT_TRUE(server().requestsFor(kSubmit).isEmpty());
}

TEST_F(KXSubmitFeedbackViewControllerTest, TheChainAsksADeviceIdFirstThenSendsTheTicketWithTheLatestPingLine)
{
    fnd::UserDefaults::standard().removeObjectForKey("device_id");
    KXSubmitFeedbackViewController *form = openForm("2", "网络问题");
    // The row is chosen by calling the table's callback directly. The form then keeps the
    // question's id, 21, beside the type's id, 2, and the ticket below carries both.
    form->didSelectRow(*form->tableview, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(form->child_ID, "21");
    EXPECT_EQ(form->selsetedCellNum, 0);
    // Clears the question list's request from the log, so that index 0 of actions() is the first
    // step of the submission.
    server().reset();
    form->checkUpdateData();
    // The host is taken over within checkUpdateData itself, so it can be read before any reply has
    // come.
    EXPECT_EQ(form->pingUrl, "127.0.0.1") << "the question's own host";
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(kSubmit).isEmpty(); }, 10000));
    // The list the success opens asks for its first page after these.
    EXPECT_EQ(actions().mid(0, 2), (QStringList{"device.getdeviceid", kSubmit})) << "no upload without a photo";
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey("device_id").toString().isEmpty()) << "stored";
    // The attachment id is still sent when there is no photo, as an empty string.
    const QVariantMap sent = paramsOf(server().requestsFor(kSubmit).first());
    EXPECT_EQ(sent.value("fq_id").toString(), "21");
    EXPECT_EQ(sent.value("fq_parent_id").toString(), "2");
    EXPECT_EQ(sent.value("attachment_id").toString(), "");
    const QString line = sent.value("script_log").toString();
    // Whether a ping can run depends on the machine, so both outcomes are accepted. With no
    // failure the latest line is the opening line or a reply with its icmp_seq; with one, the log
    // is empty or starts with the closing statistics.
    if (form->pingServices->failure().isEmpty())
        EXPECT_TRUE(line.startsWith("PING 127.0.0.1 (127.0.0.1): 56 data bytes") || line.contains("icmp_seq"))
            << line.toStdString();
    else
        EXPECT_TRUE(line.isEmpty() || line.startsWith("--- 127.0.0.1 ping statistics ---")) << line.toStdString();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "提交成功，感谢你的反馈"));
    // The success pushes the list of tickets on top of the form. The pop below must wait for that,
    // or it would take the form itself off the stack.
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return dynamic_cast<KXMyFeedbackViewController *>(navigation->topViewController()) != nullptr; }, 10000));

    // A second submission with the id stored goes straight to the ticket.
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    server().reset();
    // The same form is submitted again with its earlier choice, as no row is selected a second
    // time. Only the stored device id differs from the first round.
    form->checkUpdateData();
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(kSubmit).isEmpty(); }, 10000));
    EXPECT_EQ(actions().first(), kSubmit);
}

TEST_F(KXSubmitFeedbackViewControllerTest, AFailedSubmissionKeepsTheForm)
{
    // With an id already stored the chain has no device request, so the ticket is the request that
    // fails here.
    fnd::UserDefaults::standard().setObject(QStringLiteral("dev-form-1"), "device_id");
    KXSubmitFeedbackViewController *form = openForm("1", "账号问题");
    form->didSelectRow(*form->tableview, ui::IndexPath::forRow(1, 0));
    // The transport succeeds with status 200 and only the code inside the body says 500, so the
    // form has to judge the reply by its body.
    server().setReply(kSubmit, 200, R"({"code":500,"message":"x","data":[]})");
    form->checkUpdateData();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "请求失败，请稍后重试"));
    EXPECT_EQ(navigation->topViewController(), form);
    // Row 1 of this type is question 12. The choice survives the failure, so the user can submit
    // again without choosing anew.
    EXPECT_EQ(form->child_ID, "12");
    EXPECT_TRUE(form->pingUrl.isEmpty()) << "an empty script names no host: the fixed one is pinged";
}

TEST_F(KXSubmitFeedbackViewControllerTest, TheHomeListsTheTypesRetriesAfterAFailureAndTheListsBackLandsOnIt)
{
    // The failure is at the HTTP level this time, with a body that is not JSON.
    server().setReply("feedback.getquestionlist", 500, "<html>down</html>", "text/html");
    auto *home = push(new KXFeedbackViewController());
    // Waits for the end of loading alone: after a failure the table stays hidden, and waiting for
    // it to show would run into the timeout.
    ASSERT_TRUE(ui::test::runUntil([&] { return !home->isLoading(); }, 10000));
    EXPECT_TRUE(home->tableview->isHidden());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "服务器繁忙，请稍后再试"));
    server().reset();
    // The sample user is signed in again after the reset. The macro is needed because a fatal
    // failure inside a helper only returns from the helper, and the test would otherwise run on.
    ASSERT_NO_FATAL_FAILURE(logInSample());
    // Runs the action behind the load-failed page, the same reload a tap on it would start.
    kxview::loadFailedAction(home->view());
    ASSERT_TRUE(ui::test::runUntil([&] { return !home->isLoading() && !home->tableview->isHidden(); }, 10000));
    ASSERT_EQ(home->feedbackDataSource.size(), 3);
    EXPECT_EQ(home->feedbackDataSource.first()->name, "账号问题");

    home->tableview->layoutIfNeeded();
    // Choosing a type pushes its form at once and hands over the type's id and name, which become
    // parent_ID and the title.
    home->didSelectRow(*home->tableview, ui::IndexPath::forRow(0, 0));
    auto *form = dynamic_cast<KXSubmitFeedbackViewController *>(navigation->topViewController());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parent_ID, "1");
    EXPECT_EQ(form->title(), "账号问题");
    // The stack is now home, form, list. An ordinary pop would show the form, while the list's own
    // back action has to end on the home screen.
    auto *list = push(new KXMyFeedbackViewController());
    list->backItemAction();
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == home; }, 10000))
        << "back skips the form";
}

TEST_F(KXSubmitFeedbackViewControllerTest, QuestionRowsShowTheirNamesAndTheCheckFollowsTheChoice)
{
    KXSubmitFeedbackViewController *form = openForm("1", "账号问题");
    const ui::Image checked = ui::imageNamed("相册选择照片-勾选.png");
    const ui::Image unchecked = ui::imageNamed("相册选择照片-未勾选.png");
    // If both images failed to load they could compare equal, and the checks on the marks below
    // would prove nothing.
    ASSERT_FALSE(checked.isNull());
    ASSERT_FALSE(unchecked.isNull());
    const QStringList names{"无法登录", "绑定手机"};
    for (int row = 0; row < 2; ++row) {
        SpecificQuestionTableViewCell *cell = questionRow(form, row);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->reuseIdentifier(), "SpecificQuestionCell");
        EXPECT_EQ(cell->SpecificLabel()->text(), names[row]);
        EXPECT_EQ(cell->selectImageView()->image(), unchecked) << "nothing chosen yet";
        EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    }

    form->didSelectRow(*form->tableview, ui::IndexPath::forRow(1, 0));
    // The cell is looked up inside the condition, so each poll reads the row as it is then, even
    // if the choice makes the table replace its cells.
    ASSERT_TRUE(ui::test::runUntil([&] { return questionRow(form, 1)->selectImageView()->image() == checked; }, 10000));
    EXPECT_EQ(questionRow(form, 0)->selectImageView()->image(), unchecked);
    // The description's placeholder follows the choice as well, so it shows the text belonging to
    // the second question.
    EXPECT_EQ(form->addCell->placeholdLabel()->text(), "请写明要绑定的手机号");
    form->didSelectRow(*form->tableview, ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(ui::test::runUntil([&] { return questionRow(form, 0)->selectImageView()->image() == checked; }, 10000));
    EXPECT_EQ(questionRow(form, 1)->selectImageView()->image(), unchecked) << "one check at a time";
    EXPECT_EQ(questionRow(form, 0)->SpecificLabel()->text(), "无法登录");

    // The name's colour follows the theme.
    SpecificQuestionTableViewCell *cell = questionRow(form, 0);
    EXPECT_EQ(cell->SpecificLabel()->textColor(), KXAppEngine::colorForColorKey("T3"));
    const QColor day = cell->SpecificLabel()->textColor();
    KXAppEngine::themeManager()->switchToTheme(KXThemeTypeNight);
    // The key is looked up again because it resolves by the theme in force. The comparison with
    // the day colour then shows that the label really changed.
    EXPECT_EQ(cell->SpecificLabel()->textColor(), KXAppEngine::colorForColorKey("T3"));
    EXPECT_NE(cell->SpecificLabel()->textColor(), day) << "T3 differs at night";
    // The theme manager is shared by the whole process, so day is put back for the tests that
    // follow.
    KXAppEngine::themeManager()->switchToTheme(KXThemeTypeDay);
}

TEST_F(KXSubmitFeedbackViewControllerTest, TheFormRisesWithTheKeyboardAndAScrollByTheUserPutsItAway)
{
    ui::Keyboard::install();
    // The destructor runs on each way out, so the keyboard is uninstalled even when an ASSERT
    // leaves the test early.
    struct Uninstall {
        ~Uninstall() { ui::Keyboard::uninstall(); }
    } uninstall;
    KXSubmitFeedbackViewController *form = openForm("1", "账号问题");
    const ui::Rect rest = form->tableview->frame();
    ASSERT_EQ(rest.y(), 0);
    // One header and two question rows of 44 each give -132, the position both fields below wait
    // for. With another number of questions the value would differ.
    EXPECT_EQ(form->raisedTableY(), -44 * 3) << "the header and both questions above the top";

    form->addCell->textView()->becomeFirstResponder();
    ASSERT_TRUE(ui::test::runUntil([&] { return form->tableview->frame().y() == -132; }, 10000));
    EXPECT_EQ(form->tableview->frame().size, rest.size) << "it keeps its size";
    form->addCell->textView()->resignFirstResponder();
    ASSERT_TRUE(ui::test::runUntil([&] { return form->tableview->frame().y() == 0; }, 10000));

    // The QQ field raises it too; a drag on the form ends the editing.
    form->QQtextField->becomeFirstResponder();
    ASSERT_TRUE(ui::test::runUntil([&] { return form->tableview->frame().y() == -132; }, 10000));
    // A drag of 200 upwards on the table stands for the user's scroll. It takes the focus from the
    // field, and the table then returns to 0 as after resigning by hand.
    ui::test::pan(form->tableview, {300, 350}, {300, 150});
    ASSERT_TRUE(ui::test::runUntil([&] { return !form->QQtextField->isFirstResponder(); }, 10000));
    EXPECT_TRUE(ui::test::runUntil([&] { return form->tableview->frame().y() == 0; }, 10000));
}

TEST_F(KXSubmitFeedbackViewControllerTest, AFailedQuestionListCoversTheFormUntilATapLoadsItAgain)
{
    server().setReply("feedback.getquestionlist", 500, "<html>down</html>", "text/html");
    auto *form = push(new KXSubmitFeedbackViewController("1", QString(), "账号问题"));
    ASSERT_TRUE(ui::test::runUntil([&] { return !form->isLoading(); }, 10000));
    EXPECT_TRUE(form->tableview->isHidden());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "服务器繁忙，请稍后再试"));
    // The page is found by its tag in the form's own view. The last check uses the same tag to see
    // that a successful load takes it away again.
    ASSERT_NE(form->view()->viewWithTag(kxview::LoadFailedViewTag), nullptr) << "the load-failed page";
    server().reset();
    ASSERT_NO_FATAL_FAILURE(logInSample());
    kxview::loadFailedAction(form->view());
    ASSERT_TRUE(ui::test::runUntil([&] { return !form->isLoading() && !form->tableview->isHidden(); }, 10000));
    EXPECT_EQ(form->feedbackDataSource.size(), 2);
    EXPECT_EQ(form->view()->viewWithTag(kxview::LoadFailedViewTag), nullptr);
}

TEST_F(KXSubmitFeedbackViewControllerTest, AnInvalidHostFromTheServerIsNeverPingedAndItsEndLineIsSent)
{
    fnd::UserDefaults::standard().setObject(QStringLiteral("dev-form-2"), "device_id");
    // script_url is a string that itself contains JSON, hence the second level of escaping.
    // Decoded once it reads {"ping":"..."}, and only the inner object names the host.
    server().setReply("feedback.getquestionlist", 200,
                      R"({"code":200,"message":"","data":[{"id":"31","name":"网络异常","parent_id":"2","prompt":"",)"
                      R"("script_name":"ping","script_url":"{\"ping\":\"bad host; rm -rf /\"}"}]})");
    KXSubmitFeedbackViewController *form = openForm("2", "网络问题");
    form->didSelectRow(*form->tableview, ui::IndexPath::forRow(0, 0));
    form->checkUpdateData();
    // The form keeps the host exactly as received. The refusal comes from the ping service, which
    // reports it through failure().
    EXPECT_EQ(form->pingUrl, "bad host; rm -rf /");
    EXPECT_FALSE(form->pingServices->isRunning()) << "ended at once";
    EXPECT_EQ(form->pingServices->failure(), "not a host name: bad host; rm -rf /");
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(kSubmit).isEmpty(); }, 10000));
    // A refused host still ends with a statistics block, all its counts being 0, and that block is
    // the latest text when the ticket is sent. The log is therefore not empty even though no
    // packet went out.
    EXPECT_EQ(paramsOf(server().requestsFor(kSubmit).first()).value("script_log").toString(),
              "--- bad host; rm -rf / ping statistics ---\n0 packets transmitted, 0 packet received, 0% packet loss\n");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "提交成功，感谢你的反馈")) << "the ticket goes regardless";
}
