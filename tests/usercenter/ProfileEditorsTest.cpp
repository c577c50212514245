/*
 * Drives two profile editors through taps and committed text: the sex chooser, which asks for
 * confirmation and sends the choice to the test server, and the text editor, which writes into the
 * record it was given. Each fixture's open() builds a KXUser record, keeps a shared pointer to it
 * and pushes an editor on it, so a test can hold the record against the screen. The sex tests go
 * from choice to alert to request, then check the toast, the completion count and whether the
 * screen left. The text tests check the limit of twenty once at input and again at the send
 * button.
 */
#include "UserCenterScreenFixture.h"
#include "ProfileAlertChecks.h"

#include "usercenter/KXChangeTextVC.h"
#include "usercenter/KXPersonSexConfirmVc.h"

#include "foundation/PropertyList.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/TextView.h"
#include "ui/testing/TouchInput.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>

namespace {

const QString kSetUserInfo = QStringLiteral("user.setuserinfo");

} // namespace

class KXPersonSexConfirmVcTest : public UserCenterScreenFixture {
protected:
    // A failed ASSERT returns from the test body at once, so an alert can still be open here; it
    // goes before the base fixture takes its part down.
    void TearDown() override
    {
        profilealerts::dismissAll();
        UserCenterScreenFixture::TearDown();
    }
    // The editor works on a copy parsed from KXUser::me(), not on that object itself, so a test
    // can look at the two separately.
    KXPersonSexConfirmVc *open()
    {
        copy = std::make_shared<KXUser>();
        copy->parse(KXUser::me()->jsonDictionary());
        auto *editor = new KXPersonSexConfirmVc([this] { ++completions; }, copy, QStringLiteral("sex"));
        return push(editor);
    }
    std::shared_ptr<KXUser> copy;
    int completions = 0;
};

TEST_F(KXPersonSexConfirmVcTest, NoChoiceAsksForOneAndSendsNothing)
{
    KXPersonSexConfirmVc *editor = open();
    EXPECT_EQ(editor->title(), "资料修改");
    ui::test::tap(editor->confirmBtn());
    EXPECT_TRUE(profilealerts::answerSystemAlert("请选择性别", "确定"));
    EXPECT_TRUE(server().requestsFor(kSetUserInfo).isEmpty());
}

TEST_F(KXPersonSexConfirmVcTest, TheLastChoiceIsSentAfterTheWarningAndLocksTheSexForGood)
{
    KXPersonSexConfirmVc *editor = open();
    ui::test::tap(editor->maleRadio());
    ui::test::tap(editor->femaleRadio());
    EXPECT_FALSE(editor->maleRadio()->isSelected());
    EXPECT_TRUE(editor->femaleRadio()->isSelected());
    // The index is also the value sent: 2 for female here, 1 for male in the failing case below.
    EXPECT_EQ(editor->sexIndex(), 2);
    // Cancelled: nothing sent, the screen stays.
    ui::test::tap(editor->confirmBtn());
    ASSERT_TRUE(profilealerts::answerSystemAlert("性别选择后不能修改！", "取消"));
    // Gives a request 200 ms to arrive; without the wait an empty list would prove nothing.
    ui::test::runFor(200);
    EXPECT_TRUE(server().requestsFor(kSetUserInfo).isEmpty());

    ui::test::tap(editor->confirmBtn());
    ASSERT_TRUE(profilealerts::answerSystemAlert("性别选择后不能修改！", "确定"));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "保存成功"));
    const QList<QJsonObject> sent = server().requestsFor(kSetUserInfo);
    ASSERT_EQ(sent.size(), 1);
    // The whole map is compared, so any extra parameter in the request fails as well.
    EXPECT_EQ(paramsOf(sent.first()), (QVariantMap{{"sex", "2"}}));
    EXPECT_EQ(copy->sex, "2");
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != editor; }, 5000));
    // What a new start reads from the user's file.
    const QVariantMap stored = fnd::PropertyList::readFile(KXUser::filePath())->toMap();
    EXPECT_EQ(stored.value("sex").toString(), "2");
    EXPECT_EQ(stored.value("user_ver").toString(), "100");
}

