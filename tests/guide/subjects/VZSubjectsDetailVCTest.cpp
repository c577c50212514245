// The subject page against the development server: what it lists when made
// with nothing or by a template, the alias lookup and the picture header,
// paging after the last post, the empty and failed states with their retry,
// the rows of each template, the subject handed over, the pages a tapped row
// opens and the search bar of the search form.
#include "SubjectPageFixture.h"

#include "../GuideNavigationProbes.h"
#include "../root/GuideRootFixture.h"

#include "guide/AlbumDetail_Adapter08.h"
#include "guide/VZSubjectsDetaiCell.h"

#include "core/BaseLabel.h"
#include "core/QStringPrinter.h"
#include "core/kxl3.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <cmath>

namespace {

// Opens the page in a navigation controller, lets it talk to the development server, and checks
// both what it shows and which requests it sent. With an alias template it first asks for the
// alias's subjects and then lists the posts of the first; otherwise it lists its id directly.
// Replies come later, so tests wait for a settled state before they read rows, header or request
// counts. Tests that loop over cases reset the server at the start of each one, so its counts
// begin at zero.
class VZSubjectsDetailVCTest : public SubjectPageTest {
protected:
    void SetUp() override
    {
        SubjectPageTest::SetUp();
        // The pages a row opens belong to other subsystems: stand-ins under their names.
        fnd::ClassRegistry::registerClass<NavTakingScreen, ui::ViewController>("VZFeedDetailVC");
        fnd::ClassRegistry::registerClass<guideroot::RootNewsScreen, ui::ViewController>("FeedInfomationVC");
    }

