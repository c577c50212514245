// The facade against the test's chat server with real accounts: the own
// profile, friend applications answered from their alerts, the system
// notices, and the prompt and alert it shows.
#include "../core/LogCapture.h"
#include "ChatPeer.h"
#include "CommOperationFixture.h"

#include "im/IMNotifications.h"
#include "im/MySystemNotifyModel.h"

#include "im/ErrorCode.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

#include <QPointer>
#include <QSet>

namespace {

using imtest::NotificationLog;

// The applicant is read out of the alert's own text, so the tests learn whom an alert is for from
// the words on screen and can then pick the button for that person.
class MyCommOperationTest : public imtest::CommOperationFixture {
protected:
    static MyCommOperation &facade() { return MyCommOperation::shareInstance(); }
    // Cuts the id out of the message: it begins at index 2, after the two characters of 用户, and
    // ends where 申请添加好友 begins. For 用户bob申请添加好友 the marker stands at 5, so the length is 5 - 2 = 3
    // and the result is bob.
    static QString applicantOf(const ui::AlertView &alert)
    {
        const QString message = alert.message();
        return message.mid(2, message.indexOf(QStringLiteral("申请添加好友")) - 2);
    }
};

} // namespace

// Walks through three changes of the own profile: reading it, renaming, and setting who may apply
// for friendship. The first two are checked in the store and by the count of SelfProfileChange,
// the last by its alert and a later value in the store.
TEST_F(MyCommOperationTest, TheOwnProfileFallsBackToTheOwnIdAndFollowsEveryChange)
{
    const QString user = newUser("profile");
    ASSERT_EQ(logInFresh(user), 0);
    NotificationLog log({imnotify::SelfProfileChange});
    // A leftover name is put in first, so the check below passes if the answer overwrites the
    // store and fails if an empty nickname is skipped.
    store().setNickName("stale");
    facade().getSelfProfile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(imnotify::SelfProfileChange) == 1; }, 20000));
    EXPECT_EQ(store().nickName(), user) << "no nickname at the service: the own id";

    bool named = false;
    facade().setNickName("Profile Name", [&] { named = true; }, {});
    // Waits for the callback and the stored name together, so the test doesn't depend on which of
    // the two comes first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return named && store().nickName() == "Profile Name"; }, 20000));
    // One announcement came from reading the profile and one from the rename.
    EXPECT_EQ(log.count(imnotify::SelfProfileChange), 2);

    struct Case {
        int allowType;
        const char *message;
        bool succeeds;
    };
    // One value the service takes and one it refuses. Both outcomes show an alert under the same
    // title, so the message tells them apart.
    for (const Case c : {Case{2, "设置成功", true}, Case{-1, "设置失败", false}}) {
        // -1 stands for no answer yet, 0 for success, and a failure stores its own code. The wait
        // therefore relies on failure codes other than -1.
        int outcome = -1;
        facade().setAllowType(c.allowType, [&] { outcome = 0; }, [&](int code, const QString &) { outcome = code; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome != -1; }, 20000)) << c.allowType;
        EXPECT_EQ(outcome == 0, c.succeeds) << c.allowType;
        const auto alerts = alertsTitled("提示：");
        ASSERT_EQ(alerts.size(), 1u) << c.allowType;
        EXPECT_EQ(alerts.front()->message(), c.message);
        EXPECT_EQ(alerts.front()->buttonTitle(0), "返回");
        // The alert has to be gone before the next pass: the lookup goes by title, and a leftover
        // from the first case would make the count 2 in the second.
        alerts.front()->dismissWithClickedButtonIndex(0, false);
        ASSERT_TRUE(ui::test::runUntil([] { return alertsTitled("提示：").empty(); }, 5000));
    }
    // The refused -1 leaves no trace: the store ends at 2, the value of the case that succeeded.
    // The wait is needed because the new value reaches the store some time after the callback.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store().friendApplyOpt() == 2; }, 20000)) << "the profile read again";
}

TEST_F(MyCommOperationTest, AWrongSignatureFailsTheAutomaticLoginWithTheClientsCode)
{
    const QString user = newUser("auto");
    // The account exists with another password, so the login fails over the signature and not over
    // an unknown user.
    ASSERT_TRUE(testsupport::Prosody::shared().registerAccount(user, "right"));
    LogCapture log;
    int code = -1;
    facade().autoLogin({"kx", user, "wrong", "", 1400000001}, [&] { code = 0; },
                       [&](int c, const QString &) { code = c; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return code != -1; }, 20000));
    EXPECT_EQ(code, im::AuthFailed);
    // The expected line is built from the same code and error text the client uses, so it follows
    // a change of the wording there. On a mismatch the whole captured log is printed.
    EXPECT_TRUE(log.texts(fnd::log::Level::Error).contains(QStringLiteral("Auto Login Failed: code=%1 err=%2")
                                                               .arg(im::AuthFailed)
                                                               .arg(im::errorText(im::AuthFailed))))
        << log.all().toStdString();
}

