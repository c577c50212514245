// The guide tab's "赛事" entry opens the match schedule, which loads today's
// days from the server; a row opens that match's page.
#include "journeys/JourneyFixture.h"

#include "match/GameEventDetailVC.h"
#include "match/GameEventMachCell2.h"
#include "match/GameEventMatchListVC.h"

#include "ui/table/TableView.h"

namespace {

constexpr size_t kMatchJourneyGuideTab = 1;

class MatchJourney : public JourneyFixture {};

TEST_F(MatchJourney, TheScheduleEntryLeadsToAMatchPage)
{
    ASSERT_TRUE(openTab(kMatchJourneyGuideTab));
    ASSERT_TRUE(waitFor(QStringLiteral("赛事"), 10000));
    ASSERT_TRUE(tapText(QStringLiteral("赛事")));
    auto *list = waitForScreen<GameEventMatchListVC>();
    ASSERT_NE(list, nullptr) << "the entry opens the schedule";
    // The table may not exist when the screen first shows, hence the null check. Each day is a
    // section of its own, so five sections mean that the page of days has arrived.
    ASSERT_TRUE(waitUntil([&] { return list->tableView() && list->tableView()->numberOfSections() == 5; }, 20000))
        << "a page of five days";
    // Declared outside the lambda, so the cell on which the search stops is still at hand for the
    // tap. Only visible cells are searched, because a tap needs a place on the screen. Cells of
    // other kinds cast to null, and a cell without its match is passed over.
    GameEventMachCell2 *row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (ui::TableViewCell *cell : list->tableView()->visibleCells()) {
            if ((row = dynamic_cast<GameEventMachCell2 *>(cell)) && row->match())
                return true;
        }
        return false;
    }, 10000));
    // Copied before the tap, so the comparison below does not depend on what the cell holds once
    // the match page is in front.
    const QString matchID = row->match()->match_id;
    tap(row);
    auto *page = waitForScreen<GameEventDetailVC>();
    ASSERT_NE(page, nullptr) << "the row opens the match page";
    EXPECT_EQ(page->matchID(), matchID);
}

} // namespace