    // Naming AliasApi is what makes the page treat its id as an alias. The defaults also meet both
    // conditions for the picture header: the banner name and an album item view.
    static QVariantMap aliasTemplate(const QString &name = QStringLiteral("AListViewThree_Banner"),
                                     const QString &rows = kSubjectPostRows)
    {
        return {{"viewTempletName", name}, {"itemView", rows}, {"api", VZSubjectsDetailVC::AliasApi}};
    }
    // Null while the list has no header, which is how tests tell the two forms apart.
    static ui::View *header(VZSubjectsDetailVC *page) { return page->tableVC()->tableView()->tableHeaderView(); }
    // Takes the first label found as the subject's name; "(none)" lets a missing label fail as a
    // plain text mismatch.
    static QString headerName(VZSubjectsDetailVC *page)
    {
        const auto labels = ui::test::findViewsOfType<BaseLabel>(header(page));
        return labels.empty() ? QStringLiteral("(none)") : labels.front()->text();
    }
};

TEST_F(VZSubjectsDetailVCTest, MadeWithNothingItListsSubjectOneUnderItsOwnTitle)
{
    const struct {
        const char *desc;
        bool initialise;
    } cases[] = {
        {"made plainly, as the news page makes it", false},
        {"an empty id and title and no template", true},
    };
    for (const auto &c : cases) {
        // Forgets the requests of the case before, as exactly one list request is expected in
        // each.
        server().reset();
        VZSubjectsDetailVC *page = openPlainSubject(c.initialise);
        ASSERT_NE(page, nullptr) << c.desc;
        ASSERT_TRUE(waitForRows(page, 10)) << c.desc;
        EXPECT_EQ(page->title(), "专题详情") << c.desc;
        EXPECT_EQ(page->listId(), "1") << c.desc;
        const auto lists = server().requestsFor(kPageListApi);
        ASSERT_EQ(lists.size(), 1) << c.desc;
        EXPECT_EQ(paramsOf(lists.front()).value("subId"), "1") << c.desc;
        // An empty lastId asks for the first page; later pages carry the id of the last post
        // shown.
        EXPECT_EQ(paramsOf(lists.front()).value("lastId"), "") << c.desc;
        EXPECT_TRUE(server().requestsFor(kPageAliasApi).isEmpty()) << c.desc << ": no alias lookup";
        EXPECT_EQ(header(page), nullptr) << c.desc;
        EXPECT_TRUE(page->placeHolderView()->isHidden()) << c.desc;
        EXPECT_EQ(page->tableVC()->cellClass(), KXCellClass::of<VZSubjectsDetaiCell>()) << c.desc;
        // Takes this page off the window before the next case resets the server and opens its own.
        pageWindow->setRootViewController(nullptr);
    }
}

TEST_F(VZSubjectsDetailVCTest, AnAliasTemplateListsTheFirstSubjectUnderItsHeader)
{
    VZSubjectsDetailVC *page = openSubject(aliasTemplate(), kPageGuideAlias, QStringLiteral("新手专题"));
    ASSERT_NE(page, nullptr);
    // "-1" stands for an alias not yet resolved. It turns to "0" once the lookup has given a
    // subject, and stays if the alias has none.
    EXPECT_EQ(page->api(), "-1") << "the alias waits to be resolved";
    // The posts are asked for only after the alias has answered, so having rows means that both
    // requests are done.
    ASSERT_TRUE(waitForRows(page, 10));
    const auto aliases = server().requestsFor(kPageAliasApi);
    ASSERT_EQ(aliases.size(), 1);
    EXPECT_EQ(paramsOf(aliases.front()).value("alias"), kPageGuideAlias);
    // Unlike the post list's handle, which is back at -1 once the rows are in, this one keeps its
    // value after the reply.
    EXPECT_NE(page->getListDataHandl(), -1) << "the alias request's handle is kept";
    const auto lists = server().requestsFor(kPageListApi);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(paramsOf(lists.front()).value("subId"), "1") << "the first subject of the alias";
    EXPECT_EQ(page->api(), "0");
    // The id to list is now the resolved subject's and no longer the alias the page was opened
    // with.
    EXPECT_EQ(page->listId(), "1");
    ASSERT_NE(page->lisData(), nullptr);
    EXPECT_EQ(page->lisData()->name, "新手攻略");
    EXPECT_EQ(page->title(), "专题详情") << "the given title gives way";

    ui::View *shown = header(page);
    ASSERT_NE(shown, nullptr);
    // With s = 375 the header is 180 tall. The strip takes its last 40 points, from 140, and the
    // title bar its last 29, from 151.
    const double s = 375;
    EXPECT_EQ(shown->frame(), ui::Rect(0, 0, s, 0.48 * s));
    // Found in the order they lie in the header: the picture first, the strip over it second.
    const auto pictures = ui::test::findViewsOfType<ui::ImageView>(shown);
    ASSERT_EQ(pictures.size(), 2u) << "the picture and the strip";
    EXPECT_EQ(pictures.at(0)->frame(), ui::Rect(0, 0, s, 0.48 * s));
    EXPECT_TRUE(pictures.at(0)->clipsToBounds());
    EXPECT_DOUBLE_EQ(pictures.at(1)->frame().height(), 40.0);
    EXPECT_DOUBLE_EQ(pictures.at(1)->frame().maxY(), 0.48 * s);
    EXPECT_FALSE(pictures.at(1)->image().isNull()) << "the strip's picture";
    EXPECT_EQ(headerName(page), "新手攻略");
    auto *name = ui::test::findViewsOfType<BaseLabel>(shown).front();
    EXPECT_EQ(name->frame(), ui::Rect(15, 8, s - 20, 16));
    EXPECT_DOUBLE_EQ(name->superview()->frame().height(), 29.0);
    EXPECT_DOUBLE_EQ(name->superview()->frame().maxY(), 0.48 * s) << "the title bar at the header's foot";

    // A refresh asks for the subject again, not the alias.
    server().reset();
    page->tableVC()->headerBeginRefreshing(false);
    // The request is awaited before the rows, because the ten rows already there could satisfy
    // waitForRows on their own.
    ASSERT_EQ(waitForRequests(kPageListApi).size(), 1);
    ASSERT_TRUE(waitForRows(page, 10));
    EXPECT_TRUE(server().requestsFor(kPageAliasApi).isEmpty());
    // The old pointer is compared only and never followed, since the old header may be gone by
    // now.
    EXPECT_NE(header(page), shown) << "a new first page builds a new header";
}

TEST_F(VZSubjectsDetailVCTest, TheNextPageFollowsTheLastPostAndKeepsTheHeader)
{
    VZSubjectsDetailVC *page = openSubject(aliasTemplate(), kPageGuideAlias);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRows(page, 10));
    ui::View *first = header(page);
    ASSERT_NE(first, nullptr);
    // Read before the next page arrives: row 9 is the tenth and last one, and its id is what the
    // request has to carry.
    const QString lastShown = rowRecord(page, 9)->id;

