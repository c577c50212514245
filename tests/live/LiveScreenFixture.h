#pragma once

#include "../account/SampleLogin.h"
#include "../match/MatchScreenFixture.h"

#include "match/KXLiveDetailVC.h"
#include "match/TNBRoomCell.h"
#include "match/TNBViewsModelTableViewController.h"

#include "account/KXUser.h"
#include "network/KXRequestUser.h"

#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/table/TableView.h"
#include "ui/testing/EventLoop.h"

namespace livetest {

// The match screens' host, with screens below an opaque navigation bar as
// in the application, and the signed-in user read by the requests again
// after it (the host's tear-down takes the account's source away).
class LiveHostFixture : public matchtest::MatchScreenFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MatchScreenFixture::SetUp());
        navigation->navigationBar()->setTranslucent(false);
        KXRequestUser::setSource(&signedInUser);
    }
    void TearDown() override
    {
        MatchScreenFixture::TearDown();
        KXUser::clear();
        KXRequestUser::setSource(&signedInUser);
    }

    static KXRequestUser signedInUser()
    {
        const std::shared_ptr<KXUser> user = KXUser::me();
        return KXRequestUser{KXUser::isLogin(), user->user_id, user->userid, user->token};
    }
};

// The same with the sample user signed in and the live room registered
// under its name.
class LiveScreenFixture : public LiveHostFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LiveHostFixture::SetUp());
        ASSERT_TRUE(KXLiveDetailVC::registerByName());
        ASSERT_NO_FATAL_FAILURE(testsupport::logInSample());
    }

    // The room the navigation shows on top, when it is one.
    KXLiveDetailVC *openedRoom() const { return qobject_cast<KXLiveDetailVC *>(navigation->topViewController()); }

    static TNBRoomCell *rowCell(TNBViewsModelTableViewController *list, int row)
    {
        ui::TableView *table = list->tableView();
        table->layoutIfNeeded();
        table->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
        table->layoutIfNeeded();
        return qobject_cast<TNBRoomCell *>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    static int rows(TNBViewsModelTableViewController *list)
    {
        return list->tableView()->numberOfRows(0);
    }
};

} // namespace livetest
