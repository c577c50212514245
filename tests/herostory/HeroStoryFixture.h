#pragma once

#include "../video/VideoScreenFixture.h"

#include "herodb/HeroVideoCell.h"

#include "media/MoviePlayer.h"
#include "media/MovieView.h"
#include "ui/View.h"
#include "ui/testing/EventLoop.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <memory>
#include <vector>

namespace herostorytest {

// Movies can take a while on a loaded sanitizer build; nothing is timed.
constexpr int kHeroStoryMovieWaitMs = 30000;

// The story page's services as the video screens use them, plus a video
// cell of the page's size on the root screen.
class HeroStoryFixture : public videotest::VideoScreenFixture {
protected:
    void TearDown() override
    {
        server().post("/__admin/release", "path=video/hero.mp4", "application/x-www-form-urlencoded");
        videotest::VideoScreenFixture::TearDown();
    }

    // A cell 215 tall across the screen, laid out, with the clip (or the
    // named file) as its video.
    HeroVideoCell *makeCell(const QString &movie = QStringLiteral("hero.mp4"))
    {
        auto *cell = new HeroVideoCell(ui::TableViewCellStyle::Default, HeroVideoCell::ReuseIdentifier);
        cell->setFrame(ui::Rect(0, 0, 375, 215));
        root->view()->addSubview(cell);
        cell->layoutIfNeeded();
        cell->setVideoBackgroundImageWithUrl(server().baseUrl() + "/files/images/green.jpg", clip(movie));
        return cell;
    }

    // The movie views in the cell's video area, bottom first.
    static std::vector<media::MovieView *> movieViews(HeroVideoCell *cell)
    {
        std::vector<media::MovieView *> views;
        for (ui::View *v : cell->containerView()->subviews())
            if (auto *movie = dynamic_cast<media::MovieView *>(v))
                views.push_back(movie);
        return views;
    }

    static bool waitUntilPlaying(HeroVideoCell *cell)
    {
        return ui::test::runUntil([cell] { return cell->player() && cell->player()->isPlaying(); },
                                  kHeroStoryMovieWaitMs);
    }

    // Serves only the first bytes of the clip until released.
    static bool holdClip(qint64 bytes)
    {
        int status = 0;
        server().post("/__admin/hold", "path=video/hero.mp4&bytes=" + QByteArray::number(bytes),
                      "application/x-www-form-urlencoded", &status);
        return status == 200;
    }
    // The clip is two seconds long: held at three quarters, a movie plays
    // and then waits, still playing, for as long as a test needs it.
    static bool keepClipPlaying() { return holdClip(clipSize() * 3 / 4); }
    static qint64 clipSize()
    {
        return QFileInfo(QDir(QCoreApplication::applicationDirPath()).filePath("devserver-data/files/video/hero.mp4"))
            .size();
    }
    static bool releaseClip()
    {
        int status = 0;
        server().post("/__admin/release", "path=video/hero.mp4", "application/x-www-form-urlencoded", &status);
        return status == 200;
    }
};

} // namespace herostorytest
