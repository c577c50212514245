/*
 * Checks which settings of the report switch and level let FFmpeg's messages through to the
 * program's log. Each row attaches a console output with a capturing formatter, prepares a player
 * on a broken clip until it finishes, then flushes the log and searches the captured text. The
 * switch and level are static, so their earlier values are saved first and restored at the end.
 */
#include "MovieTestSupport.h"

#include "foundation/Log.h"
#include "media/MediaLog.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Keeps the text of every message the console output would write.
class MediaLogCapture : public fnd::log::Formatter {
public:
    QString format(const fnd::log::Message &message) override
    {
        texts << message.text;
        return message.text;
    }
    QStringList texts;
};

// A movie whose index is cut off makes the demuxer warn, but it is no fatal error.
TEST(MediaLogTest, FFmpegMessagesReachTheLogWhenReportedAndAtTheLevel)
{
    testsupport::TempSandbox sandbox;
    QFile clip(mediatest::clipFile("video/hero.mp4"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    const QString cut = sandbox.writeFile("cut-index.mp4", clip.read(200));
    const struct {
        const char *desc;
        bool report;
        int level;
        bool logged;
    } cases[] = {
        {"reported from warnings", true, media::MediaLog::Warn, true},
        {"reported from information", true, media::MediaLog::Info, true},
        {"reported from fatal errors only", true, media::MediaLog::Fatal, false},
        {"not reported", false, media::MediaLog::Info, false},
        {"silent level", true, media::MediaLog::Silent, false},
    };
    const bool report = media::MediaLog::report();
    const int level = media::MediaLog::level();
    for (const auto &c : cases) {
        auto capture = std::make_shared<MediaLogCapture>();
        // The output itself takes everything from Verbose up, so only the player's own switch and
        // level decide what is captured.
        const fnd::log::OutputId output = fnd::log::addConsoleOutput(fnd::log::Level::Verbose);
        fnd::log::setFormatter(output, capture);
        media::MoviePlayer::setLogReport(c.report);
        media::MoviePlayer::setLogLevel(c.level);

        media::MoviePlayer player(QUrl::fromLocalFile(cut));
        mediatest::MovieNotes notes(&player);
        player.prepareToPlay();
        // A timeout is noted without leaving the test, so the output is still removed and the
        // settings are still restored.
        EXPECT_TRUE(ui::test::runUntil([&] { return notes.finish().has_value(); }, mediatest::kMovieWaitMs))
            << c.desc;
        // Flushed while the output is still attached, so messages under way reach the capture
        // before it is read.
        fnd::log::flush();
        fnd::log::removeOutput(output);
        // Other parts of the program may log too, so only texts with the "media: " mark count.
        EXPECT_EQ(!capture->texts.filter("media: ").isEmpty(), c.logged)
            << c.desc << ": " << capture->texts.join(" | ").toStdString();
    }
    media::MoviePlayer::setLogReport(report);
    media::MoviePlayer::setLogLevel(level);
}

} // namespace
