/*
 * Puts a list page on screen under a navigation controller and gives the tests small readers for
 * its requests, rows and banners. SetUp registers the screens a tap may open, so it comes before
 * host, which fills the root and navigation pointers that top and the tests read afterwards. A
 * test usually hosts a page, waits with idle until its request has ended, and then looks at
 * records through rowAt. TearDown takes the navigation controller out of the engine before the
 * base fixture goes down.
 */
#pragma once

#include "../comment/BaseKeyboardScreenFixture.h"

#include "community/model/VZFeedListData.h"
#include "news/NewsScreens.h"
#include "post/PostScreens.h"
#include "post/header/PostHeaderScreens.h"
#include "usercenter/UserDetailInfoVC.h"

#include "advert/model/VZAdListDataData.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/kxobject.h"
#include "ui/Animation.h"
#include "widgets/FantasyViewDataSource.h"
#include "widgets/FantasyViewDelegate.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/table/TableView.h"
#include "ui/Screen.h"
#include "ui/testing/EventLoop.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <vector>

// A tag list as a host shows it: a child page covering a plain root screen
// on the application's navigation controller, against the development
// server, with the detail screens registered.
class FeedListsFixture : public BaseKeyboardScreenFixture {
protected:
    void SetUp() override
    {
        BaseKeyboardScreenFixture::SetUp();
        PostScreens::registerAll();
        PostHeaderScreens::registerAll();
        NewsScreens::registerAll();
        UserDetailInfoVC::registerByName();
    }
    void TearDown() override
    {
        KXAppEngine::shareEngine().setNavigationController(nullptr);
        BaseKeyboardScreenFixture::TearDown();
    }

    // The page as a child of a root screen on the application's navigation controller, loaded.
    template <class Page>
    Page *host(Page *page)
    {
        root = new ui::ViewController;
        navigation = new ui::NavigationController(root);
        KXAppEngine::shareEngine().setNavigationController(navigation);
        window->setRootViewController(navigation);
        // The page joins only after root has appeared. EXPECT is used because ASSERT needs a
        // function returning void.
        EXPECT_TRUE(ui::test::runUntil([this] { return root->appearance() == ui::ViewController::Appearance::Appeared; }));
        root->addChildViewController(page);
        // Below the navigation bar, as a host's pages lie.
        const ui::Rect bounds = root->view()->bounds();
        const double top = navigation->navigationBar()->frame().maxY();
        // With a bar ending at 64 in bounds 667 high, the page starts at 64 and is 603 high.
        page->view()->setFrame(ui::Rect(0, top, bounds.width(), bounds.height() - top));
        root->view()->addSubview(page->view());
        page->didMoveToParentViewController(root);
        return page;
    }
    template <class Page>
    static bool idle(Page *page)
    {
        // A handle of -1 means no request is running, so this also returns true before one has
        // started. A caller expecting a new request must first see it begin.
        return ui::test::runUntil([page] { return page->getDataHandl() == -1; }, 15000);
    }
    static std::shared_ptr<VZFeedListData> rowAt(KXModelTableViewController *list, size_t i)
    {
        const auto &rows = list->dataArray();
        // An index past the end gives null, but a row holding another type makes any_cast throw.
        return i < rows.size() ? std::any_cast<std::shared_ptr<VZFeedListData>>(rows[i]) : nullptr;
    }
    static QJsonObject paramsOf(const QJsonObject &request) { return request.value("params").toObject(); }
    ui::ViewController *top() const { return navigation->topViewController(); }
    static std::shared_ptr<VZAdListDataData> banner(const QString &type, const QString &data)
    {
        auto record = std::make_shared<VZAdListDataData>();
        record->image_url = server().baseUrl() + "/files/images/green.jpg";
        record->redirect_type = type;
        record->redirect_data = data;
        return record;
    }
    static std::vector<std::shared_ptr<VZAdListDataData>> banners(int n)
    {
        std::vector<std::shared_ptr<VZAdListDataData>> list;
        // Three banners carry the ids 901, 902 and 903, and zero gives an empty list.
        for (int i = 1; i <= n; ++i)
            list.push_back(banner("1", QString("90%1").arg(i)));
        return list;
    }

    // Null until host runs. Tests compare it with top() to tell that a pushed screen has gone.
    ui::ViewController *root = nullptr;
};
