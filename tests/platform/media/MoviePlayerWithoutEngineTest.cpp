// A player whose media engine module is missing plays nothing and says why
// in its finish notification, without crashing the application. The module
// is looked for beside the executable only, so the case runs in a copy of
// this test binary in a folder without it; the copy runs just the child case.
#include "MovieTestSupport.h"

#include "media/MediaError.h"
#include "media/MediaModule.h"
#include "support/TempSandbox.h"
#include "support/TestInCopy.h"
#include "ui/testing/EventLoop.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const char kWithoutMediaChildVariable[] = "KX_MEDIA_TEST_WITHOUT_ENGINE";
const char kWithoutMediaClipVariable[] = "KX_MEDIA_TEST_CLIP";

TEST(MoviePlayerWithoutEngineTest, APlayerWithoutTheEnginesModuleFinishesWithTheReason)
{
    testsupport::TempSandbox sandbox;
    ASSERT_FALSE(QFile::exists(sandbox.root() + "/" + QFileInfo(media::MediaModule::filePath()).fileName()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kWithoutMediaClipVariable, mediatest::clipFile("video/hero.mp4"));
    testsupport::runTestInCopy(sandbox.root(), kWithoutMediaChildVariable,
                               "MoviePlayerWithoutEngineTest.InAFolderWithoutTheModule", env);
}

TEST(MoviePlayerWithoutEngineTest, InAFolderWithoutTheModule)
{
    if (qEnvironmentVariableIsEmpty(kWithoutMediaChildVariable))
        GTEST_SKIP() << "runs only in the copy the case above starts";
    const QString clip = qEnvironmentVariable(kWithoutMediaClipVariable);
    ASSERT_TRUE(QFile::exists(clip)) << clip.toStdString();

    for (const bool playAtOnce : {false, true}) {
        media::MoviePlayer player(QUrl::fromLocalFile(clip));
        mediatest::MovieNotes notes(&player);
        playAtOnce ? player.play() : player.prepareToPlay();
        EXPECT_FALSE(notes.finish().has_value()) << "reported later, not inside the call";
        ASSERT_TRUE(ui::test::runUntil([&] { return notes.finish().has_value(); }, mediatest::kMovieWaitMs));
        const auto error = notes.finish()->userInfo.value(media::FinishErrorKey).value<fnd::Error>();
        EXPECT_EQ(error.domain(), media::ErrorDomain);
        EXPECT_EQ(error.code(), media::ErrorEngineUnavailable);
        EXPECT_TRUE(error.localizedDescription().contains(media::MediaModule::filePath()))
            << error.localizedDescription().toStdString();
        EXPECT_FALSE(player.isPlaying());
        EXPECT_FALSE(player.isPreparedToPlay());
        EXPECT_EQ(notes.count(media::PlaybackDidFinishNotification), 1);
    }
    EXPECT_FALSE(media::MediaModule::isLoaded());
}

} // namespace
