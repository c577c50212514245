/*
 * Drives the photo library through its asynchronous calls: listing albums, saving pictures,
 * refusing access and choosing the root folder. A call is started through a helper that returns a
 * shared answer, the test checks that nothing has been reported yet, and then turns the event loop
 * until a callback has filled the answer in. Authorization and the forced save failure are
 * process-wide, so the fixture puts them back after a test. Results are checked both in the
 * answers and in the files found on disk.
 */
#include "PhotoLibraryFixture.h"

#include "photos/AssetsGroup.h"
#include "photos/AssetsLibrary.h"
#include "ui/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// What one enumerateGroups reported, in order.
struct LibraryGroupsAnswer {
    // Holds the real albums; the null group that closes a listing is counted in `ends` instead, so
    // these pointers can be followed without a check.
    std::vector<photos::AssetsGroupPtr> groups;
    int ends = 0;
    int failures = 0;
    fnd::Error error;
    // Set when a group, null or not, arrives after the closing null one.
    bool reportedAfterEnd = false;
};

// What one save reported.
struct LibrarySaveAnswer {
    int calls = 0;
    std::optional<fnd::Error> error;
};

class AssetsLibraryTest : public PhotoLibraryFixture {
protected:
    // Both callbacks hold the answer by value through its shared pointer, so it stays valid even
    // if the library is destroyed before they run or are dropped.
    std::shared_ptr<LibraryGroupsAnswer> enumerate(photos::AssetsLibrary &library)
    {
        auto answer = std::make_shared<LibraryGroupsAnswer>();
        library.enumerateGroups(
            [answer](const photos::AssetsGroupPtr &group) {
                // Looked at before the count below changes, otherwise the first closing null would
                // be taken for a late report.
                if (answer->ends > 0)
                    answer->reportedAfterEnd = true;
                if (group)
                    answer->groups.push_back(group);
                else
                    ++answer->ends;
            },
            [answer](const fnd::Error &error) {
                ++answer->failures;
                answer->error = error;
            });
        return answer;
    }

    // Returns before the outcome is known: `calls` stays 0 until the loop has turned, and an empty
    // `error` means success only once `calls` has risen.
    static std::shared_ptr<LibrarySaveAnswer> save(photos::AssetsLibrary &library, const QImage &image)
    {
        auto answer = std::make_shared<LibrarySaveAnswer>();
        library.writeImageToSavedPhotosAlbum(image, [answer](const std::optional<fnd::Error> &error) {
            ++answer->calls;
            answer->error = error;
        });
        return answer;
    }

    static QStringList namesOf(const std::vector<photos::AssetsGroupPtr> &groups)
    {
        QStringList names;
        for (const auto &group : groups)
            names << group->name();
        return names;
    }

