#pragma once

#include "../comment/BaseKeyboardScreenFixture.h"

#include "post/VZDynamicPublish.h"

#include "community/HotTopicCell.h"
#include "community/HotTopicListVC.h"
#include "community/model/FeedDynamicTopicData.h"
#include "community/model/HotDynamicTopicData.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXFadeColorButton.h"
#include "widgets/KXAlertView.h"

#include "ui/PanGestureRecognizer.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QApplication>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QTest>

// The editor as its openers show it: pushed on a navigation controller
// over a plain root screen (or presented in its own for a post in a topic),
// on the comment screens' fixture: the development server reset, the
// network up, the clock pinned, nobody logged in, no remote limits.
class PostEditFixture : public BaseKeyboardScreenFixture {
protected:
    void TearDown() override
    {
        fnd::UserDefaults::standard().removeObjectForKey(VZDynamicPublish::SendTimeLimitKey);
        fnd::UserDefaults::standard().removeObjectForKey(BaseKeyboardViewController::TopicCommentTimeLimitKey);
        fnd::UserDefaults::standard().removeObjectForKey(BaseKeyboardViewController::ReplyCommentTimeLimitKey);
        BaseKeyboardScreenFixture::TearDown();
    }

    // Pushed over a root screen, appeared.
    VZDynamicPublish *push(VZDynamicPublish *editor)
    {
        root = new ui::ViewController;
        navigation = interactive = new BZInteractiveNavigationController(root);
        window->setRootViewController(navigation);
        EXPECT_TRUE(ui::test::runUntil([this] { return root->appearance() == ui::ViewController::Appearance::Appeared; }));
        navigation->pushViewController(editor, false);
        EXPECT_TRUE(appeared(editor));
        return editor;
    }
    // A post in a topic: its own navigation controller, presented.
    VZDynamicPublish *present(VZDynamicPublish *editor)
    {
        root = new ui::ViewController;
        navigation = new BZInteractiveNavigationController(root);
        window->setRootViewController(navigation);
        EXPECT_TRUE(ui::test::runUntil([this] { return root->appearance() == ui::ViewController::Appearance::Appeared; }));
        navigation->presentViewController(new BZInteractiveNavigationController(editor), false);
        EXPECT_TRUE(appeared(editor));
        return editor;
    }
    static bool appeared(ui::ViewController *screen)
    {
        return ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 10000);
    }
    static std::shared_ptr<FeedDynamicTopicData> topic(const QString &id, const QString &title)
    {
        auto record = std::make_shared<FeedDynamicTopicData>();
        record->id = id;
        record->title = title;
        return record;
    }

    // A real sign-in on the server, so its posts are accepted.
    static void signIn()
    {
        const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
        const QString token = QJsonDocument::fromJson(server().post("/api/user.login", "name=sample&pwd=" + digest))
                                  .object().value("data").toObject().value("token").toString();
        ASSERT_FALSE(token.isEmpty());
        KXUser::setUserInfo(QVariantMap{{"user_id", "10001"}, {"token", token}});
    }

    // Enters the text as an input method commits it, at the cursor.
    static void type(VZDynamicPublish *editor, const QString &text)
    {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(editor->textView()->editor(), &event);
    }
    // A tap on the send button, once the navigation bar shows it.
    static void send(VZDynamicPublish *editor)
    {
        ASSERT_TRUE(ui::test::runUntil([editor] { return editor->rightbutton()->window() != nullptr; }, 10000));
        ui::test::tap(editor->rightbutton());
    }

    static QList<QJsonObject> postRequests() { return server().requestsFor("dynamic.add"); }
    static QList<QJsonObject> uploadRequests() { return server().requestsFor("file.uploadwithattachment"); }
    static QJsonObject paramsOf(const QJsonObject &request) { return request.value("params").toObject(); }
    static QStringList imageIdsOf(const QJsonObject &request)
    {
        QStringList ids;
        for (const QJsonValue &id : paramsOf(request).value("imageIds").toArray())
            ids << id.toString();
        return ids;
    }

    KXAlertView *alert() const { return ui::test::findViewOfType<KXAlertView>(window); }

    ui::ViewController *root = nullptr;
    BZInteractiveNavigationController *interactive = nullptr;
};
