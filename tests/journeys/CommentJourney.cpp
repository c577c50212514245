// A new user comments on a news item: the item opens from a notification,
// the write button asks for a login first, then the comment is typed, a face
// is picked on the face board and the comment goes out, once by the
// keyboard's return key and once by the face board's send button; the
// comment list shows the comments at its top, signed with the user's
// nickname, and no refresh header is left over.
#include "journeys/JourneyFixture.h"

#include "account/KXLoginVC.h"
#include "comment/CommentKeyBoard.h"
#include "comment/FaceBoard.h"
#include "comment/FaceButton.h"
#include "comment/KXCommentsListVC.h"
#include "comment/KXFaceboard.h"
#include "comment/YJCommentView.h"
#include "comment/YJCommentViewCell.h"
#include "core/KXClock.h"
#include "news/FeedInfomationVC.h"
#include "news/model/NewsHotCommentModelData.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/controls/TextField.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <vector>

namespace {

const QString kCommentJourneyNews = QStringLiteral("1001");
// The sample account of the development server.
const QString kCommentJourneyName = QStringLiteral("sample");
const QString kCommentJourneyPassword = QStringLiteral("kx123456");
const QString kCommentJourneyNickname = QStringLiteral("峡谷旅人");
const QString kCommentJourneyWrite = QStringLiteral("写评论...");
const QString kCommentJourneyRefreshHeader = QStringLiteral("下拉即可刷新...");

class CommentJourney : public JourneyFixture {
protected:
    void SetUp() override
    {
        JourneyFixture::SetUp();
        // The server asks for some seconds between two comments; the user
        // takes a minute over each.
        KXClock::setNowProvider([this] { return QDateTime::fromSecsSinceEpoch(m_now); });
        // Slides and scrolls take their time, as on the phone.
        ui::Animation::setCompleteImmediately(false);
    }
    void TearDown() override
    {
        settle(500);
        ui::Animation::setCompleteImmediately(true);
        KXClock::setNowProvider({});
        JourneyFixture::TearDown();
    }

    void aMinuteLater() { m_now += 60; }

    // The news item's notification, tapped.
    static void openNewsFromNotification(const QString &newsId)
    {
        tapNotification(QStringLiteral(R"({"type":4,"id":"%1"})").arg(newsId));
    }

    static FaceButton *firstFace(CommentKeyBoard *composer)
    {
        for (ui::View *view : composer->faceboard()->faceBoard()->faceView()->subviews())
            if (auto *face = dynamic_cast<FaceButton *>(view); face && !face->faceCode().isEmpty())
                return face;
        return nullptr;
    }

    // The comment typed, a face added from the face board.
    static QString typeWithAFace(CommentKeyBoard *composer, const QString &text)
    {
        typeText(text);
        click(composer->faceBTN());
        EXPECT_TRUE(waitUntil([&] { return !composer->faceboard()->isHidden(); })) << "the face board came";
        EXPECT_TRUE(composer->isShow()) << "the composer stayed";
        FaceButton *face = firstFace(composer);
        if (!face) {
            ADD_FAILURE() << "the face board shows faces";
            return text;
        }
        click(face);
        const QString typed = text + face->faceCode();
        EXPECT_EQ(composer->text(), typed);
        return typed;
    }

    // Back on the text, so the keyboard comes up, and its return key tapped.
    static void sendByReturnKey(CommentKeyBoard *composer)
    {
        click(composer->inputTextView());
        ASSERT_TRUE(waitUntil([] { return ui::Keyboard::shared().view() != nullptr; })) << "the keyboard came up";
        settle(400);
        ui::KeyboardView *keys = ui::Keyboard::shared().view();
        click(keys, keys->returnKeyFrame().center());
    }

    static QList<QString> postedContents()
    {
        QList<QString> contents;
        for (const QJsonObject &request : server().requestsFor("news.dopost"))
            contents << request.value("params").toObject().value("content").toString();
        return contents;
    }

