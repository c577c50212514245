#pragma once

#include "../widgets/DelegateWindowFixture.h"
#include "../network/RequestOutcome.h"

#include "post/header/FeedTopicDetailView.h"

#include "account/KXUser.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZFeedListData.h"
#include "core/QStringPrinter.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"
#include "ui/text/Label.h"
#include "widgets/KXAlertView.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <gtest/gtest.h>

#include <memory>

// What the header tells its host, in order.
class TopicHeaderRecorder : public TopicViewDelegate, public TopicViewResetContent, public TopicViewShouldStartLoad {
public:
    void resetTopicContentView(FeedTopicDetailView *, double height) override { heights << height; }
    bool feedTopicDetail(FeedTopicDetailView *, const ui::WebRequest &request, ui::WebNavigationType) override
    {
        offered << request.url;
        return false;
    }
    QList<double> heights;
    QList<QUrl> offered;
};

// The detail screen as far as the header sees it: its view, its table and
// the offline-queue check it answers.
class TopicHostScreen : public ui::ViewController, public TopicViewVerifyHaveDownload {
public:
    void verifyHaveDownload() override { ++verified; }
    int verified = 0;
};

// A host screen pushed on a navigation controller over a plain root, the
// development server reset, WiFi, and the detail posts of the server
// ("dynamic.getbyid" 6001 to 6004) fetched for real.
class FeedTopicDetailViewFixture : public DelegateWindowFixture {
protected:
    static constexpr int kWaitMs = 10000;

    void SetUp() override
    {
        DelegateWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_requests.setUp());
        KXUser::clear();
        ui::Toast::setMinimumDisplayTime(0);
        root = new ui::ViewController;
        navigation = new ui::NavigationController(root);
        window->setRootViewController(navigation);
        host.show();
        screen = new TopicHostScreen;
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(ui::test::runUntil(
            [this] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, kWaitMs));
        table = new ui::TableView(screen->view()->bounds());
        screen->view()->addSubview(table);
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        ui::Toast::dismiss();
        delete header;
        window->setRootViewController(nullptr);
        m_requests.tearDown();
        KXUser::clear();
        DelegateWindowFixture::TearDown();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // The post as the detail screen gets it from the server.
    static std::shared_ptr<VZFeedListData> fetchPost(const QString &id)
    {
        std::shared_ptr<VZFeedListData> post;
        bool done = false;
        KXRequestManagerTemp::FeedDynamicGetTopicid(
            id, false,
            [&](const KXResponse &response, int) {
                post = VZFeedListData::createWithDictionary(response.map().value("data"));
                done = true;
            },
            [&](const fnd::Error &, int) { done = true; });
        EXPECT_TRUE(ui::test::runUntil([&] { return done; }, kWaitMs));
        return post;
    }

    // A header made as the detail screen makes it, with the recorder as its
    // delegate and the post set.
    FeedTopicDetailView *makeHeader(const std::shared_ptr<VZFeedListData> &post, TopicViewDelegate *delegate)
    {
        header = new FeedTopicDetailView(ui::Rect(0, 0, screen->view()->frame().width(), 2000));
        header->setTopicDelegate(delegate);
        header->setParentVC(screen);
        header->setTableView(table);
        header->setTopicDetailData(post);
        return header;
    }

    // Logs the account in on the server and makes it the current user.
    static void signIn(const QString &name)
    {
        const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
        const QByteArray body = server().post("/api/user.login", "name=" + name.toUtf8() + "&pwd=" + digest);
        const QJsonObject user = QJsonDocument::fromJson(body).object().value("data").toObject();
        ASSERT_FALSE(user.value("token").toString().isEmpty()) << body.toStdString();
        KXUser::setUserInfo(user.toVariantMap());
    }

    KXAlertView *shownAlert() const { return ui::test::findViewOfType<KXAlertView>(window); }
    bool tapAlertButton(const QString &title)
    {
        KXAlertView *alert = shownAlert();
        if (!alert)
            return false;
        for (ui::Button *button : alert->buttons()) {
            if (button->title(ui::ControlStateNormal) == title) {
                ui::test::tap(button);
                ui::test::runFor(10);
                return true;
            }
        }
        return false;
    }

    ui::ViewController *root = nullptr;
    ui::NavigationController *navigation = nullptr;
    TopicHostScreen *screen = nullptr;
    ui::TableView *table = nullptr;
    FeedTopicDetailView *header = nullptr;

private:
    testsupport::RequestEnvironment m_requests;
};
