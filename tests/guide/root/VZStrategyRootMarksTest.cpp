// The entries' marks against the server's "guidedata.taglist": the mark
// state kept per entry id in the user defaults, the versioned mark that a tap
// hides until the version grows, the persistent one, a failed request, and
// the states read back as a new start of the application reads them.
#include "GuideRootFixture.h"

#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"

namespace {

// Each test sets the server's reply, opens a screen, waits for its marks and then compares the
// cell's image view with the string kept in the user defaults under the entry's id. That string is
// a bare version such as "3", or the version followed by ",click" once the entry has been tapped.
// The defaults outlive a screen, so a second opening within a test meets the state the first one
// left. The reply has to be set before the opening, because opening is what sends the request.
class VZStrategyRootMarksTest : public GuideRootFixture {
protected:
    void SetUp() override
    {
        GuideRootFixture::SetUp();
        markUrl = server().baseUrl() + "/files/images/green.jpg";
    }
    // The server's marks: "1" persistent on entry 1, "2" at `version` on entry 5.
    void serveMarks(const QString &version)
    {
        // Three tag types with one shared picture: a loaded image shows that a cell got a mark,
        // not which one. Type "9" is there to be ignored.
        const QJsonArray marks{
            QJsonObject{{"guide_id", "1"}, {"tagtype", "1"}, {"version", "1"}, {"icon_ossdata", markUrl}},
            QJsonObject{{"guide_id", "5"}, {"tagtype", "2"}, {"version", version}, {"icon_ossdata", markUrl}},
            QJsonObject{{"guide_id", "6"}, {"tagtype", "9"}, {"version", "1"}, {"icon_ossdata", markUrl}}};
        server().setReply("guidedata.taglist", 200,
                          QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", marks}}).toJson());
    }
    // A new screen, once its mark request has been answered: the persistent
    // mark of entry "1", which every reply of serveMarks carries, shows then.
    void openAndWaitForMarks(bool answered = true)
    {
        // Counted before the opening, so that the wait is for this screen's request. On a second
        // opening in one test the count is already 1 and the wait ends at 2.
        const qsizetype before = server().requestsFor("guidedata.taglist").size();
        openRoot();
        // A failed ASSERT leaves only this helper, and the calling test goes on after it.
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return server().requestsFor("guidedata.taglist").size() > before; }, 10000));
        // A failed reply has no visible effect to wait for, hence the fixed run in the other
        // branch.
        if (answered)
            ASSERT_TRUE(markShows(cellWithId("1")));
        else
            ui::test::runFor(300);
    }
    // Looks only at whether an image has been loaded, not at isHidden(), so a mark hidden by a tap
    // still counts here. The cell must not be null.
    static bool markShows(MoreCell *cell)
    {
        return ui::test::runUntil([&] { return !cell->latestOrHotLabelImageView()->image().isNull(); }, 10000);
    }
    // An invalid QVariant means that nothing is stored under the id, which is how the tests tell a
    // dropped state from an empty one.
    static QVariant stored(const QString &id) { return fnd::UserDefaults::standard().objectForKey(id); }
    // As a new start of the application reads them: from the file.
    static QString storedOnDisk(const QString &id)
    {
        // A second object on the same path finds only what has been written to the file.
        fnd::UserDefaults fresh(fnd::UserDefaults::standard().filePath());
        return fresh.stringForKey(id);
    }

    QString markUrl;
};

TEST_F(VZStrategyRootMarksTest, AVersionedMarkHidesAfterATapUntilTheServerSendsAGreaterVersion)
{
    serveMarks("3");
    openAndWaitForMarks();
    MoreCell *album = cellWithId("5");
    ASSERT_NE(album, nullptr);
    EXPECT_TRUE(markShows(album));
    EXPECT_EQ(stored("5").toString(), "3");
    EXPECT_EQ(storedOnDisk("5"), "3") << "written to disk";

    ui::test::tap(album);
    EXPECT_EQ(stored("5").toString(), "3,click");
    EXPECT_TRUE(album->latestOrHotLabelImageView()->isHidden());
    EXPECT_TRUE(album->needLabelImageViewHidden());
    // Called directly, without a second tap. Appending blindly would give "3,click,click".
    root->recordCellIsClicked(album);
    EXPECT_EQ(stored("5").toString(), "3,click") << "a second tap adds nothing";

    // The cells belong to the screen, so the entry's cell is looked up again after each opening.
    openAndWaitForMarks();
    album = cellWithId("5");
    EXPECT_TRUE(album->latestOrHotLabelImageView()->image().isNull()) << "the same version stays hidden";
    EXPECT_EQ(stored("5").toString(), "3,click");

    serveMarks("4");
    openAndWaitForMarks();
    album = cellWithId("5");
    EXPECT_TRUE(markShows(album)) << "a greater version shows again";
    // The new version replaces the whole string, ",click" included, so the entry counts as
    // untapped again.
    EXPECT_EQ(stored("5").toString(), "4");
    EXPECT_EQ(storedOnDisk("5"), "4");
}

