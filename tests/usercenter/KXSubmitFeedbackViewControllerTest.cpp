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

#include "foundation/UserDefaults.h"
#include "net/PingService.h"
#include "ui/controls/TextField.h"

#include <QJsonArray>

namespace {

const QString kSubmit = QStringLiteral("feedback.adduserfeedback");

class KXSubmitFeedbackViewControllerTest : public UserCenterScreenFixture {
protected:
    void TearDown() override
    {
        fnd::UserDefaults::standard().removeObjectForKey("device_id");
        UserCenterScreenFixture::TearDown();
    }
    KXSubmitFeedbackViewController *openForm(const QString &type, const QString &name)
    {
        auto *form = push(new KXSubmitFeedbackViewController(type, QString(), name));
        EXPECT_TRUE(ui::test::runUntil([&] { return !form->isLoading() && !form->tableview->isHidden(); }, 10000));
        form->tableview->layoutIfNeeded();
        return form;
    }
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
    EXPECT_TRUE(KXSubmitFeedbackViewController::acceptsQQ("1234567890", "0"));
    EXPECT_FALSE(KXSubmitFeedbackViewController::acceptsQQ("12345678901", "1")) << "an eleventh digit";
    EXPECT_FALSE(KXSubmitFeedbackViewController::acceptsQQ("12a", "a")) << "a letter";
    EXPECT_TRUE(KXSubmitFeedbackViewController::acceptsQQ("1234567890", "1234567890")) << "ten pasted digits";
    EXPECT_TRUE(KXSubmitFeedbackViewController::acceptsDescription(QString(1000, 'x')));
    EXPECT_FALSE(KXSubmitFeedbackViewController::acceptsDescription(QString(1001, 'x')));
    EXPECT_FALSE(KXSubmitFeedbackViewController::dictionaryWithJsonString(QString()).has_value());
    EXPECT_FALSE(KXSubmitFeedbackViewController::dictionaryWithJsonString("").has_value()) << "empty is no JSON";
    EXPECT_EQ(KXSubmitFeedbackViewController::dictionaryWithJsonString(R"({"ping":"h.test"})")->value("ping"), "h.test");
}

TEST_F(KXSubmitFeedbackViewControllerTest, NoChoiceIsRefusedAndATypeWithoutQuestionsAsksForADescription)
{
    KXSubmitFeedbackViewController *form = openForm("1", "账号问题");
    EXPECT_EQ(form->feedbackDataSource.size(), 2);
    EXPECT_EQ(form->tableview->tableHeaderView(), form->head);
    form->checkUpdateData();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请选择问题分类！"));
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);

    KXSubmitFeedbackViewController *other = openForm("3", "其他建议");
    EXPECT_TRUE(other->feedbackDataSource.isEmpty());
    EXPECT_EQ(other->tableview->tableHeaderView(), nullptr) << "no \"选择具体问题:\"";
    other->checkUpdateData();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请填写描述"));
    EXPECT_TRUE(server().requestsFor(kSubmit).isEmpty());
}

TEST_F(KXSubmitFeedbackViewControllerTest, TheChainAsksADeviceIdFirstThenSendsTheTicketWithTheLatestPingLine)
{
    fnd::UserDefaults::standard().removeObjectForKey("device_id");
    KXSubmitFeedbackViewController *form = openForm("2", "网络问题");
    form->didSelectRow(*form->tableview, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(form->child_ID, "21");
    EXPECT_EQ(form->selsetedCellNum, 0);
    server().reset();
    form->checkUpdateData();
    EXPECT_EQ(form->pingUrl, "127.0.0.1") << "the question's own host";
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(kSubmit).isEmpty(); }, 10000));
    // The list the success opens asks for its first page after these.
    EXPECT_EQ(actions().mid(0, 2), (QStringList{"device.getdeviceid", kSubmit})) << "no upload without a photo";
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey("device_id").toString().isEmpty()) << "stored";
    const QVariantMap sent = paramsOf(server().requestsFor(kSubmit).first());
    EXPECT_EQ(sent.value("fq_id").toString(), "21");
    EXPECT_EQ(sent.value("fq_parent_id").toString(), "2");
    EXPECT_EQ(sent.value("attachment_id").toString(), "");
    const QString line = sent.value("script_log").toString();
    if (form->pingServices->failure().isEmpty())
        EXPECT_TRUE(line.startsWith("PING 127.0.0.1 (127.0.0.1): 56 data bytes") || line.contains("icmp_seq"))
            << line.toStdString();
    else
        EXPECT_TRUE(line.isEmpty() || line.startsWith("--- 127.0.0.1 ping statistics ---")) << line.toStdString();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "提交成功，感谢你的反馈"));
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return dynamic_cast<KXMyFeedbackViewController *>(navigation->topViewController()) != nullptr; }, 10000));

    // A second submission with the id stored goes straight to the ticket.
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    server().reset();
    form->checkUpdateData();
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(kSubmit).isEmpty(); }, 10000));
    EXPECT_EQ(actions().first(), kSubmit);
}

TEST_F(KXSubmitFeedbackViewControllerTest, AFailedSubmissionKeepsTheForm)
{
    fnd::UserDefaults::standard().setObject(QStringLiteral("dev-form-1"), "device_id");
    KXSubmitFeedbackViewController *form = openForm("1", "账号问题");
    form->didSelectRow(*form->tableview, ui::IndexPath::forRow(1, 0));
    server().setReply(kSubmit, 200, R"({"code":500,"message":"x","data":[]})");
    form->checkUpdateData();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "请求失败，请稍后重试"));
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(form->child_ID, "12");
    EXPECT_TRUE(form->pingUrl.isEmpty()) << "an empty script names no host: the fixed one is pinged";
}

TEST_F(KXSubmitFeedbackViewControllerTest, TheHomeListsTheTypesRetriesAfterAFailureAndTheListsBackLandsOnIt)
{
    server().setReply("feedback.getquestionlist", 500, "<html>down</html>", "text/html");
    auto *home = push(new KXFeedbackViewController());
    ASSERT_TRUE(ui::test::runUntil([&] { return !home->isLoading(); }, 10000));
    EXPECT_TRUE(home->tableview->isHidden());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "服务器繁忙，请稍后再试"));
    server().reset();
    ASSERT_NO_FATAL_FAILURE(logInSample());
    kxview::loadFailedAction(home->view());
    ASSERT_TRUE(ui::test::runUntil([&] { return !home->isLoading() && !home->tableview->isHidden(); }, 10000));
    ASSERT_EQ(home->feedbackDataSource.size(), 3);
    EXPECT_EQ(home->feedbackDataSource.first()->name, "账号问题");

    home->tableview->layoutIfNeeded();
    home->didSelectRow(*home->tableview, ui::IndexPath::forRow(0, 0));
    auto *form = dynamic_cast<KXSubmitFeedbackViewController *>(navigation->topViewController());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parent_ID, "1");
    EXPECT_EQ(form->title(), "账号问题");
    auto *list = push(new KXMyFeedbackViewController());
    list->backItemAction();
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == home; }, 10000))
        << "back skips the form";
}
