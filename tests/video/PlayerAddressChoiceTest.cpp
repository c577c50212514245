// What the player plays for a record: the search order, each resolution's
// address (its own or a concat playlist of its segments, written only when
// every segment is sound), the URL rule, the stored default and the options.
#include "video/PlayerAddressChoice.h"

#include "core/KXAppEngine.h"
#include "core/KXSandbox.h"

#include "foundation/PropertyList.h"
#include "support/TempSandbox.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using R = KXVideoResolution::Resolution;
namespace PAC = PlayerAddressChoice;

// Turns small JSON records into the address the player would open, and checks the rules on the
// way: which resolutions are tried in turn, when segments are written out as a playlist, and how
// an address becomes a URL. The stored default and the player options are read back through the
// same functions that the player's settings use. Playlists, the default and the configuration live
// on disk, so the tests that touch them first make a temporary sandbox.
std::shared_ptr<KXVideoDatas> addressRecord(const char *json)
{
    return KXVideoDatas::createWithDictionary(QJsonDocument::fromJson(json).toVariant());
}

// A file that cannot be opened gives an empty string, which then fails the comparison with the
// expected script.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(PlayerAddressChoiceTest, SearchOrderPerResolution)
{
    // With fallback on, the wanted resolution comes first. SHD steps down, HD tries SD before SHD,
    // and SD climbs.
    EXPECT_EQ(PAC::searchOrder(R::SHD, true), (QList<R>{R::SHD, R::HD, R::SD}));
    EXPECT_EQ(PAC::searchOrder(R::HD, true), (QList<R>{R::HD, R::SD, R::SHD}));
    EXPECT_EQ(PAC::searchOrder(R::SD, true), (QList<R>{R::SD, R::HD, R::SHD}));
    // Without fallback the list holds just the resolution asked for.
    for (R r : {R::SD, R::HD, R::SHD})
        EXPECT_EQ(PAC::searchOrder(r, false), QList<R>{r});
}

TEST(PlayerAddressChoiceTest, SegmentsBecomeAPlaylistOnlyWhenEverySegmentIsSound)
{
    // Has to exist before the first playlistPath call, so that files are written inside it.
    testsupport::TempSandbox sandbox;
    const struct {
        const char *desc;
        const char *json;
        R resolution;
        QString address; // "playlist": the written playlist's path
        QString script;
    } cases[] = {
        {"the single address wins", R"({"video_urls":{"hd":"http://a/hd.mp4","multi_mp4_hd":[{"url":"http://a/1","seconds":"3"}]}})",
         R::HD, "http://a/hd.mp4", {}},
        {"five lines for two segments", R"({"video_urls":{"multi_mp4_hd":[{"url":"http://a/1.mp4","seconds":"300"},{"url":"https://a/2.mp4","seconds":120.5}]}})",
         R::HD, "playlist", "ffconcat version 1.0\nfile 'http://a/1.mp4'\nduration 300\nfile 'https://a/2.mp4'\nduration 120.5"},
        {"a quote would end the address", R"({"video_urls":{"multi_mp4_sd":[{"url":"http://a/1'\nfile '/etc/passwd","seconds":"3"}]}})",
         R::SD, "", {}},
        {"a line break would add a directive", R"({"video_urls":{"multi_mp4_sd":[{"url":"http://a/1","seconds":"3\nfile '/etc/passwd'"}]}})",
         R::SD, "", {}},
        {"a local file is not a server segment", R"({"video_urls":{"multi_mp4_shd":[{"url":"file:///etc/passwd","seconds":"3"}]}})",
         R::SHD, "", {}},
        {"texts instead of segments", R"({"video_urls":{"multi_mp4_sd":["http://a/1"]}})", R::SD, "", {}},
        {"nothing at all", R"({"id":"1"})", R::SD, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Several rows share a resolution and so a path; a playlist left by an earlier row would
        // break the check that none was written.
        QFile::remove(PAC::playlistPath(c.resolution));
        const QString address = PAC::addressFor(*addressRecord(c.json), c.resolution);
        if (c.address == "playlist") {
            EXPECT_EQ(address, PAC::playlistPath(c.resolution));
            EXPECT_TRUE(address.endsWith("/video/videoFile_" + KXVideoResolution::key(c.resolution)));
            // The text must match exactly: a header and two lines per segment, 1 + 2 * 2 = 5, with
            // no line break at the end. Seconds may be text or a number, as 120.5 shows.
            EXPECT_EQ(fileText(address), c.script);
        } else {
            EXPECT_EQ(address, c.address);
            // A refused list must not leave a partly written file, and a single address needs no
            // file.
            EXPECT_FALSE(QFile::exists(PAC::playlistPath(c.resolution)));
        }
    }
}

TEST(PlayerAddressChoiceTest, UrlsDefaultResolutionAndTimeout)
{
    EXPECT_EQ(PAC::urlForAddress(""), QUrl());
    EXPECT_EQ(PAC::urlForAddress("http://a/b.mp4"), QUrl("http://a/b.mp4"));
    EXPECT_EQ(PAC::urlForAddress("file:///v/a.mp4"), QUrl("file:///v/a.mp4"));
    // A bare path starting with a slash becomes a file URL.
    EXPECT_EQ(PAC::urlForAddress("/v/videoFile_hd"), QUrl("file:///v/videoFile_hd"));
    EXPECT_EQ(PAC::urlForAddress("https://a/b.mp4"), QUrl("https://a/b.mp4")) << "not a local path";

    testsupport::TempSandbox sandbox;
    // The new sandbox holds no stored choice, so this is the fallback.
    EXPECT_EQ(PAC::defautlResolutionType(), R::SD) << "never set";
    PAC::setDefautlResolutionType(2);
    EXPECT_EQ(PAC::defautlResolutionType(), R::SHD);

    // Seconds become millionths of a second: 15 gives 15000000. A missing, zero or unreadable
    // value falls back to 8000000.
    const struct {
        const char *desc;
        QVariantMap ucm;
        qint64 timeout;
    } timeouts[] = {
        {"15 seconds", {{"f_player_timeout", "15"}}, 15000000},
        {"missing", {}, 8000000},
        {"zero", {{"f_player_timeout", "0"}}, 8000000},
        {"not a number", {{"f_player_timeout", "soon"}}, 8000000},
    };
    for (const auto &c : timeouts) {
        SCOPED_TRACE(c.desc);
        ASSERT_TRUE(fnd::PropertyList::writeFile(KXSandbox::cachePath() + "/ucm.plist", c.ucm,
                                                 fnd::PropertyList::Format::Xml));
        // Loads the file just written; without it the options would still follow the row before.
        KXAppEngine::loadUCMConfigDic();
        const media::MoviePlayerOptions options = PAC::optionsByPelagrid();
        EXPECT_EQ(options.formatOptions().value("timeout"), c.timeout);
        // Holds for every row, whatever the timeout.
        EXPECT_EQ(options.playerOptions().value("videotoolbox"), 1);
    }
}