    page->tableVC()->footerRefreshing();
    // The second ten are added to the first, so the list must reach twenty.
    ASSERT_TRUE(waitForRows(page, 20));
    const auto lists = server().requestsFor(kPageListApi);
    // The server was not reset, so this counts both pages, with the second at index 1.
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(paramsOf(lists.at(1)).value("lastId"), lastShown);
    EXPECT_EQ(header(page), first) << "the second page leaves the header";
    EXPECT_EQ(server().requestsFor(kPageAliasApi).size(), 1);
    EXPECT_EQ(rowRecord(page, 10)->id, "1015") << "the posts after the tenth";
}

TEST_F(VZSubjectsDetailVCTest, AskingWhileAPageLoadsSendsNothing)
{
    // Set before the page opens, so its first request is still under way while the two further
    // ones are tried.
    server().setDelay(kPageListApi, 600);
    // Without the alias api the id is the subject itself, and the post list is the page's first
    // request.
    VZSubjectsDetailVC *page = openSubject({{"viewTempletName", "AListViewThree"}}, QStringLiteral("82"));
    ASSERT_NE(page, nullptr);
    // A handle other than -1 marks a request in progress; asking before that would not test the
    // guard.
    ASSERT_TRUE(ui::test::runUntil([&] { return page->getDataHandl() != -1; }, 4000));
    // Tries both ways in: the page's own data method, called directly, and then the table's
    // refresh, which must not get past it either.
    page->tableVCGetDataWithLastItemPageDesc(*page->tableVC(), std::any(), 1, false);
    page->tableVC()->headerRefereshData();
    ASSERT_TRUE(waitForRows(page, 10));
    EXPECT_EQ(server().requestsFor(kPageListApi).size(), 1);
}

TEST_F(VZSubjectsDetailVCTest, TheHeaderNeedsTheBannerTemplateAndAFirstPageWithRows)
{
    const struct {
        const char *desc;
        QVariantMap fields;
        QString id;
        // Two separate outcomes: an empty first page has the banner template but gets the empty
        // text in place of a header.
        bool header, empty;
    } cases[] = {
        {"banner, rows", {{"viewTempletName", "AListViewThree_Banner"}, {"itemView", kSubjectPostRows}}, "82", true,
         false},
        {"banner, an empty first page", {{"viewTempletName", "AListViewThree_Banner"}, {"itemView", kSubjectPostRows}},
         "5", false, true},
        {"no banner in the name", {{"viewTempletName", "AListViewThree"}, {"itemView", kSubjectPostRows}}, "82", false,
         false},
        {"no album item view: no banner flag", {{"viewTempletName", "AListViewThree_Banner"}}, "82", false, false},
    };
    for (const auto &c : cases) {
        server().reset();
        // The handed subject supplies the header's name, so no alias lookup is needed: id "82"
        // gives the title made of the prefix and 82.
        VZSubjectsDetailVC *page = openSubject(c.fields, c.id, QString(), subject(c.id, "专辑" + c.id));
        ASSERT_NE(page, nullptr) << c.desc;
        // An idle page has the same handle of -1 before it sends anything, so the request must be
        // seen first. waitForRows is no help here, as one case never gets rows.
        ASSERT_EQ(waitForRequests(kPageListApi).size(), 1) << c.desc;
        ASSERT_TRUE(ui::test::runUntil([&] { return page->getDataHandl() == -1 && !page->tableVC()->isLoading(); },
                                       10000))
            << c.desc;
        EXPECT_EQ(header(page) != nullptr, c.header) << c.desc;
        if (c.header)
            EXPECT_EQ(headerName(page), "专辑" + c.id) << c.desc << ": the handed subject's name";
        EXPECT_EQ(!page->placeHolderView()->isHidden(), c.empty) << c.desc;
        // The text is in place in all cases; whether it shows depends on the placeholder view
        // around it.
        EXPECT_EQ(page->placeHolderLable1()->text(), "专题列表为空") << c.desc;
        pageWindow->setRootViewController(nullptr);
    }
}

