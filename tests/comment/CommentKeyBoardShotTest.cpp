// The open comment keyboard on a phone screen in the day and in the night
// theme, once on its face panel and once on its picture strip with two
// picked photos, rendered to PNG under the test's sandbox (copied to
// $WIDGET_SHOTS when set); the pixels are checked where the bar, the input
// background, the faces, the photos and the strip's bars fall.

#include "../widgets/ThemeShotFixture.h"

#include "comment/CommentKeyBoard.h"
#include "comment/KXPickedPhoto.h"
#include "comment/KeyBoardImgPickView.h"
#include "comment/PhotoTableViewController.h"

#include "foundation/NotificationCenter.h"
#include "photos/Asset.h"
#include "photos/AssetList.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QVariant>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

constexpr double kCommentKeyBoardShotScale = 2;
// The open keyboard shows its whole height above the screen's bottom.
constexpr double kCommentKeyBoardShotTop = 667 - 266;
const QColor kCommentKeyBoardShotFace("#f7c948");
const QColor kCommentKeyBoardShotPhotos[] = {QColor(220, 30, 30), QColor(30, 200, 40)};

// A cheap per-pixel test for counting (drawnAs builds a message per miss).
bool commentKeyBoardShotNear(const QColor &seen, const QColor &wanted, int tolerance)
{
    return std::abs(seen.red() - wanted.red()) <= tolerance && std::abs(seen.green() - wanted.green()) <= tolerance
        && std::abs(seen.blue() - wanted.blue()) <= tolerance;
}

class CommentKeyBoardShotTest : public ThemeShotFixture {
protected:
    void SetUp() override
    {
        ThemeShotFixture::SetUp();
        host.show();
    }
    // As the screen shows a colour, under the night cover when it is on.
    QColor onScreen(const QColor &c) const { return night() ? widgetshots::mix(c, Qt::black, 0.5) : c; }

    // Built after the theme switch, on the window, opened and ready to draw.
    CommentKeyBoard *openKeyBoard()
    {
        CommentKeyBoard *keyBoard = CommentKeyBoard::keyBoard();
        keyBoard->setType(0);
        keyBoard->setPlaceHolder(QStringLiteral("说点什么吧..."));
        window->addSubview(keyBoard);
        keyBoard->show();
        return keyBoard;
    }
    QImage shot(const QString &name)
    {
        window->layoutIfNeeded();
        return keep(ui::test::renderHost(&host, kCommentKeyBoardShotScale), name);
    }
    static QColor at(const QImage &image, double x, double y)
    {
        return image.pixelColor(int(x * kCommentKeyBoardShotScale), int(y * kCommentKeyBoardShotScale));
    }
    photos::SharedAssetList pickedPhotos()
    {
        photos::SharedAssetList list = photos::makeAssetList();
        for (int i = 0; i < 2; ++i) {
            const QString name = QStringLiteral("SHOT_%1.JPG").arg(i + 1);
            const QString album = sandbox.root() + "/album/" + name;
            const QString copy = KXPickedPhoto::folderPath() + "/" + name;
            for (const auto &[path, color] : {std::pair{album, QColor(Qt::gray)}, std::pair{copy, kCommentKeyBoardShotPhotos[i]}}) {
                QDir().mkpath(QFileInfo(path).path());
                QImage image(48, 72, QImage::Format_RGB32);
                image.fill(color);
                EXPECT_TRUE(image.save(path, "JPG")) << path.toStdString();
            }
            list->append(std::make_shared<photos::Asset>(album));
        }
        return list;
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Themes, CommentKeyBoardShotTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);

TEST_P(CommentKeyBoardShotTest, TheFacePanelUnderTheBar)
{
    CommentKeyBoard *keyBoard = openKeyBoard();
    keyBoard->faceBTN()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_EQ(keyBoard->frame().y(), kCommentKeyBoardShotTop);

    const QImage image = shot("comment-keyboard-faces");
    EXPECT_TRUE(widgetshots::drawnAs(at(image, 368, kCommentKeyBoardShotTop + 43), onScreen(color("B13"))))
        << "the bar right of the input";
    const QColor inputFill = night() ? QColor("#2a2b30") : QColor("#ffffff");
    EXPECT_TRUE(widgetshots::drawnAs(at(image, 340, kCommentKeyBoardShotTop + 24), onScreen(inputFill)))
        << "the input background behind the clear text view";
    const int faces = widgetshots::countPixels(
        image, ui::Rect(0, kCommentKeyBoardShotTop + 45, 375, 177), kCommentKeyBoardShotScale,
        [face = onScreen(kCommentKeyBoardShotFace)](const QColor &c) { return commentKeyBoardShotNear(c, face, 30); });
    EXPECT_GT(faces, 2000) << "the faces of the panel";
    const int facesInBar = widgetshots::countPixels(
        image, ui::Rect(110, kCommentKeyBoardShotTop, 265, 45), kCommentKeyBoardShotScale,
        [face = onScreen(kCommentKeyBoardShotFace)](const QColor &c) { return commentKeyBoardShotNear(c, face, 30); });
    EXPECT_EQ(facesInBar, 0) << "no face above the panel";
}

TEST_P(CommentKeyBoardShotTest, TheStripWithTwoPickedPhotos)
{
    CommentKeyBoard *keyBoard = openKeyBoard();
    fnd::NotificationCenter::defaultCenter().post(PhotoTableViewController::PhotoNotification,
                                                  QVariant::fromValue(pickedPhotos()));
    keyBoard->showBTN()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_EQ(keyBoard->frame().y(), kCommentKeyBoardShotTop);

    const QImage image = shot("comment-keyboard-pictures");
    const double strip = kCommentKeyBoardShotTop + 45;
    for (int i = 0; i < 2; ++i) {
        const double x = KeyBoardImgPickView::TileLeft + i * KeyBoardImgPickView::TileStep + 40;
        EXPECT_TRUE(widgetshots::drawnAs(at(image, x, strip + 33 + 60), onScreen(kCommentKeyBoardShotPhotos[i]), 24))
            << "photo " << i;
    }
    EXPECT_TRUE(widgetshots::drawnAs(at(image, 370, strip + 10), onScreen(color("B19")))) << "the row";
    EXPECT_TRUE(widgetshots::drawnAs(at(image, 6, strip + 177 + 22), onScreen(color("B13")))) << "the hint bar";
    EXPECT_TRUE(widgetshots::drawnAs(at(image, 375 - 76, strip + 177 + 3), onScreen(color("BT1_normal"))))
        << "the send button";
    EXPECT_TRUE(widgetshots::drawnAs(at(image, 368, kCommentKeyBoardShotTop + 43), onScreen(color("B13"))))
        << "the bar";
}
