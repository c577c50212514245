/*
 * Brings a post detail screen up against the development server and lets tests act on the server
 * behind the screen's back. A test sets login and switches, opens the screen with openLoaded,
 * triggers an action and then waits until the screen's request handles are back at -1. What
 * happened is read from two sides: the server's request log, and the rows held by the screen's
 * table controller. The free helpers at the top need no screen, so tests of the server alone use
 * them too.
 */
#pragma once

#include "../commentlist/CommentListFixture.h"

#include "post/VZFeedDetailVC.h"
#include "post/header/PostHeaderScreens.h"
#include "post/model/VZFeedDetailData.h"

#include "community/model/VZFeedListData.h"
#include "core/KXModelTableViewController.h"
#include "support/DevServer.h"

#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "ui/controllers/NavigationController.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUrlQuery>

#include <any>
#include <memory>
#include <vector>

// An action posted straight to the server, as another phone would; the
// user is the envelope's (none for a guest).
inline QJsonObject postDetailServerPost(const QString &api, const QList<std::pair<QString, QString>> &params,
                                        const QString &user = QStringLiteral("10001"))
{
    QUrlQuery form;
    form.addQueryItem("api", api);
    // A guest is a form with no userId at all, not one with an empty value.
    if (!user.isEmpty())
        form.addQueryItem("userId", user);
    for (const auto &[name, value] : params)
        form.addQueryItem(QStringLiteral("params[%1]").arg(name), value);
    // Full encoding turns the form into plain ASCII, so Chinese text such as a comment's content
    // gets through the conversion to bytes unchanged.
    return testsupport::DevServer::shared()
        .send("POST", "/game", form.toString(QUrl::FullyEncoded).toUtf8(),
              {{"Content-Type", "application/x-www-form-urlencoded"}})
        .json();
}

// The floor numbers from first to last, either way.
inline QStringList postDetailRange(int first, int last)
{
    QStringList numbers;
    const int step = first <= last ? 1 : -1;
    // Both ends are included, since the loop stops one step past last: 25 to 16 counts down and
    // ends when n is 15. Equal ends give a single number, so the list is never empty.
    for (int n = first; n != last + step; n += step)
        numbers << QString::number(n);
    return numbers;
}

// The post detail on the phone of CommentListFixture, with its post header
// registered as the application does, against the development server's
// post 6001 (25 floors, 7001 the newest, 7009 and 7017 by the poster 10002).
class PostDetailFixture : public CommentListFixture {
protected:
    static inline const QString PostApi = QStringLiteral("dynamic.getbyid");
    static inline const QString CountsApi = QStringLiteral("topic.getdynamic");
    static inline const QString FloorsApi = QStringLiteral("dynamic.getcommentslist");
    static inline const QString SubCommentsApi = QStringLiteral("dynamic.getchildrencommentslist");
    static inline const QString DeleteApi = QStringLiteral("dynamic.deletecomment");
    static inline const QString LikeApi = QStringLiteral("useraction.add");
    static inline const QString UnlikeApi = QStringLiteral("useraction.delete");
    static inline const QString Post = QStringLiteral("6001");
    // An upper limit for a wait, not a pause: the waits end as soon as their condition holds.
    static constexpr int WaitMs = 15000;

    void SetUp() override
    {
        // A fatal failure in the base set-up only leaves that function. The wrapper ends this one
        // as well, so nothing is registered on a half-built phone.
        ASSERT_NO_FATAL_FAILURE(CommentListFixture::SetUp());
        VZFeedDetailVC::registerByName();
        PostHeaderScreens::registerAll();
    }

    // Waits for the screen to appear, not for its data. A test that needs the moment before the
    // load uses this instead of openLoaded.
    VZFeedDetailVC *push(VZFeedDetailVC *screen)
    {
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, WaitMs));
        return screen;
    }
    static bool idle(const VZFeedDetailVC *screen)
    {
        // A handle of -1 means that no request is under way. A floor's own expandHandl is not
        // among these five, so tests that load sub-comments in place wait for that one themselves.
        return screen->getDataHandl() == -1 && screen->getTopicHandl() == -1 && screen->getDynamicHandl() == -1
               && screen->goodDownHandl() == -1 && screen->cellFuncHandl() == -1;
    }
    // Until the server had this many floor requests and every request of
    // the screen has answered.
    static bool waitForFloors(const VZFeedDetailVC *screen, int requests)
    {
        // Both halves are needed: the screen is also idle before a request starts, and a request
        // is logged before its answer is handled. The count runs from the server's start or last
        // reset, so after openLoaded a reload is waited for with 2.
        return ui::test::runUntil(
            [&] { return int(server().requestsFor(FloorsApi).size()) >= requests && idle(screen); }, WaitMs);
    }
    VZFeedDetailVC *openLoaded(VZFeedDetailVC *screen)
    {
        push(screen);
        EXPECT_TRUE(waitForFloors(screen, 1));
        return screen;
    }

    // Taken before an action, the count is the index to give detailLog, which then lists only what
    // came after.
    static int requestCount() { return int(server().requests().size()); }
    // The post, counts and floors requests from the index on, one line each.
    static QStringList detailLog(int from = 0)
    {
        QStringList lines;
        const QJsonArray all = server().requests();
        for (int i = from; i < all.size(); ++i) {
            const QJsonObject request = all.at(i).toObject();
            const QString action = request.value("action").toString();
            const QVariantMap params = paramsOf(request);
            // Requests for other actions are left out. A first page of the newest floors reads
            // "dynamic.getcommentslist 6001 desc sort= include=0".
            if (action == PostApi)
                lines << action + " " + params.value("id").toString();
            else if (action == CountsApi)
                lines << action + " " + params.value("topicId").toString();
            else if (action == FloorsApi)
                lines << QStringList{action, params.value("dynamicId").toString(), params.value("type").toString(),
                                     "sort=" + params.value("sort").toString(),
                                     "include=" + params.value("includeLast").toString()}
                             .join(' ');
        }
        return lines;
    }

    static std::vector<VZFeedDetailVC::Floor> floorsOf(const VZFeedDetailVC *screen)
    {
        std::vector<VZFeedDetailVC::Floor> out;
        // The cast needs exactly the Floor type; a row holding something else throws and so fails
        // the test.
        for (const std::any &item : screen->tableController()->dataArray())
            out.push_back(std::any_cast<VZFeedDetailVC::Floor>(item));
        return out;
    }
    static QStringList floorNumbers(const VZFeedDetailVC *screen)
    {
        QStringList numbers;
        for (const auto &floor : floorsOf(screen))
            numbers << floor->floor;
        return numbers;
    }
    static void addFloor(const QString &content)
    {
        // A failed assertion here leaves only this helper; the calling test goes on unless it
        // checks for fatal failures.
        ASSERT_EQ(postDetailServerPost("dynamic.commentadd", {{"content", content}, {"dynamicId", Post}}).value("code").toInt(),
                  200);
    }

    // Writes a list with this one switch in it, so a switch set before is lost. To have several
    // on, pass them to setSwitches together.
    static void setShareSwitch(bool on) { setSwitches({{"f_verify_thirdShare", on ? "1" : "0"}}); }
    // The remote switches, all of them replaced.
    static void setSwitches(const QVariantMap &switches)
    {
        // The order counts: the folder must exist before the file is written, and the file must be
        // complete before the engine reads it.
        QDir().mkpath(fnd::Sandbox::caches());
        ASSERT_TRUE(fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", switches,
                                                 fnd::PropertyList::Format::Xml));
        KXAppEngine::loadUCMConfigDic();
    }
};