TEST_F(VZStrategyRootMarksTest, VersionsCompareAsNumbers)
{
    // The first two rows would turn round if compared as text, where "10" sorts before "9". "12 "
    // with its space still counts as 12, and its stored text stays as it was. The last row has no
    // ",click", so an equal version goes on showing.
    const struct {
        QString stored, server, after;
        bool shows;
    } cases[] = {
        {"9,click", "10", "10", true},
        {"10,click", "9", "10,click", false},
        {"12 ,click", "12", "12 ,click", false},
        {"7", "7", "7", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString() + " / " + c.server.toStdString());
        // Overwrites what the previous round left under "5".
        fnd::UserDefaults::standard().setObject(c.stored, QStringLiteral("5"));
        serveMarks(c.server);
        openAndWaitForMarks();
        if (c.shows)
            EXPECT_TRUE(markShows(cellWithId("5")));
        else
            EXPECT_TRUE(cellWithId("5")->latestOrHotLabelImageView()->image().isNull());
        EXPECT_EQ(stored("5").toString(), c.after);
    }
}

TEST_F(VZStrategyRootMarksTest, APersistentMarkShowsOnEveryLoadAndDropsAnyStoredState)
{
    // A state as a versioned mark would leave it. The persistent mark has to remove it, not just
    // ignore it.
    fnd::UserDefaults::standard().setObject(QStringLiteral("2,click"), QStringLiteral("1"));
    serveMarks("3");
    openAndWaitForMarks();
    MoreCell *hero = cellWithId("1");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(markShows(hero));
    EXPECT_FALSE(stored("1").isValid());
    ui::test::tap(hero);
    EXPECT_FALSE(hero->latestOrHotLabelImageView()->isHidden()) << "a tap leaves a persistent mark";
    EXPECT_FALSE(stored("1").isValid());
    // The tap has opened the entry's screen, so the stack goes back to the guide before the next
    // opening.
    navigation->popToRootViewControllerAnimated(false);

    // This also asserts that the mark of entry "1" shows again after the tap.
    openAndWaitForMarks();
    EXPECT_TRUE(cellWithId("6")->latestOrHotLabelImageView()->image().isNull()) << "an unknown tag type";
    EXPECT_FALSE(stored("6").isValid());
    EXPECT_TRUE(cellWithId("2")->latestOrHotLabelImageView()->image().isNull()) << "no mark for the entry";
}

TEST_F(VZStrategyRootMarksTest, AFailedRequestChangesNoMarkAndNoState)
{
    fnd::UserDefaults::standard().setObject(QStringLiteral("3,click"), QStringLiteral("5"));
    // A successful reply with a persistent mark would drop this value, so "7" still being there
    // shows that the failed one touched nothing.
    fnd::UserDefaults::standard().setObject(QStringLiteral("7"), QStringLiteral("1"));
    server().setReply("guidedata.taglist", 500, "<html>down</html>", "text/html");
    openAndWaitForMarks(false);
    for (MoreCell *cell : root->allCells())
        EXPECT_TRUE(cell->latestOrHotLabelImageView()->image().isNull()) << cell->cellTitle().toStdString();
    EXPECT_EQ(stored("5").toString(), "3,click");
    EXPECT_EQ(stored("1").toString(), "7");
}

TEST_F(VZStrategyRootMarksTest, TheStatesSurviveANewStartOnTheSameSandbox)
{
    serveMarks("3");
    openAndWaitForMarks();
    ui::test::tap(cellWithId("5"));
    // Read before the screen closes, so the write cannot depend on closing it.
    EXPECT_EQ(storedOnDisk("5"), "3,click");
    closeRoot();
    openAndWaitForMarks();
    EXPECT_TRUE(cellWithId("5")->latestOrHotLabelImageView()->image().isNull());
}

} // namespace
