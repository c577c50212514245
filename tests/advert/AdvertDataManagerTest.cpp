// The advert store in a sandbox with a clock that stands still: which stored
// advert is offered, which ones are deleted, which pictures are fetched ahead,
// the feed rows that carry adverts, and the archives under damage and under a
// process killed while it saves.
#include "AdvertStoreFixture.h"

#include "support/KilledChild.h"
#include "ui/testing/EventLoop.h"

#include "foundation/KeyedArchive.h"
#include "foundation/Sandbox.h"

#include <QFile>

namespace {

const QString kFeedPosition = QStringLiteral("krov_app_xinxiliu_2_1_tuijian1");
const QString kOtherPosition = QStringLiteral("krov_app_xinxiliu_2_1_tuijian2");
const QString kSplashPosition = QStringLiteral("krov_app_quanping_0_1_qidong");

// The members are public because the case functions below reach them through a reference to this
// class from inside a derived test class, where protected access would be refused.
class AdvertDataManagerTest : public AdvertStoreFixture {
public:
    // Resets what the cases share: the four archives, the list held in memory, both picture caches
    // and the server's request log. The clock is not set back.
    void clearStore()
    {
        // Removing a file that does not exist just returns false, so it does not matter which
        // archives a case has written.
        for (const QString &file : {AdvertDataManager::AdvertFile, AdvertDataManager::SplashFile,
                                    AdvertDataManager::SelfAdvertFile, AdvertDataManager::SelfSplashAdvertFile})
            QFile::remove(AdvertDataManager::archivePath(file));
        AdvertDataManager::sharedInstance().setAdvertArray({});
        m_loader->clearMemoryCache();
        m_loader->clearDiskCache();
        server().reset();
    }
    // A splash record loaded the given number of seconds before the fixture's clock.
    std::shared_ptr<SplashScreenDataClass> splash(const QString &picture, qint64 age) const
    {
        auto record = std::make_shared<SplashScreenDataClass>();
        record->main_image = {{"url", image(picture)}};
        record->currentTime = ago(age);
        return record;
    }
};

TEST_F(AdvertDataManagerTest, TheStoreOffersAndDeletesAsTheAdvertsAgeAndTheirPicturesArrive)
{
    using T = AdvertDataManagerTest;
    // The functions capture nothing and get the fixture as their argument. A failed ASSERT leaves
    // only its own function, so the cases after it still run.
    const struct {
        const char *desc;
        std::function<void(T &)> run;
    } cases[] = {
        {"no archive yet: every list empty, nothing valid",
         [](T &) {
             EXPECT_TRUE(AdvertDataManager::getSavedAdvertArray().isEmpty());
             EXPECT_TRUE(AdvertDataManager::getSavedSelfAdvertArray().isEmpty());
             EXPECT_FALSE(AdvertDataManager::getValidAdvert());
             EXPECT_FALSE(AdvertDataManager::getValidSplash());
             EXPECT_FALSE(AdvertDataManager::getValidSelfSplashAdvert());
             EXPECT_FALSE(AdvertDataManager::getValidSelfAdvertWithType(kFeedPosition));
         }},
        {"a feed advert of 2700 s is valid, one of 2701 s is deleted",
         [](T &t) {
             // The limit itself still counts as valid: 2700 seconds pass, 2701 do not.
             AdvertDataManager::saveAdvertData(t.feedItem("young", 2700));
             AdvertDataManager::saveAdvertData(t.feedItem("old", 2701));
             // Asking for a valid advert is also what deletes the expired ones, so the archive is
             // read only after this call.
             const auto valid = AdvertDataManager::getValidAdvert();
             ASSERT_TRUE(valid);
             EXPECT_EQ(valid->title, "young");
             EXPECT_TRUE(valid->isAd);
             EXPECT_EQ(t.titlesOf(AdvertDataManager::getSavedAdvertArray()), QStringList{"young"});
         }},
        {"two valid feed adverts: the later one, both stay",
         [](T &t) {
             // "second" is the older of the two, 20 seconds against 10, and is still the one
             // offered: the place in the list decides, not the age.
             AdvertDataManager::saveAdvertData(t.feedItem("first", 10));
             AdvertDataManager::saveAdvertData(t.feedItem("second", 20));
             EXPECT_EQ(AdvertDataManager::getValidAdvert()->title, "second");
             const auto stored = AdvertDataManager::getSavedAdvertArray();
             EXPECT_EQ(t.titlesOf(stored), (QStringList{"first", "second"}));
             EXPECT_TRUE(stored.front()->isAd) << "set again on every item read back";
         }},
        {"saving a feed advert fetches its picture",
         [](T &t) {
             AdvertDataManager::saveAdvertData(t.feedItem("pic", 0, "frames.gif"));
             EXPECT_TRUE(ui::test::runUntil([] { return fetched("frames.gif"); }, 15000));
         }},
        {"a young splash advert without its picture is not offered; its download starts",
         [](T &t) {
             AdvertDataManager::saveSplashData(t.splash("halves.png", 5));
             // Saving starts this download. It has to be finished before the caches are emptied,
             // or its picture could arrive in them afterwards.
             ASSERT_TRUE(ui::test::runUntil([] { return fetched("halves.png"); }, 15000)) << "fetched when saved";
             // A later launch whose cache lost the picture.
             ASSERT_TRUE(ui::test::runUntil([&t] { return !t.m_loader->cachedImage(
                 img::ImageLoader::cacheKey(QUrl(t.image("halves.png")))).isNull(); }, 15000));
             // Both caches have to go, since a picture left in either could still be found and the
             // advert would be offered.
             t.m_loader->clearMemoryCache();
             t.m_loader->clearDiskCache();
             // Without this the request made on saving would satisfy the second wait for the same
             // picture.
             t.server().reset();
             EXPECT_FALSE(AdvertDataManager::getValidSplash());
             EXPECT_TRUE(ui::test::runUntil([] { return fetched("halves.png"); }, 15000));
             EXPECT_EQ(AdvertDataManager::getSavedSplashArray().size(), 1) << "kept for a later launch";
         }},
        {"the first young splash advert with its picture is offered, old ones deleted",
         [](T &t) {
             // One second over the limit, and first in the list, so the walk has to delete it
             // before it reaches the valid one.
             AdvertDataManager::saveSplashData(t.splash("halves.png", 2701));
             AdvertDataManager::saveSplashData(t.splash("green.jpg", 30));
             // Marks the picture as cached without waiting for a download; a splash advert is
             // offered only once its picture is there.
             t.markCached(t.image("green.jpg"));
             const auto valid = AdvertDataManager::getValidSplash();
             ASSERT_TRUE(valid);
             EXPECT_EQ(valid->imageURL(), t.image("green.jpg"));
             EXPECT_EQ(AdvertDataManager::getSavedSplashArray().size(), 1);
         }},
        {"an own advert whose window ends now is valid, a second later it is deleted",
         [](T &t) {
             // The window includes its last second: with the end equal to the clock, the advert is
             // still valid.
             AdvertDataManager::sharedInstance().setAdvertArray({t.ownAdvert("a", kFeedPosition, 0, t.now)});
             EXPECT_EQ(AdvertDataManager::getValidSelfAdvertWithType(kFeedPosition)->int_id, "a");
             // The clock stays moved on for the cases that follow, which is why they build their
             // windows from t.now and not from fixed times.
             ++t.now;
             EXPECT_FALSE(AdvertDataManager::getValidSelfAdvertWithType(kFeedPosition));
             EXPECT_TRUE(AdvertDataManager::sharedInstance().advertArray().isEmpty());
         }},
        {"an own advert not started yet is skipped and kept; one of another position ahead is passed",
         [](T &t) {
             // The two adverts ahead are passed for different reasons: "later" has the right
             // position but starts one second from now, and "other" is running but belongs
             // elsewhere. Neither has expired, so all three stay in their order.
             AdvertDataManager::sharedInstance().setAdvertArray(
                 {t.ownAdvert("later", kFeedPosition, t.now + 1, t.now + 100),
                  t.ownAdvert("other", kOtherPosition, 0, t.now + 100),
                  t.ownAdvert("mine", kFeedPosition, 0, t.now + 100)});
             EXPECT_EQ(AdvertDataManager::getValidSelfAdvertWithType(kFeedPosition)->int_id, "mine");
             EXPECT_EQ(t.idsOf(AdvertDataManager::sharedInstance().advertArray()),
                       (QStringList{"later", "other", "mine"}));
         }},
        {"expired own adverts leave the list during the walk without disturbing it",
         [](T &t) {
             // Two expired entries stand side by side because that is where removal during a walk
             // goes wrong: taking out the first moves the second into its place, and a plain step
             // forward would jump over it.
             AdvertDataManager::sharedInstance().setAdvertArray({t.ownAdvert("gone1", kFeedPosition, 0, t.now - 1),
                                                                 t.ownAdvert("gone2", kFeedPosition, 0, t.now - 5),
                                                                 t.ownAdvert("mine", kFeedPosition, 0, t.now)});
             EXPECT_EQ(AdvertDataManager::getValidSelfAdvertWithType(kFeedPosition)->int_id, "mine");
             EXPECT_EQ(t.idsOf(AdvertDataManager::sharedInstance().advertArray()), QStringList{"mine"});
         }},
        {"an own splash advert of pictures sets is fetched ahead but never offered, and stays",
         [](T &t) {
             AdvertDataManager::saveSelfSplashAdvertData(
                 t.ownAdvert("multi", kSplashPosition, 0, t.now + 100, "multi_img", "halves.png"));
             EXPECT_TRUE(ui::test::runUntil([] { return fetched("halves.png"); }, 15000));
             // With the picture in the cache and the time and position right, only the kind of
             // material is left as the reason for refusing the advert.
             t.markCached(t.image("halves.png"));
             EXPECT_FALSE(AdvertDataManager::getValidSelfSplashAdvert());
             EXPECT_EQ(t.idsOf(AdvertDataManager::getSavedSelfSplashAdvertArray()), QStringList{"multi"});
         }},
        {"an own splash advert with its picture and the splash position is offered; expired ones go",
         [](T &t) {
             AdvertDataManager::saveSelfSplashAdvertData(t.ownAdvert("old", kSplashPosition, 0, t.now - 1));
             AdvertDataManager::saveSelfSplashAdvertData(t.ownAdvert("feed", kFeedPosition, 0, t.now + 9));
             // Only this one meets all conditions. "old" ended a second ago and is deleted; "feed"
             // is still running but has another position, so it is passed over and kept.
             AdvertDataManager::saveSelfSplashAdvertData(t.ownAdvert("splash", kSplashPosition, 0, t.now + 9));
             t.markCached(t.image("green.jpg"));
             EXPECT_EQ(AdvertDataManager::getValidSelfSplashAdvert()->int_id, "splash");
             EXPECT_EQ(t.idsOf(AdvertDataManager::getSavedSelfSplashAdvertArray()), (QStringList{"feed", "splash"}));
         }},
        {"saving an own feed advert fetches its first feed picture",
         [](T &t) {
             AdvertDataManager::saveSelfAdvertData(t.ownAdvert("f", kFeedPosition, 0, t.now, "feeds", "halves@2x.png"));
             EXPECT_TRUE(ui::test::runUntil([] { return fetched("halves@2x.png"); }, 15000));
             EXPECT_EQ(t.idsOf(AdvertDataManager::getSavedSelfAdvertArray()), QStringList{"f"});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Done before each case, not after, so a case that stopped halfway cannot affect the next.
        clearStore();
        c.run(*this);
    }
}

// Adverts a feed fetched for its slots together share their load second;
// using one of them removes that one alone.
TEST_F(AdvertDataManagerTest, DeletingAnAdvertRemovesThatAdvertAloneNotAllOfItsSecond)
{
    AdvertDataManager &store = AdvertDataManager::sharedInstance();
    // The first and the third share position, window and load second, so a deletion that went by
    // any of these would take both.
    store.setAdvertArray({ownAdvert("slot1", kFeedPosition, 0, now + 60), ownAdvert("slot2", kOtherPosition, 0, now + 60),
                          ownAdvert("slot1b", kFeedPosition, 0, now + 60)});
    AdvertDataManager::deleteSelfAdvert(store.advertArray().front());
    EXPECT_EQ(idsOf(store.advertArray()), (QStringList{"slot2", "slot1b"}));

    AdvertDataManager::saveAdvertData(feedItem("a", 0));
    AdvertDataManager::saveAdvertData(feedItem("b", 0));
    AdvertDataManager::saveAdvertData(feedItem("a", 0));
    // The valid advert is the last entry, the second "a", but the deletion takes the first entry
    // equal to it. From a, b, a this leaves b, a; removing every match would leave b alone.
    AdvertDataManager::deleteAdvert(AdvertDataManager::getValidAdvert());
    EXPECT_EQ(titlesOf(AdvertDataManager::getSavedAdvertArray()), (QStringList{"b", "a"}))
        << "the first entry equal to it, once";

    AdvertDataManager::saveSelfSplashAdvertData(ownAdvert("s1", kSplashPosition, 0, now + 9));
    AdvertDataManager::saveSelfSplashAdvertData(ownAdvert("s2", kSplashPosition, 0, now + 9));
    // The advert passed in was read back from the archive, so it has to be matched by its content
    // and not as the same object.
    AdvertDataManager::deleteSelfSplashAdvert(AdvertDataManager::getSavedSelfSplashAdvertArray().back());
    EXPECT_EQ(idsOf(AdvertDataManager::getSavedSelfSplashAdvertArray()), QStringList{"s1"});
}

TEST_F(AdvertDataManagerTest, TheFeedRowsOfAdvertsStartAt5And13And23ThenEvery12)
{
    // Up to row 23 the steps are 8 and 10, after that 12: 23 + 12 = 35 and 35 + 12 = 47. A row
    // outside the fixed ones, such as 0, also moves on by 12.
    const std::pair<int, int> next[] = {{5, 13}, {13, 23}, {23, 35}, {0, 12}, {35, 47}};
    for (const auto &[row, expected] : next)
        EXPECT_EQ(AdvertDataManager::getNextLoadADIndexBynowADIndex(row), expected) << row;
    // Positions count from 1. The first three give the fixed rows, and each one after that adds
    // 12, so position 5 is 23 + 2 * 12 = 47.
    const std::pair<int, int> byPosition[] = {{1, 5}, {2, 13}, {3, 23}, {4, 35}, {5, 47}};
    for (const auto &[position, expected] : byPosition)
        EXPECT_EQ(AdvertDataManager::getLoadADIndexByADPosition(position), expected) << position;
}

TEST_F(AdvertDataManagerTest, ADamagedOrForeignArchiveReadsAsEmpty)
{
    AdvertDataManager::saveSelfSplashAdvertData(ownAdvert("s", kSplashPosition, 0, now + 9));
    const QString path = AdvertDataManager::archivePath(AdvertDataManager::SelfSplashAdvertFile);
    QFile file(path);
    // Opened for reading and writing, which keeps the content; opening for writing alone would
    // empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // XOR with a value other than zero is certain to change the byte, whatever it was, and the
    // length stays the same.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
    // Reading has moved the position to the end, so without this the changed bytes would be
    // appended behind the intact ones.
    file.seek(0);
    file.write(bytes);
    // Closing writes out what is buffered; the store opens the file on its own and has to see the
    // change.
    file.close();
    EXPECT_TRUE(AdvertDataManager::getSavedSelfSplashAdvertArray().isEmpty()) << "a flipped byte";

    // This archive is intact but holds a map where the store expects a list, so the type of the
    // root is checked as well as the bytes.
    ASSERT_TRUE(fnd::KeyedArchive::writeFile(path, QVariantMap{{"not", "a list"}}));
    EXPECT_TRUE(AdvertDataManager::getSavedSelfSplashAdvertArray().isEmpty()) << "another root";
    // The unreadable content counts as an empty list, so a save replaces it and the store works
    // again, with the new advert alone.
    AdvertDataManager::saveSelfSplashAdvertData(ownAdvert("fresh", kSplashPosition, 0, now + 9));
    EXPECT_EQ(idsOf(AdvertDataManager::getSavedSelfSplashAdvertArray()), QStringList{"fresh"});
}

// Carries the sandbox root from the parent to the child, which skips itself when this is not set.
const char *const kStoreKillRootVariable = "KX_ADVERT_STORE_KILL_ROOT";
// Has to match the suite and test name of the child test at the end. The DISABLED_ prefix keeps
// gtest from running it in an ordinary run.
const QString kStoreKillChildTest = QStringLiteral("AdvertStoreKillChild.DISABLED_SavesUntilKilled");
constexpr int kStoreKillTrials = 12;
// The longest pause allowed before the kill, 60 ms.
constexpr int kStoreKillMaxPauseMicroseconds = 60000;

TEST_F(AdvertDataManagerTest, AProcessKilledWhileSavingLeavesTheFormerListOrTheNewOneWhole)
{
    for (int trial = 0; trial < kStoreKillTrials; ++trial) {
        SCOPED_TRACE(trial);
        // A new sandbox for each trial, so no list is left over from the one before. The child
        // writes below this root, and the parent reads the archive from the same place.
        testsupport::TempSandbox sandbox;
        const testsupport::KilledChild::Outcome child = testsupport::KilledChild::run(
            kStoreKillChildTest, {{kStoreKillRootVariable, sandbox.root()}}, kStoreKillMaxPauseMicroseconds,
            quint32(trial) * 104729u + 3u);
        // Both have to hold for the trial to mean anything: the child had its first advert saved,
        // and it was ended by the kill and not on its own.
        ASSERT_TRUE(child.ready) << child.output.toStdString();
        ASSERT_TRUE(child.killed) << child.output.toStdString();
        const QStringList ids = idsOf(AdvertDataManager::getSavedSelfSplashAdvertArray());
        ASSERT_FALSE(ids.isEmpty()) << "the list saved before the child was ready is never lost";
        // A child killed while saving advert 7 has to leave 0 to 6 or 0 to 7. A gap, a repeat or a
        // changed order would put a number at the wrong index.
        for (int i = 0; i < ids.size(); ++i)
            ASSERT_EQ(ids[i], QString::number(i)) << "every save appended one advert to the whole former list";
    }
}

} // namespace

// Runs only in the children started above: appends one own splash advert
// after the other until it is killed.
TEST(AdvertStoreKillChild, DISABLED_SavesUntilKilled)
{
    const QString root = qEnvironmentVariable(kStoreKillRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "helper for AdvertDataManagerTest";
    // Has to come before the first save, or the adverts would not land in the directory the parent
    // reads.
    fnd::Sandbox::setRoot(root);
    // The 400 characters of text make the archive grow with every advert, so the child spends more
    // of its time writing and the kill is more likely to hit a save.
    const auto advertNumbered = [](int number) {
        auto advert = SelfAdvert::createWithDictionary(QVariantMap{
            {"int_id", QString::number(number)},
            {"materials", QVariantList{QVariantMap{{"type", "html"}, {"html", QVariantList{QString(400, u'x')}}}}}});
        advert->type = QStringLiteral("krov_app_quanping_0_1_qidong");
        return advert;
    };
    // Saved before the child reports itself ready; the parent relies on this order when it demands
    // a list that is not empty.
    AdvertDataManager::saveSelfSplashAdvertData(advertNumbered(0));
    testsupport::KilledChild::announceReady();
    // Bounded, so a parent that never kills does not leave this running.
    for (int number = 1; number < 5000; ++number)
        AdvertDataManager::saveSelfSplashAdvertData(advertNumbered(number));
}