    // Hidden files are listed too, so a leftover dot file would fail the comparisons. A folder
    // that does not exist gives an empty list.
    static QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// The lower-case alpha ahead of Empty and Zoo shows that case is ignored, as plain character order
// would put it last. An album without files is still listed, while the hidden folder and the
// picture lying loose in the root are not.
TEST_F(AssetsLibraryTest, AlbumsComeOnALaterTurnSavedPhotosFirstThenByNameAndANullGroupLast)
{
    writePicture("Zoo/z.jpg", filled(40, 30, Qt::red));
    writePicture("Camera Roll/a.jpg", filled(40, 30, Qt::red));
    writePicture("Camera Roll/b.png", filled(40, 30, Qt::red));
    writeFile("Camera Roll/c.mp4", "not really a movie");
    writePicture("alpha/x.png", filled(40, 30, Qt::red));
    writePicture(".hidden/h.png", filled(40, 30, Qt::red));
    writePicture("loose.jpg", filled(40, 30, Qt::red));
    ASSERT_TRUE(QDir().mkpath(pathIn("Empty")));

    photos::AssetsLibrary library;
    auto answer = enumerate(library);
    EXPECT_TRUE(answer->groups.empty() && answer->ends == 0) << "reported before the loop turned";
    ASSERT_TRUE(ui::test::runUntil([&] { return answer->ends > 0; }));
    // Some more turns after the end, so that a second end or a late group would be caught.
    ui::test::runFor(10);

    EXPECT_EQ(namesOf(answer->groups), (QStringList{"Camera Roll", "alpha", "Empty", "Zoo"}));
    EXPECT_EQ(answer->ends, 1);
    EXPECT_FALSE(answer->reportedAfterEnd);
    EXPECT_EQ(answer->failures, 0);
    // Stops the test here if the count is off, since the lines below index into the list.
    ASSERT_EQ(answer->groups.size(), 4u);
    const photos::AssetsGroup &roll = *answer->groups[0];
    EXPECT_TRUE(roll.isSavedPhotos());
    EXPECT_TRUE(roll.description().contains("Saved Photos")) << roll.description().toStdString();
    EXPECT_TRUE(roll.description().contains("Camera Roll")) << roll.description().toStdString();
    EXPECT_TRUE(roll.description().contains("3")) << "all three assets counted: " << roll.description().toStdString();
    EXPECT_EQ(roll.folderPath(), pathIn("Camera Roll"));
    for (size_t i = 1; i < answer->groups.size(); ++i) {
        EXPECT_FALSE(answer->groups[i]->isSavedPhotos()) << answer->groups[i]->name().toStdString();
        EXPECT_FALSE(answer->groups[i]->description().contains("Saved Photos"))
            << answer->groups[i]->description().toStdString();
    }
}

// The roll holds a picture, so an empty answer comes from the refusal and not from an empty
// library. The status is set anew for each case, before the library is made.
TEST_F(AssetsLibraryTest, RefusedAccessReportsOnlyTheFailure)
{
    struct Case {
        const char *desc;
        photos::AuthorizationStatus status;
        int code;
    };
    const Case cases[] = {
        {"restricted", photos::AuthorizationStatus::Restricted, photos::AssetsLibrary::AccessGloballyDeniedError},
        {"denied", photos::AuthorizationStatus::Denied, photos::AssetsLibrary::AccessUserDeniedError},
    };
    writePicture("Camera Roll/a.jpg", filled(40, 30, Qt::red));
    for (const Case &c : cases) {
        photos::AssetsLibrary::setAuthorizationStatus(c.status);
        EXPECT_EQ(photos::AssetsLibrary::authorizationStatus(), c.status) << c.desc;
        photos::AssetsLibrary library;
        auto answer = enumerate(library);
        EXPECT_EQ(answer->failures, 0) << c.desc << ": reported before the loop turned";
        ASSERT_TRUE(ui::test::runUntil([&] { return answer->failures > 0; })) << c.desc;
        // Gives a repeated failure or a stray group time to arrive before the counts are compared.
        ui::test::runFor(10);
        EXPECT_EQ(answer->failures, 1) << c.desc;
        EXPECT_TRUE(answer->groups.empty()) << c.desc;
        EXPECT_EQ(answer->ends, 0) << c.desc;
        EXPECT_EQ(answer->error.domain(), photos::AssetsLibrary::ErrorDomain) << c.desc;
        EXPECT_EQ(answer->error.code(), c.code) << c.desc;
    }
}

// Climbs the order of precedence and back down: the sandbox default, then the environment variable
// over it, then setRoot over both. A null string takes the chosen root away, which brings the
// environment's back, and unsetting the variable brings back the sandbox's.
TEST_F(AssetsLibraryTest, RootFollowsTheSandboxUnlessTheEnvironmentOrSetRootNamesOne)
{
    photos::AssetsLibrary library;
    EXPECT_EQ(library.root(), libraryRoot());
    EXPECT_EQ(library.savedPhotosPath(), libraryRoot() + "/Camera Roll");
    {
        // A second sandbox takes over while it lives; the same library object follows it, and the
        // last check of the test finds the first one in force again.
        testsupport::TempSandbox other;
        EXPECT_EQ(library.root(), other.root() + "/Documents/PhotoLibrary") << "read at each use";
    }
    qputenv("KX_PHOTO_LIBRARY", "/tmp/kx-photos-from-environment");
    EXPECT_EQ(library.root(), "/tmp/kx-photos-from-environment");
    library.setRoot(sandbox.root() + "/Chosen");
    EXPECT_EQ(library.root(), sandbox.root() + "/Chosen");
    library.setRoot(QString());
    EXPECT_EQ(library.root(), "/tmp/kx-photos-from-environment");
    qunsetenv("KX_PHOTO_LIBRARY");
    EXPECT_EQ(library.root(), libraryRoot());
}

TEST_F(AssetsLibraryTest, MissingRootIsAnEmptyLibraryAndAGoneLibraryReportsNothing)
{
    ASSERT_FALSE(QFileInfo::exists(libraryRoot()));
    photos::AssetsLibrary library;
    auto empty = enumerate(library);
    // Waits for either outcome, so a wrongly reported failure ends the wait and is named by the
    // checks below.
    ASSERT_TRUE(ui::test::runUntil([&] { return empty->ends > 0 || empty->failures > 0; }));
    EXPECT_EQ(empty->ends, 1);
    EXPECT_EQ(empty->failures, 0);
    EXPECT_TRUE(empty->groups.empty());

    writePicture("Camera Roll/a.jpg", filled(40, 30, Qt::red));
    auto gone = std::make_unique<photos::AssetsLibrary>();
    auto answer = enumerate(*gone);
    // Destroyed after the request but before the loop turns, while a real album is waiting to be
    // reported. No event marks silence, so the test just runs the loop for a fixed time.
    gone.reset();
    ui::test::runFor(50);
    EXPECT_TRUE(answer->groups.empty());
    EXPECT_EQ(answer->ends, 0);
}

// The folder is missing at the start, so the first save has to create it as well as number its
// file.
TEST_F(AssetsLibraryTest, SavesNumberedJpegsIntoTheCreatedRollAsItsNewestAsset)
{
    photos::AssetsLibrary library;
    const QString roll = library.savedPhotosPath();
    ASSERT_FALSE(QFileInfo::exists(roll));

    auto first = save(library, filled(64, 48, Qt::blue));
    EXPECT_EQ(first->calls, 0) << "reported before the loop turned";
    ASSERT_TRUE(ui::test::runUntil([&] { return first->calls > 0; }));
    // The error is read just when the expectation fails, because the message after the macro is
    // not evaluated otherwise; on success there is no error to follow.
    EXPECT_FALSE(first->error.has_value()) << first->error->localizedDescription().toStdString();
    EXPECT_EQ(filesIn(roll), QStringList{"IMG_0001.JPG"});
    QImageReader reader(roll + "/IMG_0001.JPG");
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage written = reader.read();
    EXPECT_EQ(written.size(), QSize(64, 48));
    EXPECT_TRUE(near(written.pixelColor(32, 24), Qt::blue));

    // A number taken by any kind of file is skipped, and a file dated ahead
    // of the clock does not push the saved picture back in the album.
    writePicture("Camera Roll/IMG_0003.png", filled(20, 20, Qt::red), 7200);
    // With 1 and 3 taken the next number is 4: counting goes on after the highest and leaves the
    // gap at 2. The file at 7200 s after a moment one hour ago lies about an hour ahead of the
    // clock, yet the new picture must still sort last.
    auto second = save(library, filled(64, 48, Qt::green));
    ASSERT_TRUE(ui::test::runUntil([&] { return second->calls > 0; }));
    EXPECT_FALSE(second->error.has_value());
    EXPECT_EQ(filesIn(roll), (QStringList{"IMG_0001.JPG", "IMG_0003.png", "IMG_0004.JPG"}));

    photos::AssetsGroup group(roll, true);
    const auto assets = group.assets();
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets.back()->defaultRepresentation().filename(), "IMG_0004.JPG");
    EXPECT_TRUE(near(group.posterImage().pixelColor(75, 75), Qt::green));
}