    // The list's first row shows the comment under the user's nickname.
    static void expectAtTheTop(KXCommentsListVC *list, const QString &content)
    {
        ASSERT_TRUE(waitUntil(
            [&] { return !list->dataArray().isEmpty() && list->dataArray().first()->content == content; }, 10000))
            << "the comment is the list's first row";
        settle(300);
        EXPECT_EQ(list->dataArray().first()->user_name, kCommentJourneyNickname);
        // The user's earlier comments show the same name further down.
        double highest = 1e9;
        for (ui::View *name : ui::test::findViewsWithText(list->view(), kCommentJourneyNickname))
            highest = std::min(highest, name->convertPointToView(name->bounds().center(), list->view()).y);
        ASSERT_LT(highest, 1e9) << "the nickname shows";
        EXPECT_LT(highest, 200) << "at the top of the list";
        EXPECT_EQ(find(kCommentJourneyRefreshHeader), nullptr) << "no refresh header left showing";
        EXPECT_EQ(list->tableView()->contentOffset().y, -list->tableView()->contentInset().top);
    }

private:
    qint64 m_now = QDateTime::currentSecsSinceEpoch();
};

TEST_F(CommentJourney, ANewUserCommentsWithFacesAndFindsTheCommentsAtTheTopOfTheList)
{
    ASSERT_NO_FATAL_FAILURE(openNewsFromNotification(kCommentJourneyNews));
    FeedInfomationVC *news = waitForScreen<FeedInfomationVC>();
    ASSERT_NE(news, nullptr) << "the notification opened the news item";

    // Not signed in yet: writing asks for a login.
    ASSERT_TRUE(clickText(kCommentJourneyWrite, 10000));
    KXLoginVC *login = waitForScreen<KXLoginVC>();
    ASSERT_NE(login, nullptr) << "the login screen";
    ASSERT_NO_FATAL_FAILURE(logInOn(login, kCommentJourneyName, kCommentJourneyPassword));
    ASSERT_EQ(waitForScreen<FeedInfomationVC>(), news) << "back on the news item";

    // The first comment, sent by the keyboard's return key.
    CommentKeyBoard *composer = news->keyboard();
    ASSERT_TRUE(clickText(kCommentJourneyWrite));
    ASSERT_TRUE(waitUntil([&] { return composer->isShow() && ui::Keyboard::shared().isVisible(); }));
    const QString first = typeWithAFace(composer, QStringLiteral("nice update"));
    ASSERT_NO_FATAL_FAILURE(sendByReturnKey(composer));
    ASSERT_TRUE(waitFor(QStringLiteral("发表成功"), 10000)) << "the first comment went out";
    EXPECT_EQ(postedContents(), QList<QString>({first}));
    EXPECT_EQ(composer->text(), "");

    // The second, sent by the face board's send button.
    aMinuteLater();
    ASSERT_TRUE(clickText(kCommentJourneyWrite));
    ASSERT_TRUE(waitUntil([&] { return composer->isShow(); }));
    const QString second = typeWithAFace(composer, QStringLiteral("one more"));
    ASSERT_TRUE(clickText(QStringLiteral("发送")));
    ASSERT_TRUE(waitUntil([] { return server().requestsFor("news.dopost").size() == 2; }, 10000))
        << "the second comment went out";
    EXPECT_EQ(postedContents(), QList<QString>({first, second}));

    // The comment list, from the bar's comment count.
    settle(500);
    click(news->yjCommentView()->commentCell());
    KXCommentsListVC *list = waitForScreen<KXCommentsListVC>();
    ASSERT_NE(list, nullptr) << "the comment list";
    ASSERT_NO_FATAL_FAILURE(expectAtTheTop(list, second));

    // Down the list a while, then a comment written in the list itself.
    ui::ScrollView *table = list->tableView();
    for (int i = 0; i < 3; ++i)
        ui::test::pan(table, ui::Point(180, 450), ui::Point(180, 100), 0.4);
    ASSERT_TRUE(waitUntil([&] { return !table->isDecelerating(); }, 5000));
    ASSERT_GT(table->contentOffset().y, 500) << "read down the list";
    aMinuteLater();
    ASSERT_TRUE(clickText(QStringLiteral("说点什么吧...")));
    ASSERT_TRUE(waitUntil([&] { return list->keyboard()->isShow(); }));
    const QString third = typeWithAFace(list->keyboard(), QStringLiteral("from the list"));
    ASSERT_TRUE(clickText(QStringLiteral("发送")));
    ASSERT_NO_FATAL_FAILURE(expectAtTheTop(list, third));
}

} // namespace