TEST_F(VZSubjectsDetailVCTest, AnAliasWithoutSubjectsShowsTheEmptyList)
{
    VZSubjectsDetailVC *page = openSubject(aliasTemplate(), QStringLiteral("no_such_alias"));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(waitForRequests(kPageAliasApi).size(), 1);
    ASSERT_TRUE(ui::test::runUntil([&] { return !page->placeHolderView()->isHidden(); }, 10000));
    EXPECT_EQ(page->placeHolderLable1()->text(), "专题列表为空");
    // No list request follows, so the refresh has to be ended by the alias's empty answer itself.
    EXPECT_TRUE(ui::test::runUntil([&] { return !kxrefresh::headerRefreshing(page->tableVC()->tableView()); }));
    EXPECT_TRUE(server().requestsFor(kPageListApi).isEmpty());
    EXPECT_EQ(page->api(), "-1") << "still unresolved";
    // An empty answer is a result and not a failure, so no retry is offered.
    EXPECT_EQ(kxl3::NoDataButton(page), nullptr);
}

TEST_F(VZSubjectsDetailVCTest, AFailureShowsItsTextAndWithNoRowsOffersARetry)
{
    const struct {
        const char *desc;
        // The page loads in two stages, and each has to lead to the same retry when it fails.
        QString failing;
        QVariantMap fields;
        QString id;
    } cases[] = {
        {"the alias lookup", kPageAliasApi, aliasTemplate(), kPageGuideAlias},
        {"the post list", kPageListApi, {{"viewTempletName", "AListViewThree"}}, "1"},
    };
    for (const auto &c : cases) {
        server().reset();
        // Clears the toast of the case before, whose kind and text could otherwise satisfy the
        // checks below.
        ui::Toast::dismiss();
        server().setReply(c.failing, 500, "<html>down</html>", "text/html");
        VZSubjectsDetailVC *page = openSubject(c.fields, c.id);
        ASSERT_NE(page, nullptr) << c.desc;
        // The button does not exist until it is needed, so the null test must come before
        // isHidden.
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return kxl3::NoDataButton(page) && !kxl3::NoDataButton(page)->isHidden(); }, 10000))
            << c.desc;
        EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error) << c.desc;
        EXPECT_FALSE(ui::Toast::status().isEmpty()) << c.desc << ": the error's description";
        // The handle has to be given back on failure too: while it is set the page sends nothing,
        // and the retry would do nothing.
        EXPECT_EQ(page->getDataHandl(), -1) << c.desc;
        EXPECT_FALSE(kxrefresh::headerRefreshing(page->tableVC()->tableView())) << c.desc;
        // The failure has its own display; the text for an empty list stays hidden.
        EXPECT_TRUE(page->placeHolderView()->isHidden()) << c.desc;

        // Removes the failing reply, so that the retry meets the server's ordinary data.
        server().reset();
        ui::Toast::dismiss();
        ui::test::tap(kxl3::NoDataButton(page));
        // In the alias case the retry has to go through both stages again, as no subject was
        // resolved.
        ASSERT_TRUE(waitForRows(page, 10)) << c.desc << ": the retry loads the page";
        pageWindow->setRootViewController(nullptr);
    }
}