// Three peers apply to one user, which gives three alerts at once. The test then checks the notice
// list, taps a different button for each applicant, and looks at what each peer received to see
// that no answer reached the wrong one.
TEST_F(MyCommOperationTest, EachApplicantGetsAnAlertWhoseButtonAnswersForThatApplicantOnly)
{
    const QString user = newUser("wanted");
    ASSERT_EQ(logInFresh(user), 0);
    NotificationLog log({imnotify::SystemNofityListResp, imnotify::FriendApplyListChange});
    std::vector<std::unique_ptr<imtest::ChatPeer>> peers;
    // A set, because the order in which the applications arrive and their alerts stack is not part
    // of the check.
    QSet<QString> applicants;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<imtest::ChatPeer>(newUser("asker")));
        ASSERT_TRUE(peers.back()->logIn());
        ASSERT_TRUE(peers.back()->askFriendship(user));
        applicants << peers.back()->identifier();
    }
    ASSERT_TRUE(ui::test::runUntil([] { return alertsTitled("好友申请").size() == 3; }, 30000));
    EXPECT_TRUE(store().friendApplyList().isEmpty()) << "shown applications leave the chat store";

    // The system notices: one record per applicant, rebuilt on every answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().systemNotifyList().size() == 3; }, 20000));
    // Counted before the request, so the wait below ends on a new answer and not on the
    // announcement of the list that is already there.
    const qsizetype answered = log.count(imnotify::SystemNofityListResp);
    facade().requestSystemNotifyList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(imnotify::SystemNofityListResp) > answered; }, 20000));
    QSet<QString> noticed;
    for (const auto &notice : store().systemNotifyList()) {
        EXPECT_EQ(notice->notifyType, MySystemNotifyModel::FriendApply);
        // Friend applications carry no element; the applicant's id in user is what identifies the
        // notice.
        EXPECT_FALSE(notice->elem);
        noticed << notice->user;
    }
    // The size is checked beside the set because a set hides doubles: if the old records stayed,
    // the list would hold 6 while the set still held 3.
    EXPECT_EQ(store().systemNotifyList().size(), 3) << "emptied before it is filled again";
    EXPECT_EQ(noticed, applicants);

    // The first applicant asked is agreed to, the second refused, the third ignored.
    const QString agreed = peers[0]->identifier(), refused = peers[1]->identifier(), ignored = peers[2]->identifier();
    // Taken before the first tap, so that messageAfter reads the answer to the application and not
    // something the peer had received earlier.
    const qsizetype before[] = {peers[0]->receivedCount(), peers[1]->receivedCount(), peers[2]->receivedCount()};
    LogCapture lines;
    QSet<QString> seen;
    // The alerts are looked up afresh in each round, as a tap removes one. Whichever is on top is
    // answered by its applicant, so the loop works for any stacking order.
    while (!alertsTitled("好友申请").empty()) {
        ui::AlertView *top = alertsTitled("好友申请").back();
        const QString applicant = applicantOf(*top);
        EXPECT_EQ(top->message(), QStringLiteral("用户%1申请添加好友:\n添加理由:").arg(applicant));
        // Stops the test here if a button is missing, since the lines below reach for the indices
        // 0 to 2.
        ASSERT_EQ(top->numberOfButtons(), 3);
        EXPECT_EQ(top->buttonTitle(0), "拒绝");
        EXPECT_EQ(top->buttonTitle(1), "同意");
        EXPECT_EQ(top->buttonTitle(2), "忽略");
        seen << applicant;
        // Index 1 agrees, 0 refuses and 2 ignores, matching the titles checked above.
        const int index = applicant == agreed ? 1 : applicant == refused ? 0 : 2;
        // The view may be deleted while the wait runs. The QPointer then turns null, so the
        // condition doesn't touch a dead view.
        QPointer<ui::AlertView> tapped(top);
        ui::test::tap(top->button(index));
        ASSERT_TRUE(ui::test::runUntil([&] { return tapped.isNull() || !tapped->isVisible(); }, 5000));
    }
    EXPECT_EQ(seen, applicants);
    const im::Message agreement = peers[0]->messageAfter(before[0]);
    const im::Message refusal = peers[1]->messageAfter(before[1]);
    const auto added = std::dynamic_pointer_cast<im::FriendSystemElem>(agreement.getElem(0));
    const auto deleted = std::dynamic_pointer_cast<im::FriendSystemElem>(refusal.getElem(0));
    // The casts give null for an element of another class, so both are checked before their kind
    // is read.
    ASSERT_TRUE(added && deleted);
    EXPECT_EQ(added->kind, im::FriendSystemElem::Added);
    EXPECT_EQ(deleted->kind, im::FriendSystemElem::Deleted);
    // Successful answers are logged at the Error level too. The number after the id is the answer
    // given: 1 for agreeing, 2 for refusing.
    EXPECT_TRUE(lines.texts(fnd::log::Level::Error).contains(QStringLiteral("Handle (%1:1) Apply Friend Succ").arg(agreed)));
    EXPECT_TRUE(lines.texts(fnd::log::Level::Error).contains(QStringLiteral("Handle (%1:2) Apply Friend Succ").arg(refused)));
    // A message that must not come can't be waited for, so events run for half a second before the
    // count is compared.
    ui::test::runFor(500);
    EXPECT_EQ(peers[2]->receivedCount(), before[2]) << "an ignored applicant hears nothing";
    // Ignoring leaves no answer in the log either: the capture began before the taps, and an
    // answer would have named this id.
    EXPECT_FALSE(lines.all().contains(ignored));

    const qsizetype changes = log.count(imnotify::FriendApplyListChange);
    // Posting the change by hand runs the observers at once, which is why the count is compared
    // without a wait. The applications already shown, the ignored one among them, must not raise
    // an alert again.
    fnd::NotificationCenter::defaultCenter().post(imnotify::FriendApplyListChange);
    EXPECT_EQ(log.count(imnotify::FriendApplyListChange), changes + 1);
    EXPECT_TRUE(alertsTitled("好友申请").empty()) << "nothing new to show";
}

