// The development server's schedule: paging by day in both directions from
// today, the filters, and an empty page past either end.
#include "match/model/GameScheduleList.h"
#include "match/model/KXRequestManager+Games2.h"

#include "../core/QStringPrinter.h"
#include "../network/RequestOutcome.h"

#include "support/DevServer.h"
#include "support/TempSandbox.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

namespace M = KXRequestManagerGames2;

using Days = std::vector<std::shared_ptr<GameScheduleListDataList>>;

// Runs one schedule request to its end and returns the days of the reply. A record of another type
// is reported as a failure and gives an empty list, as does a reply without data, so callers check
// the size before they use front() or an index.
Days page(const QString &cid, const QString &direction, const QString &last, const QString &team = "",
          const QString &player = "")
{
    const auto outcome = testsupport::runStartedRequest(
        [&](auto s, auto f) { return M::getScheduleListByCid(cid, direction, last, team, player, s, f); });
    const auto reply = std::dynamic_pointer_cast<GameScheduleList>(outcome.record);
    EXPECT_TRUE(reply);
    return reply && reply->data ? reply->data->list.records() : Days{};
}

QStringList titles(const Days &days)
{
    QStringList list;
    for (const auto &d : days)
        list.append(d->title);
    return list;
}

class ScheduleActionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_requests.setUp()); }
    void TearDown() override { m_requests.tearDown(); }

private:
    // Declared before the request environment, so the sandbox is constructed first and destroyed
    // last.
    testsupport::TempSandbox m_sandbox;
    testsupport::RequestEnvironment m_requests;
};

TEST_F(ScheduleActionTest, TheFirstPageHoldsTodayAndPagesMoveByFiveDays)
{
    const Days first = page("", "old", "");
    ASSERT_EQ(first.size(), 5u);
    int current = -1;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_GE(first[i]->match.size(), 1);
        EXPECT_LE(first[i]->match.size(), 8);
        if (first[i]->is_current == "1")
            current = int(i);
    }
    // Five days with today at index 2 means the page runs from two days before today to two days
    // after.
    ASSERT_EQ(current, 2) << "today, two days after the page's first";
    EXPECT_EQ(first[2]->match.size(), 8);

    // The cursor for older days is the time of the earliest match held: the first row of the first
    // day. For newer days it is the last row of the last day.
    const QString firstTime = first.front()->match.recordAt(0)->timestamp;
    const Days older = page("", "old", firstTime);
    ASSERT_EQ(older.size(), 5u);
    EXPECT_LT(older.back()->match.recordAt(0)->timestamp.toLongLong(), firstTime.toLongLong());

    const auto lastDay = first.back();
    const QString lastTime = lastDay->match.recordAt(lastDay->match.size() - 1)->timestamp;
    const Days newer = page("", "new", lastTime);
    ASSERT_EQ(newer.size(), 5u);
    EXPECT_GT(newer.front()->match.recordAt(0)->timestamp.toLongLong(), lastTime.toLongLong());
    // Titles identify the days, so a title seen twice across the three pages, fifteen days in all,
    // would mean that two pages overlap.
    QSet<QString> seen;
    for (const Days *d : {&older, &first, &newer})
        for (const QString &t : titles(*d)) {
            EXPECT_FALSE(seen.contains(t)) << t.toStdString() << " twice";
            seen.insert(t);
        }
}

TEST_F(ScheduleActionTest, PagingEndsEmptyAfterSixtyDays)
{
    int days = 0;
    Days current = page("", "old", "");
    days += int(current.size());
    // Each older page supplies the cursor for the next one, and the walk stops at the first empty
    // page. The emptiness test comes before front() is used again.
    for (Days older = page("", "old", current.front()->match.recordAt(0)->timestamp); !older.empty();
         older = page("", "old", older.front()->match.recordAt(0)->timestamp))
        days += int(older.size());
    // The walk forward starts from the first page again. Its days are already in the count, so
    // only the pages fetched inside the loop are added, and the final empty one adds 0.
    for (Days newer = current; !newer.empty();) {
        const auto last = newer.back();
        newer = page("", "new", last->match.recordAt(last->match.size() - 1)->timestamp);
        days += int(newer.size());
    }
    EXPECT_EQ(days, 60);
}

TEST_F(ScheduleActionTest, FiltersKeepTheirMatchesAndZeroMeansAll)
{
    const struct {
        const char *desc;
        QString cid, team, player;
        std::function<bool(const GameScheduleListDataListMatch &)> takes;
    } cases[] = {
        {"a competition", "12", "", "", [](const auto &m) { return m.competitions->comp_id == "12"; }},
        {"a team", "", "23", "",
         [](const auto &m) {
             // The filtered team may stand on either side of the match, so both names are
             // compared.
             return m.teams.recordAt(0)->name == "远山战队" || m.teams.recordAt(1)->name == "远山战队";
         }},
        {"a player plays for his team", "0", "0", "31",
         [](const auto &m) {
             // The rows name no players, so the filter for player "31" is checked through the name
             // of his team. The "0" for competition and team leaves those two filters off.
             return m.teams.recordAt(0)->name == "晨曦战队" || m.teams.recordAt(1)->name == "晨曦战队";
         }},
    };
    const Days all = page("0", "old", "", "0", "0");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        const Days days = page(c.cid, "old", "", c.team, c.player);
        ASSERT_FALSE(days.empty());
        for (const auto &d : days) {
            EXPECT_GT(d->match.size(), 0) << "days left empty are skipped";
            for (const auto &m : d->match.records())
                EXPECT_TRUE(c.takes(*m)) << m->match_id.toStdString();
        }
        // The unfiltered page must hold at least one match that the case would refuse. Without
        // this, a server that ignored the filter could still pass the loop above whenever all its
        // matches happened to fit.
        bool refusedOne = false;
        for (const auto &d : all)
            for (const auto &m : d->match.records())
                refusedOne = refusedOne || !c.takes(*m);
        EXPECT_TRUE(refusedOne) << "\"0\" filters nothing out";
    }
}

TEST_F(ScheduleActionTest, TodaysFirstFourAreTheMatchesTheDetailKnows)
{
    const Days first = page("", "old", "");
    ASSERT_EQ(first.size(), 5u);
    const auto &today = first[2];
    // The two arrays run in parallel: match "3101" has status "2", "3102" has "1", and so on. They
    // are compared by position, so the order of today's rows matters too.
    const char *ids[] = {"3101", "3102", "3103", "3104"};
    const char *states[] = {"2", "1", "0", "1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(today->match.recordAt(i)->match_id, ids[i]);
        EXPECT_EQ(today->match.recordAt(i)->status, states[i]);
    }
    EXPECT_EQ(today->match.recordAt(1)->comments, "-1");
}

} // namespace