// The forced error is set again for each case; it is empty for the null picture, so that save has
// to fail on its own.
TEST_F(AssetsLibraryTest, FailedSavesReportTheErrorAndWriteNothing)
{
    struct Case {
        const char *desc;
        QImage image;
        std::optional<fnd::Error> forced;
        fnd::Error expected;
    };
    const fnd::Error forced("test.domain", 7, QStringLiteral("disk full"));
    const Case cases[] = {
        {"null picture", QImage(), std::nullopt,
         fnd::Error(photos::AssetsLibrary::ErrorDomain, photos::AssetsLibrary::WriteFailedError)},
        {"forced failure", filled(64, 48, Qt::blue), forced, forced},
    };
    photos::AssetsLibrary library;
    for (const Case &c : cases) {
        photos::AssetsLibrary::setSaveFailure(c.forced);
        auto answer = save(library, c.image);
        EXPECT_EQ(answer->calls, 0) << c.desc << ": reported before the loop turned";
        ASSERT_TRUE(ui::test::runUntil([&] { return answer->calls > 0; })) << c.desc;
        ASSERT_TRUE(answer->error.has_value()) << c.desc;
        EXPECT_EQ(answer->error->domain(), c.expected.domain()) << c.desc;
        EXPECT_EQ(answer->error->code(), c.expected.code()) << c.desc;
        // Holds whether or not the folder was created, as a missing one lists as empty too.
        EXPECT_TRUE(filesIn(library.savedPhotosPath()).isEmpty()) << c.desc;
    }

    // Cleared, saving works again.
    photos::AssetsLibrary::setSaveFailure(std::nullopt);
    // The number is still 1, so the failed saves used none up.
    auto answer = save(library, filled(64, 48, Qt::blue));
    ASSERT_TRUE(ui::test::runUntil([&] { return answer->calls > 0; }));
    EXPECT_FALSE(answer->error.has_value());
    EXPECT_EQ(filesIn(library.savedPhotosPath()), QStringList{"IMG_0001.JPG"});
}