// Accepts through the facade directly instead of the alert's button, and checks the result handed
// back, the notice to the peer and the single reload that follows.
TEST_F(MyCommOperationTest, AcceptingAnApplicationAddsTheApplicantAndReloadsTheFriendListOnce)
{
    const QString user = newUser("accepting");
    ASSERT_EQ(logInFresh(user), 0);
    imtest::ChatPeer peer(newUser("hopeful"));
    ASSERT_TRUE(peer.logIn());
    ASSERT_TRUE(peer.askFriendship(user));
    ASSERT_TRUE(ui::test::runUntil([] { return alertsTitled("好友申请").size() == 1; }, 30000));
    // Forgets the requests made so far, those of the login among them, so the count of
    // im.getfriendslist below starts with the acceptance. It comes after the alert, when the
    // application has surely arrived.
    server().reset();
    const qsizetype before = peer.receivedCount();
    QList<im::FriendResult> results;
    facade().acceptFriendApply(peer.identifier(), [&](const auto &r) { results = r; }, {});
    // Compared with no wait in between: the success callback has to run before acceptFriendApply
    // returns.
    EXPECT_EQ(results, (QList<im::FriendResult>{{peer.identifier(), im::Ok}}));
    const auto added = std::dynamic_pointer_cast<im::FriendSystemElem>(peer.messageAfter(before).getElem(0));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->kind, im::FriendSystemElem::Added);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("im.getfriendslist") >= 1; }, 20000));
    // The wait above ends at the first request, so a second one would go unseen. Another 300 ms
    // gives it time to show up before the exact count is checked.
    ui::test::runFor(300);
    EXPECT_EQ(sent("im.getfriendslist"), 1);
}

// No login is made here. The failure has to be reported before doResponse returns, as the checks
// follow without a wait.
TEST_F(MyCommOperationTest, AnAnswerToApplicationsFailsWithTheClientsCodeWhileLoggedOut)
{
    LogCapture log;
    int code = -1;
    bool succeeded = false;
    facade().doResponse({{"someone", 1}}, [&](const auto &) { succeeded = true; },
                        [&](int c, const QString &) { code = c; });
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(code, im::NotLoggedIn);
    EXPECT_TRUE(log.all().contains(QStringLiteral("Handle (someone:1) Apply Friend Failed: code=%1").arg(im::NotLoggedIn)));
    // Empty blocks: logged, nothing else.
    facade().doResponse({{"someone", 2}}, {}, {});
    EXPECT_TRUE(log.all().contains("Handle (someone:2) Apply Friend Failed"));
}