TEST_F(KXPersonSexConfirmVcTest, AFailedSaveChangesNothingAndKeepsTheScreen)
{
    server().setReply(kSetUserInfo, 500, "<html>busy</html>", "text/html");
    // Read before the save, as the value the failed reply must leave in place.
    const QString before = KXUser::me()->user_ver;
    KXPersonSexConfirmVc *editor = open();
    ui::test::tap(editor->maleRadio());
    ui::test::tap(editor->confirmBtn());
    ASSERT_TRUE(profilealerts::answerSystemAlert("性别选择后不能修改！", "确定"));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "保存失败"));
    EXPECT_EQ(server().requestsFor(kSetUserInfo).size(), 1);
    EXPECT_EQ(paramsOf(server().requestsFor(kSetUserInfo).first()).value("sex"), "1");
    EXPECT_EQ(KXUser::me()->user_ver, before);
    EXPECT_EQ(copy->sex, KXUser::me()->sex);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(navigation->topViewController(), editor);
}

class KXChangeTextVCTest : public UserCenterScreenFixture {
protected:
    KXChangeTextVC *open(const QString &signature)
    {
        record = std::make_shared<KXUser>();
        record->signature = signature;
        return push(new KXChangeTextVC(record, QStringLiteral("signature")));
    }
    // One committed input, as a paste or an input method hands it over.
    static void commit(ui::TextView *view, const QString &text)
    {
        // The text arrives as one block and not key by key, so the limit has to cut inside a
        // single insertion.
        QInputMethodEvent event;
        event.setCommitString(text);
        // sendEvent delivers before it returns, which is why the event may live on the stack.
        QApplication::sendEvent(view->editor(), &event);
        ui::test::runFor(0);
    }
    std::shared_ptr<KXUser> record;
};

TEST_F(KXChangeTextVCTest, TypingStopsAtTwentyCharacters)
{
    const QString thirty = QStringLiteral("一二三四五六七八九十abcdefghij0123456789");
    // QString counts UTF-16 units: ten Chinese characters, ten letters and ten digits are one unit
    // each.
    ASSERT_EQ(thirty.size(), 30);
    struct Case {
        const char *desc;
        QString start, typed, result;
    };
    // Seventeen characters leave room for three, so "abcdef" gives "abc". Nineteen leave room for
    // one unit, but the emoji is a pair of two, and half a pair is no character.
    const Case cases[] = {
        {"thirty into an empty one: the first twenty", "", thirty, thirty.left(20)},
        {"into a full one: nothing", thirty.left(20), "x", thirty.left(20)},
        {"what fits of a longer paste", "12345678901234567", "abcdef", "12345678901234567abc"},
        {"an emoji that would be cut: left out", QString(19, 'a'), QStringLiteral("😀"), QString(19, 'a')},
        {"within the limit: as typed", "abc", "de", "abcde"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        KXChangeTextVC *editor = open(c.start);
        EXPECT_EQ(editor->textView()->text(), c.start) << "shows the signature";
        ASSERT_TRUE(editor->textView()->isFirstResponder());
        // An empty selection at the end makes the commit append instead of replacing text.
        editor->textView()->setSelectedRange(ui::TextRange(int(c.start.size()), 0));
        commit(editor->textView(), c.typed);
        EXPECT_EQ(editor->textView()->text(), c.result);
        // Every case pushes its own editor, so the last one is popped before the next opens.
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(KXChangeTextVCTest, DoneWritesUpToTwentyAndRefusesMore)
{
    KXChangeTextVC *editor = open("old");
    // setText can put in 21 characters where typing stops at 20, which is how the check behind the
    // button is reached.
    editor->textView()->setText(QString(21, 'a'));
    ui::test::tap(editor->sendBTN());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "个性签名不能超过20个字符哦~"));
    EXPECT_EQ(record->signature, "old");
    EXPECT_EQ(navigation->topViewController(), editor);

    // The limit is inclusive: 21 was refused, 20 is written to the record.
    editor->textView()->setText(QString(20, 'b'));
    ui::test::tap(editor->sendBTN());
    EXPECT_EQ(record->signature, QString(20, 'b'));
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != editor; }, 5000));
}