TEST_F(VZSubjectsDetailVCTest, AFailedLaterPageKeepsTheRowsAndOffersNoRetry)
{
    VZSubjectsDetailVC *page = openSubject({{"viewTempletName", "AListViewThree"}}, QStringLiteral("82"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRows(page, 10));
    const QString before = rowIds(page);
    // Installed only after the first page is in, so that just the next page fails.
    server().setReply(kPageListApi, 500, "<html>down</html>", "text/html");
    page->tableVC()->footerRefreshing();
    ASSERT_TRUE(ui::test::runUntil([&] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 10000));
    EXPECT_TRUE(ui::test::runUntil([&] { return page->getDataHandl() == -1; }));
    // Compares the ids in order, so a lost, doubled or moved row would show.
    EXPECT_EQ(rowIds(page), before);
    // With rows still on show the error's toast is all there is; the retry belongs to a list
    // without any.
    EXPECT_EQ(kxl3::NoDataButton(page), nullptr);
}

TEST_F(VZSubjectsDetailVCTest, TheTemplatesItemViewChoosesTheRows)
{
    const struct {
        const char *desc;
        QString itemView;
        // Mind the numbers: the item view ending in 07 gives the class ending in 08, while the
        // view ending in 08 gives VZSubjectsDetaiCell, as does any name the page does not single
        // out.
        KXCellClass rows;
    } cases[] = {
        {"album rows", kSubjectAlbumRows, KXCellClass::of<AlbumDetail_Adapter08>()},
        {"post rows for the album post view", kSubjectPostRows, KXCellClass::of<VZSubjectsDetaiCell>()},
        {"post rows for any other view", QStringLiteral("G1_Adapter02"), KXCellClass::of<VZSubjectsDetaiCell>()},
    };
    for (const auto &c : cases) {
        server().reset();
        VZSubjectsDetailVC *page =
            openSubject({{"viewTempletName", "AListViewThree"}, {"itemView", c.itemView}}, QStringLiteral("1"));
        ASSERT_NE(page, nullptr) << c.desc;
        ASSERT_TRUE(waitForRows(page, 10)) << c.desc;
        EXPECT_EQ(page->tableVC()->cellClass(), c.rows) << c.desc;
        // Checks a cell the table really made, beyond the class the controller was told to use.
        ui::TableViewCell *cell = page->tableVC()->tableView()->cellForRow(ui::IndexPath::forRow(0, 0));
        ASSERT_NE(cell, nullptr) << c.desc;
        EXPECT_EQ(dynamic_cast<AlbumDetail_Adapter08 *>(cell) != nullptr, c.itemView == kSubjectAlbumRows) << c.desc;
        EXPECT_EQ(dynamic_cast<VZSubjectsDetaiCell *>(cell) != nullptr, c.itemView != kSubjectAlbumRows) << c.desc;
        pageWindow->setRootViewController(nullptr);
    }
}

TEST_F(VZSubjectsDetailVCTest, AHandedSubjectIsTheOneListedAndAnythingElseChangesNothing)
{
    // Never put on a window, so the values below follow from these calls alone and no reply can
    // change them.
    VZSubjectsDetailVC page;
    page.initWithID("7", "t", pageTemplate({{"viewTempletName", "AListViewThree"}}));
    EXPECT_EQ(page.listId(), "7");
    // A value of another type is ignored: the id stays and no subject is set.
    page.setCustomData(QStringLiteral("not a record"));
    EXPECT_EQ(page.listId(), "7");
    EXPECT_EQ(page.lisData(), nullptr);
    page.setCustomData(std::any());
    EXPECT_EQ(page.listId(), "7") << "nothing handed over keeps the id";
    page.setCustomData(subject("822", "对线技巧"));
    EXPECT_EQ(page.listId(), "822");
    ASSERT_NE(page.lisData(), nullptr);
    EXPECT_EQ(page.lisData()->name, "对线技巧");
    // Two ids are kept apart: subjectID is what the page was opened with, and listId is what it
    // lists, which a handed subject replaces.
    EXPECT_EQ(page.subjectID(), "7") << "what it was opened with stays";
    // std::any tells a pointer to the base from a pointer to the derived record, so the page has
    // to accept a subject held either way; this builds the second kind.
    const VZSubjectsDetailVC::Subject own = std::dynamic_pointer_cast<KXSuperSubjecAliastListData>(
        subject("821", "打野思路"));
    ASSERT_NE(own, nullptr);
    page.setCustomData(own);
    EXPECT_EQ(page.listId(), "821") << "the subject under its own type";
    EXPECT_EQ(page.lisData()->name, "打野思路");
    EXPECT_TRUE(page.customData().has_value());
}

TEST_F(VZSubjectsDetailVCTest, ANewsRowOpensTheNewsPageAndAnyOtherThePostPage)
{
    // Three posts that differ in type: "2" is news, while "1" and an empty type both go to the
    // post page.
    server().setReply(kPageListApi, 200,
                      postsReply(QJsonArray{post("901", "2", "资讯"), post("902", "1", "帖子"), post("903", "", "无类型")}));
    VZSubjectsDetailVC *page = openSubject({{"viewTempletName", "AListViewThree"}}, QStringLiteral("1"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRows(page, 3));
    const struct {
        int row;
        bool news;
        QString id;
    } cases[] = {{0, true, "901"}, {1, false, "902"}, {2, false, "903"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        ui::TableView *table = page->tableVC()->tableView();
        // The cell is looked up anew for each case, as the table has been off screen in between.
        ui::test::tap(table->cellForRow(ui::IndexPath::forRow(c.row, 0)));
        ui::ViewController *opened = nullptr;
        ASSERT_TRUE(ui::test::runUntil([&] {
            // The push may come after the tap returns, so the top controller is polled until it is
            // no longer the page.
            opened = navigation->topViewController();
            return opened != page;
        }));
        if (c.news) {
            EXPECT_NE(dynamic_cast<guideroot::RootNewsScreen *>(opened), nullptr);
            // The news page is given the id alone, while the post page gets the whole record.
            EXPECT_EQ(opened->property("feedId").toString(), c.id);
        } else {
            auto *detail = dynamic_cast<NavTakingScreen *>(opened);
            ASSERT_NE(detail, nullptr);
            EXPECT_FALSE(detail->notes.initialised) << "made plainly";
            const auto *record = std::any_cast<std::shared_ptr<VZFeedListData>>(&detail->notes.customData);
            ASSERT_NE(record, nullptr) << "handed the row's record";
            // Compares pointers, so the post page must hold the very record the list holds, not an
            // equal copy.
            EXPECT_EQ(*record, rowRecord(page, size_t(c.row)));
        }
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        // Returns to the list before the next tap, which also keeps the stack at two for the next
        // case.
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runUntil([&] { return navigation->topViewController() == page; });
    }
}

TEST_F(VZSubjectsDetailVCTest, TheSearchFormsBarOpensTheSearchOfTheTemplate)
{
    const struct {
        const char *desc;
        QString name;
        bool bar;
    } cases[] = {
        {"the search form", "AListViewThreeWithSearch", true},
        {"the search form with a banner", "AListViewThreeWithSearch_Banner", true},
        {"the plain form", "AListViewThree", false},
    };
    for (const auto &c : cases) {
        server().reset();
        // The template's own id, "22", differs from the "s2" expected below, so the two templates
        // cannot be mistaken for each other.
        VZSubjectsDetailVC *page = openSubject(
            {{"id", "22"}, {"viewTempletName", c.name}, {"itemView", kSubjectPostRows}}, QStringLiteral("1"));
        ASSERT_NE(page, nullptr) << c.desc;
        ASSERT_TRUE(waitForRows(page, 10)) << c.desc;
        EXPECT_EQ(page->searchBar() != nullptr, c.bar) << c.desc;
        const double top = page->tableVC()->view()->frame().y();
        // The list moves down by exactly the bar's height of 39, and starts at the top when there
        // is no bar.
        EXPECT_DOUBLE_EQ(top, c.bar ? 39.0 : 0.0) << c.desc << ": the list under the bar";
        if (!c.bar) {
            pageWindow->setRootViewController(nullptr);
            continue;
        }
        ui::Button *bar = page->searchBar();
        EXPECT_EQ(bar->frame(), ui::Rect(0, 0, 375, 39)) << c.desc;
        EXPECT_NE(ui::test::findViewWithText(bar, "搜索"), nullptr) << c.desc;
        // Taps near the right end, away from the text in the middle, to show that the whole bar
        // responds.
        ui::test::tap(bar, ui::Point(350, 20));
        KXSearchVC *search = nullptr;
        ASSERT_TRUE(ui::test::runUntil([&] {
            search = dynamic_cast<KXSearchVC *>(navigation->topViewController());
            return search != nullptr;
        }))
            << c.desc;
        ASSERT_NE(search->viewData(), nullptr) << c.desc;
        EXPECT_EQ(search->viewData()->id, "s2") << c.desc << ": the bundle's entry for the screen";
        // The search holds two templates: its own as viewData, and the page's as the custom
        // object.
        const auto *handed = std::any_cast<KXViewTempleteProtocol::Template>(&search->customData());
        ASSERT_NE(handed, nullptr) << c.desc;
        EXPECT_EQ(*handed, page->viewData()) << c.desc << ": the opening template";
        pageWindow->setRootViewController(nullptr);
    }
}

} // namespace

namespace {

TEST_F(VZSubjectsDetailVCTest, TheHeaderFollowsAThemeSwitch)
{
    // Handing over the subject gives the header its name without an alias lookup.
    VZSubjectsDetailVC *page = openSubject(
        {{"viewTempletName", "AListViewThree_Banner"}, {"itemView", kSubjectPostRows}}, QStringLiteral("82"),
        QString(), subject("82", "高手进阶"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRows(page, 10));
    ui::View *shown = header(page);
    ASSERT_NE(shown, nullptr);
    auto *name = ui::test::findViewsOfType<BaseLabel>(shown).front();
    ui::View *bar = name->superview();
    // The strip is the later of the header's two image views, the picture being the first.
    ui::ImageView *strip = ui::test::findViewsOfType<ui::ImageView>(shown).back();
    const QColor dayBar = bar->backgroundColor();
    const ui::Image dayStrip = strip->image();
    EXPECT_EQ(dayBar, KXAppEngine::colorForColorKey("B14"));

    // The views found above are kept across the switch, so the header has to change in place; a
    // rebuilt one would leave these pointers behind.
    manager->switchToTheme(KXThemeTypeNight);
    // The comparison by key would also pass if both themes had the same colour; this one shows
    // that it really changed.
    EXPECT_NE(bar->backgroundColor(), dayBar);
    EXPECT_EQ(bar->backgroundColor(), KXAppEngine::colorForColorKey("B14"));
    EXPECT_EQ(shown->backgroundColor(), KXAppEngine::colorForColorKey("B2"));
    EXPECT_EQ(name->textColor(), KXAppEngine::colorForColorKey("T4"));
    EXPECT_NE(strip->image(), dayStrip) << "the strip's night picture";
    // Back in the day theme the colour and the strip must equal the values saved before the first
    // switch.
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(bar->backgroundColor(), dayBar);
    EXPECT_EQ(strip->image(), dayStrip);
}

} // namespace
