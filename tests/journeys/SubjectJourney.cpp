// The guide tab's subject entry: its album list, a subject's page with the
// picture header and its posts, and the search that page's bar opens, which
// finds posts by what the user types.
#include "journeys/JourneyFixture.h"

#include "guide/KXSearchVC.h"
#include "guide/VZSubjectsDetailVC.h"

#include "community/model/VZFeedListData.h"
#include "core/KXModelTableViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/table/TableView.h"

namespace {

// Walks from the guide tab to a subject and on to its search, checking texts and counts that come
// from the development server's sample data. Each screen is awaited by type and checked for null
// with an ASSERT, because the steps after it read through that pointer.
constexpr size_t kSubjectJourneyTab = 1;

class SubjectJourney : public JourneyFixture {};

TEST_F(SubjectJourney, TheAlbumEntryLeadsToASubjectAndItsSearch)
{
    ASSERT_TRUE(openTab(kSubjectJourneyTab));
    ASSERT_TRUE(tapText(QStringLiteral("专题精选"), true, 10000));
    ASSERT_TRUE(tapText(QStringLiteral("新手攻略"), true, 10000)) << "the album list's first subject";

    auto *subject = waitForScreen<VZSubjectsDetailVC>();
    ASSERT_NE(subject, nullptr);
    EXPECT_TRUE(waitFor(QStringLiteral("专题1 出装推荐 第1篇"), 10000)) << "the subject's first post";
    EXPECT_TRUE(waitUntil([&] { return subject->tableVC()->tableView()->tableHeaderView() != nullptr; }))
        << "the picture header";
    EXPECT_EQ(subject->listId(), "1");
    ASSERT_NE(subject->searchBar(), nullptr) << "the search form";

    tap(subject->searchBar());
    auto *search = waitForScreen<KXSearchVC>();
    ASSERT_NE(search, nullptr);
    // typeText is given no target, so the field is clicked first to take the typing.
    click(search->textField());
    typeText(QStringLiteral("连招"));
    EXPECT_EQ(search->textField()->text(), "连招");
    tap(search->searchButton());
    // Waiting for the full ten also guarantees that the loop has posts to check and that front()
    // below has an element.
    ASSERT_TRUE(waitUntil([&] { return search->dataArr().size() == 10; }, 10000)) << "a page of matching posts";
    for (const auto &post : search->dataArr())
        EXPECT_TRUE(post->title.contains(QStringLiteral("连招"))) << post->title.toStdString();
    // Ten results at four a row fill two rows and leave two for a third, so the count rounds up to
    // 3.
    EXPECT_EQ(search->tableView()->numberOfRows(0), 3) << "four results a row";
    EXPECT_TRUE(waitFor(search->dataArr().front()->title, 5000, false)) << "the first result shows";
}

} // namespace