// Needs no login: the elements are built by hand and turned into records directly. The cases cover
// one element with several users, each kind that gives records, and two that give none.
TEST_F(MyCommOperationTest, OneElementGivesOneRecordPerApplicantAndGroupApplicationsKeepTheirElement)
{
    auto threeAdded = std::make_shared<im::FriendSystemElem>();
    threeAdded->kind = im::FriendSystemElem::Added;
    threeAdded->users = {"a", "b", "c"};
    auto asking = std::make_shared<im::FriendSystemElem>();
    asking->kind = im::FriendSystemElem::Request;
    asking->users = {"d"};
    auto removed = std::make_shared<im::FriendSystemElem>();
    removed->kind = im::FriendSystemElem::Deleted;
    removed->users = {"e"};
    auto joining = std::make_shared<im::GroupSystemElem>();
    joining->kind = im::GroupSystemElem::Application;
    joining->group = "g1";
    joining->user = "f";
    joining->msg = "let me in";
    auto text = std::make_shared<im::TextElem>();
    struct Case {
        im::ElemPtr elem;
        QStringList users;
        qint64 type;
        QString wording;
    };
    // Type 101 goes with an added friend, 102 with a request and 104 with a group application. The
    // rows with type 0 expect an empty list, so their type is never compared.
    const Case cases[] = {{threeAdded, {"a", "b", "c"}, 101, {}},
                          {asking, {"d"}, 102, {}},
                          {removed, {}, 0, {}},
                          {joining, {"f"}, 104, "let me in"},
                          {text, {}, 0, {}}};
    for (const Case &c : cases) {
        const auto records = MyCommOperation::shareInstance().systemNotifyModelArrayFromElem(c.elem, im::Message());
        QStringList users;
        for (const auto &record : records) {
            users << record->user;
            EXPECT_EQ(record->notifyType, c.type);
            EXPECT_EQ(record->wording, c.wording);
            // The group application keeps its element because the group is named there and not in
            // the record's user; the friend records have null.
            EXPECT_EQ(record->elem, c.type == 104 ? c.elem : nullptr);
        }
        // Lists are compared here, so the order counts as well: a, b, c must come out as the
        // element held them.
        EXPECT_EQ(users, c.users) << c.elem->wireName();
    }
}

TEST_F(MyCommOperationTest, TheNoticeListIsEmptiedByEveryAnswerAndAnnouncedEvenWhenEmpty)
{
    ASSERT_EQ(logInFresh(newUser("quiet")), 0);
    // A notice from nowhere in a new account without applications. The answer brings nothing to
    // replace it, so it goes away only if the list is emptied first.
    auto stale = std::make_shared<MySystemNotifyModel>();
    stale->user = "gone";
    store().addSystemNotify(stale);
    NotificationLog log({imnotify::SystemNofityListResp});
    MyCommOperation::shareInstance().requestSystemNotifyList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(imnotify::SystemNofityListResp) == 1; }, 20000));
    EXPECT_TRUE(store().systemNotifyList().isEmpty());
}

TEST_F(MyCommOperationTest, APromptGoesByItselfWhileAnAlertWaitsForItsButton)
{
    // Both views may be deleted once they are dismissed, so they are held by QPointer and tested
    // for null in the waits below.
    QPointer<ui::AlertView> alert = MyCommOperation::shareInstance().showAlert("提示", "stays");
    QPointer<ui::AlertView> prompt = MyCommOperation::shareInstance().showPrompt("goes");
    ASSERT_TRUE(alert && prompt);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->title(), "提示");
    // Without a button the prompt can't be tapped away; it has to leave by its own timer.
    EXPECT_EQ(prompt->numberOfButtons(), 0);
    EXPECT_EQ(prompt->backgroundColor(), QColor(170, 170, 170, 128));
    ASSERT_TRUE(ui::test::runUntil([&] { return prompt.isNull() || !prompt->isVisible(); }, 15000));
    // The alert was shown before the prompt and has outlived it, so it isn't on the same timer.
    // The null check guards the calls that follow.
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible()) << "an alert stays until tapped";
    ui::test::tap(alert->button(0));
    EXPECT_TRUE(ui::test::runUntil([&] { return alert.isNull() || !alert->isVisible(); }, 5000));
}