// The free function is given no library, so the folder in which the file appears shows which one
// it chose: the newest, then the older once that is gone, then the default root when none is left.
TEST_F(AssetsLibraryTest, OneCallSaveGoesToTheNewestLibraryStillAlive)
{
    int reports = 0;
    // Compares with the count before the call, so the helper can be used repeatedly and waits for
    // its own report.
    const auto saveOnce = [&] {
        const int before = reports;
        photos::imageWriteToSavedPhotosAlbum(filled(32, 32, Qt::blue),
                                             [&](const std::optional<fnd::Error> &error) {
                                                 EXPECT_FALSE(error.has_value());
                                                 ++reports;
                                             });
        return ui::test::runUntil([&] { return reports > before; });
    };
    auto older = std::make_unique<photos::AssetsLibrary>();
    older->setRoot(sandbox.root() + "/Older");
    auto newer = std::make_unique<photos::AssetsLibrary>();
    newer->setRoot(sandbox.root() + "/Newer");

    ASSERT_TRUE(saveOnce());
    EXPECT_EQ(filesIn(newer->savedPhotosPath()), QStringList{"IMG_0001.JPG"});
    EXPECT_TRUE(filesIn(older->savedPhotosPath()).isEmpty());

    newer.reset();
    ASSERT_TRUE(saveOnce());
    // Numbered 1 because the first save left this roll empty.
    EXPECT_EQ(filesIn(older->savedPhotosPath()), QStringList{"IMG_0001.JPG"});

    older.reset();
    ASSERT_TRUE(saveOnce());
    EXPECT_EQ(filesIn(libraryRoot() + "/Camera Roll"), QStringList{"IMG_0001.JPG"});
}

} // namespace
