// The 3D skin viewer over the development server's textured cube: the
// download into the cache, the picture stored upside down and the model
// unpacked in either order, a cached model opening without a download, the
// failures that leave the download tip, addresses that name no plain file,
// the gestures, and the model drawn by pixel.
#include "../core/ThemeFixture.h"

#include "guide/GuideScreens.h"
#include "guide/ThreeDimensionSkinController.h"

#include "ServedSkin.h"

#include "../app/NetworkIdle.h"
#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/KXNamedScreen.h"
#include "core/KXThemeWindow.h"
#include "foundation/ArchiveExtractor.h"
#include "model3d/ModelView.h"
#include "model3d/ObjModel.h"
#include "support/DevServer.h"
#include "support/ResidentLibraries.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

// The largest difference allowed in one colour channel; JPEG is lossy, so exact colours cannot be
// expected.
constexpr int ColorTolerance = 48;
// Radians for one point of a drag: a quarter turn times 0.025, about 0.0393, so 40 points make a
// quarter turn.
constexpr double TurnPerPoint = M_PI / 2 * 0.025;
constexpr int LoadTimeoutMs = 20000;

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= ColorTolerance && qAbs(a.green() - b.green()) <= ColorTolerance
           && qAbs(a.blue() - b.blue()) <= ColorTolerance;
}

QString address(const QString &name)
{
    return testsupport::DevServer::shared().baseUrl() + "/files/skin3d/" + name;
}

QString cache(const QString &name)
{
    return KXCommons::getLibraryOtherFilePathByFileName(name);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The viewer's starting matrix. QMatrix4x4 multiplies each step from the right, so a point is
// scaled first and moved after: (100, 0, 0) becomes (1, 0, -2).
QMatrix4x4 freshTransform()
{
    QMatrix4x4 m;
    m.translate(0, 0, -2);
    m.scale(0.01f);
    return m;
}

// Compares entry by entry with a tolerance, because a matrix built through angles and a scale may
// differ in the last float digits.
bool sameMatrix(const QMatrix4x4 &a, const QMatrix4x4 &b)
{
    for (int i = 0; i < 16; ++i)
        if (qAbs(a.constData()[i] - b.constData()[i]) > 1e-5f)
            return false;
    return true;
}

// The viewer with its download step left to the test, which puts the files in
// the cache itself and reports them in the order it chooses.
class ManualSkinController : public ThreeDimensionSkinController {
public:
    using ThreeDimensionSkinController::ThreeDimensionSkinController;
    // Joins both addresses into one entry, so a test can compare the whole request and see that it
    // was made once.
    void customGet3DSkinWithTextPath(const QString &textPath, const QString &objPath) override
    {
        asked << textPath + " " + objPath;
    }
    QStringList asked;
};

class ThreeDimensionSkinControllerTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        // KXNamedScreen::make in open finds the viewer by its name, which needs the guide screens
        // registered.
        ASSERT_TRUE(GuideScreens::registerAll());
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        navigation = new ui::NavigationController(new ui::ViewController());
        window->setRootViewController(navigation);
        testsupport::DevServer::shared().reset();
        ui::Toast::dismiss();
        const QImage picture(servedSkinFile("skin101.jpg"));
        ASSERT_FALSE(picture.isNull());
        // Colours of the upper and lower half of the served picture at its middle column. They
        // must differ by more than the tolerance, or a picture stored upside down would look like
        // an upright one.
        upper = picture.pixelColor(picture.width() / 2, picture.height() / 4);
        lower = picture.pixelColor(picture.width() / 2, picture.height() * 3 / 4);
        ASSERT_FALSE(near(upper, lower));
    }
    void TearDown() override
    {
        ui::Toast::dismiss();
        window->setRootViewController(nullptr);
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    // Makes the viewer by its screen name and hands it to the navigation controller with release,
    // so the caller gets a pointer it does not own. The forced layout lets a test read frames and
    // tips at once.
    ThreeDimensionSkinController *open(const QString &texture, const QString &model)
    {
        auto made = KXNamedScreen::make("ThreeDimensionSkinController", {{"textPath", texture}, {"objPath", model}});
        auto *viewer = qobject_cast<ThreeDimensionSkinController *>(made.get());
        EXPECT_NE(viewer, nullptr);
        navigation->pushViewController(made.release(), false);
        window->layoutIfNeeded();
        return viewer;
    }
    // Built directly, since the named screen would give the viewer with the real download.
    ManualSkinController *openManual(const QString &texture, const QString &model)
    {
        auto *viewer = new ManualSkinController(texture, model);
        navigation->pushViewController(viewer, false);
        window->layoutIfNeeded();
        return viewer;
    }
    static bool shown(ThreeDimensionSkinController *viewer)
    {
        return viewer->glView() && viewer->lblTips()->isHidden();
    }
    static bool waitForModel(ThreeDimensionSkinController *viewer)
    {
        return ui::test::runUntil([&] { return shown(viewer); }, LoadTimeoutMs);
    }
    static void expectDownloadTip(ThreeDimensionSkinController *viewer, const char *desc)
    {
        EXPECT_EQ(viewer->glView(), nullptr) << desc;
        EXPECT_FALSE(viewer->lblTips()->isHidden()) << desc;
        EXPECT_EQ(viewer->lblTips()->text(), ThreeDimensionSkinController::DownloadTip) << desc;
    }
    // Draws a frame of the model view and gives its middle pixel. Without an OpenGL context it
    // fails the test and returns an invalid colour, so that no pixel is read from a null image.
    static QColor centre(ThreeDimensionSkinController *viewer)
    {
        viewer->view()->layoutIfNeeded();
        const QImage frame = viewer->glView()->grabFrame();
        testsupport::keepLoadedLibrariesResident();
        EXPECT_FALSE(frame.isNull()) << "no OpenGL context";
        return frame.isNull() ? QColor() : frame.pixelColor(frame.width() / 2, frame.height() / 2);
    }
    // The served skin101.obj is an archive in spite of its name, so it must be unpacked to give a
    // model that opens from the cache.
    static void unpackCubeInto(const QString &path)
    {
        fnd::Error error;
        ASSERT_TRUE(fnd::ArchiveExtractor::extractEntrySync(servedSkinFile("skin101.obj"), "skin101.obj", path, &error))
            << error.localizedDescription().toStdString();
    }
    // QFile::copy refuses to replace an existing file, so the old one goes first.
    static void copyServed(const QString &name, const QString &to)
    {
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(servedSkinFile(name), to)) << to.toStdString();
    }
    QColor topQuarterOf(const QString &path) const
    {
        const QImage image(path);
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 4);
    }

    KXThemeWindow *window = nullptr;
    ui::NavigationController *navigation = nullptr;
    QColor upper, lower;
};

} // namespace

TEST_F(ThreeDimensionSkinControllerTest, DownloadsUnpacksAndDrawsThePictureTheRightWayUp)
{
    ThreeDimensionSkinController *viewer = open(address("skin101.jpg"), address("skin101.obj"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->title(), "3D皮肤模型");
    EXPECT_EQ(viewer->view()->backgroundColor(), QColor(Qt::black));
    const ui::Rect tip = viewer->lblTips()->frame();
    // The height is set to 0 on both sides because it depends on the text; the check below covers
    // it. x is (375 - 300) / 2 = 37.5 and y is 667 / 2 - 20 = 313.5.
    EXPECT_EQ(ui::Rect(tip.x(), tip.y(), tip.width(), 0), ui::Rect((375 - 300) / 2.0, 667 / 2.0 - 20, 300, 0));
    EXPECT_LE(viewer->lblTips()->sizeThatFits(ui::Size(300, 10000)).height, tip.height())
        << "both paragraphs of the tip show";
    EXPECT_EQ(viewer->vContentView()->frame(), ui::Rect(0, 0, 375, 667 - 44)) << "the screen's view less the bar";
    expectDownloadTip(viewer, "while downloading");

    ASSERT_TRUE(waitForModel(viewer)) << viewer->lblTips()->text().toStdString();
    EXPECT_TRUE(viewer->jpgReady() && viewer->objReady());
    EXPECT_EQ(viewer->glView()->frame(), ui::Rect(0, 0, 375, 623));
    EXPECT_TRUE(sameMatrix(viewer->glView()->modelTransform(), freshTransform()));
    viewer->apply();
    EXPECT_TRUE(sameMatrix(viewer->glView()->modelTransform(), freshTransform()))
        << "the fresh gesture state gives the shown transform";

    const auto model = ui::ObjModel::fromFile(cache("skin101.obj"));
    ASSERT_TRUE(model) << "the archive's entry unpacked under its own name";
    // Six faces of two triangles each.
    EXPECT_EQ(model->triangleCount(), 12);
    EXPECT_EQ(bytesOf(cache("tmpObj.7z")), bytesOf(servedSkinFile("skin101.obj"))) << "the archive stays";
    // The middle column at a quarter of the height now has the colour that the served picture has
    // at three quarters.
    EXPECT_TRUE(near(topQuarterOf(cache("skin101.jpg")), lower)) << "the cached picture is upside down";
    EXPECT_EQ(QImage(cache("skin101.jpg")).size(), QImage(servedSkinFile("skin101.jpg")).size());
    EXPECT_TRUE(QDir(KXCommons::getLibraryOtherFilePath()).entryList({"*.download"}, QDir::Files).isEmpty());
    EXPECT_EQ(testsupport::DevServer::shared().requests().size(), 2);

    // The centre of the front face shows the upper colour of the served picture, though the cached
    // file holds that half at the bottom.
    const QColor front = centre(viewer);
    EXPECT_TRUE(near(front, upper)) << front.name().toStdString();

    // A drag to the right turns about the vertical axis, one downwards about
    // the horizontal one, by the same amount a point.
    ui::View *content = viewer->vContentView();
    ui::test::press(content, {100, 300});
    // This first move of 15 points gets the drag going, and the angles are read only afterwards,
    // so what the recogniser uses up to begin does not enter the sums.
    ui::test::moveTo(content, {115, 300});
    const double x0 = viewer->angleX(), y0 = viewer->angleY();
    ui::test::moveTo(content, {125, 300});
    ui::test::moveTo(content, {145, 300});
    // From 115 to 145 is 30 points, about 1.178 radians or 67.5 degrees.
    EXPECT_NEAR(viewer->angleX() - x0, 30 * TurnPerPoint, 1e-9);
    EXPECT_NEAR(viewer->angleY(), y0, 1e-9);
    // Screen y grows downwards, and moving 8 points down lowers angleY by about 0.314.
    ui::test::moveTo(content, {145, 308});
    EXPECT_NEAR(viewer->angleY() - y0, -8 * TurnPerPoint, 1e-9);
    ui::test::release(content, {145, 308});
    const QColor turned = centre(viewer);
    EXPECT_TRUE(near(turned, lower)) << "a side face after the turn: " << turned.name().toStdString();
}

TEST_F(ThreeDimensionSkinControllerTest, ACachedModelOpensWithoutADownloadEvenWithoutItsPicture)
{
    // The unpacked model alone decides that nothing is downloaded; the picture is removed to show
    // that it is not needed for that.
    unpackCubeInto(cache("skin101.obj"));
    QFile::remove(cache("skin101.jpg"));
    ThreeDimensionSkinController *viewer = open(address("skin101.jpg"), address("skin101.obj"));
    EXPECT_FALSE(viewer->lblTips()->isHidden());
    EXPECT_EQ(viewer->lblTips()->text(), ThreeDimensionSkinController::LoadingTip);
    // The tip and the missing view are checked before the event loop runs again, as the model is
    // shown on a later turn.
    EXPECT_EQ(viewer->glView(), nullptr) << "the model shows a moment later";
    ASSERT_TRUE(waitForModel(viewer));
    EXPECT_TRUE(testsupport::DevServer::shared().requests().isEmpty()) << "nothing downloaded";
    EXPECT_FALSE(viewer->glView()->hasTexture());
    EXPECT_TRUE(viewer->glView()->hasModel());
    const QColor plain = centre(viewer);
    EXPECT_TRUE(near(plain, ui::ModelView::UntexturedColor)) << plain.name().toStdString();
}

TEST_F(ThreeDimensionSkinControllerTest, TheModelShowsOnceBothFilesAreReadyInEitherOrder)
{
    for (const bool textureFirst : {true, false}) {
        const char *desc = textureFirst ? "texture first" : "model first";
        // With no model in the cache the viewer takes the download way, which here only records
        // the addresses.
        QFile::remove(cache("skin101.obj"));
        ManualSkinController *viewer = openManual(address("skin101.jpg"), address("skin101.obj"));
        ASSERT_EQ(viewer->asked, QStringList{address("skin101.jpg") + " " + address("skin101.obj")}) << desc;
        expectDownloadTip(viewer, desc);
        // Copied anew in each round, because preparing the picture turns the cached file over; a
        // second turn would put it upright again. Both files are in place before the first report,
        // so it is the reports and not the files that bring up the model.
        copyServed("skin101.jpg", cache("skin101.jpg"));
        copyServed("skin101.obj", cache("skin101.obj"));
        if (textureFirst)
            viewer->get3DSkinTextPath();
        else
            viewer->get3DSkinObjPath();
        expectDownloadTip(viewer, desc);
        if (textureFirst)
            viewer->get3DSkinObjPath();
        else
            viewer->get3DSkinTextPath();
        // No event loop runs in between: the second report shows the model at once.
        EXPECT_TRUE(shown(viewer)) << desc;
        EXPECT_TRUE(viewer->glView()->hasTexture()) << desc;
        const QColor front = centre(viewer);
        EXPECT_TRUE(near(front, upper)) << desc << ": " << front.name().toStdString();
        navigation->popViewControllerAnimated(false);
        ui::View::deleteUnclaimedViews();
    }
}

TEST_F(ThreeDimensionSkinControllerTest, FailedDownloadsAndArchivesKeepTheDownloadTip)
{
    struct Case {
        const char *desc;
        const char *texture;
        const char *model;
        bool texture_ready;
        bool toast; // a failed download says so
    };
    // In the first two rows the downloads succeed and only the unpacking fails, so no toast
    // appears; in the other two a file is missing on the server and a toast must appear.
    const Case cases[] = {
        {"a damaged archive", "skin101.jpg", "damaged.obj", true, false},
        {"an archive without the model's entry", "skin101.jpg", "misnamed.obj", true, false},
        {"no model on the server", "skin101.jpg", "none.obj", true, true},
        {"no picture on the server", "none.jpg", "skin101.obj", false, true},
    };
    for (const Case &c : cases) {
        testsupport::DevServer::shared().reset();
        // A model left from an earlier case or test would open from the cache and no download
        // would start.
        QFile::remove(cache(c.model));
        QFile::remove(cache(c.texture));
        ui::Toast::dismiss();
        ThreeDimensionSkinController *viewer = open(address(c.texture), address(c.model));
        // Remembers a toast seen at any moment of the wait, since it may vanish again before the
        // network is idle.
        bool toasted = false;
        ASSERT_TRUE(ui::test::runUntil(
            [&] {
                toasted = toasted || ui::Toast::isVisible();
                return testsupport::DevServer::shared().requests().size() == 2 && testsupport::networkIdle()
                       && (toasted || !c.toast);
            },
            LoadTimeoutMs))
            << c.desc;
        EXPECT_EQ(toasted, c.toast) << c.desc;
        // Preparing the picture may go on after the network is idle. Where it must stay unready,
        // the condition holds at once.
        ui::test::runUntil([&] { return viewer->jpgReady() == c.texture_ready; }, LoadTimeoutMs);
        EXPECT_EQ(viewer->jpgReady(), c.texture_ready) << c.desc;
        // In each case just one of the two files fails, so one flag is the opposite of the other.
        EXPECT_EQ(viewer->objReady(), !c.texture_ready) << c.desc;
        expectDownloadTip(viewer, c.desc);
        const QStringList left = QDir(KXCommons::getLibraryOtherFilePath()).entryList({"*.download"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << c.desc << ": " << left.join(", ").toStdString();
        if (c.texture_ready)
            EXPECT_FALSE(QFileInfo::exists(cache(c.model))) << c.desc << ": nothing unpacked";
        else
            EXPECT_FALSE(QFileInfo::exists(cache(c.texture))) << c.desc;
        navigation->popViewControllerAnimated(false);
        ui::View::deleteUnclaimedViews();
    }
}

TEST_F(ThreeDimensionSkinControllerTest, LeavingDuringTheDownloadKeepsNoPartOfIt)
{
    for (const char *name : {"skin101.jpg", "skin101.obj", "tmpObj.7z"})
        QFile::remove(cache(name));
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::Toast::isVisible(); }, LoadTimeoutMs)) << "an earlier toast gone";
    // The QPointer turns null when the controller is destroyed, which is how the wait below learns
    // that it is gone.
    QPointer<ThreeDimensionSkinController> viewer = open(address("skin101.jpg"), address("skin101.obj"));
    ASSERT_TRUE(viewer);
    window->setRootViewController(nullptr);
    ui::View::deleteUnclaimedViews();
    ASSERT_TRUE(ui::test::runUntil([&] { return !viewer && testsupport::networkIdle(); }, LoadTimeoutMs));
    const QStringList left = QDir(KXCommons::getLibraryOtherFilePath()).entryList({"*.download"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(cache("tmpObj.7z"))) << "nothing unpacked for a screen that is gone";
    EXPECT_FALSE(ui::Toast::isVisible()) << "no error for a download given up: " << ui::Toast::status().toStdString();
}

TEST_F(ThreeDimensionSkinControllerTest, AddressesNamingNoPlainFileOnlyShowTheDownloadTip)
{
    const QString cacheFolder = KXCommons::getLibraryOtherFilePath();
    // The part after the last slash is "..", "." or empty in the cases below. Joined to the cache
    // folder, such a name means the folder itself or its parent and not a file in it.
    const QString base = testsupport::DevServer::shared().baseUrl() + "/files/skin3d/";
    struct Case {
        const char *desc;
        QString texture;
        QString model;
    };
    const Case cases[] = {
        {"a model address ending in ..", base + "skin101.jpg", base + ".."},
        {"a model address ending in /", base + "skin101.jpg", base},
        {"a texture address ending in ..", base + "..", base + "skin101.obj"},
        {"a model address ending in .", base + "skin101.jpg", base + "."},
    };
    for (const Case &c : cases) {
        ManualSkinController *viewer = openManual(c.texture, c.model);
        EXPECT_TRUE(viewer->asked.isEmpty()) << c.desc << ": no download";
        expectDownloadTip(viewer, c.desc);
        // Called although nothing was downloaded, to show that neither step moves or replaces the
        // folder such a name leads to.
        viewer->get3DSkinObjPath();
        viewer->get3DSkinTextPath();
        EXPECT_TRUE(QFileInfo(cacheFolder).isDir()) << c.desc << ": the cache folder is never moved";
        EXPECT_FALSE(QFileInfo::exists(cache("tmpObj.7z"))) << c.desc;
        EXPECT_EQ(viewer->glView(), nullptr) << c.desc;
        navigation->popViewControllerAnimated(false);
        ui::View::deleteUnclaimedViews();
    }
}

TEST_F(ThreeDimensionSkinControllerTest, PinchesKeepTheScaleInItsRangeAndALongPressMovesFromWhereItBegan)
{
    unpackCubeInto(cache("skin101.obj"));
    copyServed("skin101.jpg", cache("skin101.jpg"));
    ThreeDimensionSkinController *viewer = open(address("skin101.jpg"), address("skin101.obj"));
    ASSERT_TRUE(waitForModel(viewer));
    ui::View *content = viewer->vContentView();
    const ui::Point middle(187, 300);

    ui::test::pinch(content, middle, 60, 110);
    const double grown = viewer->scale();
    EXPECT_GT(grown, 0.01);
    EXPECT_LT(grown, 0.015);
    ui::test::pinch(content, middle, 20, 340);
    EXPECT_DOUBLE_EQ(viewer->scale(), 0.015) << "no larger";
    // One pinch from 0.015 stays above 0.01, so it takes the second to reach the lower bound.
    ui::test::pinch(content, middle, 300, 10);
    EXPECT_GT(viewer->scale(), 0.01) << "a pinch takes off at most 0.005";
    ui::test::pinch(content, middle, 300, 10);
    EXPECT_DOUBLE_EQ(viewer->scale(), 0.01) << "no smaller";

    // The recogniser sits on the model view, while touches are sent to the content view; it is
    // looked up so that the test can wait for its state and not for a fixed time.
    auto *longPress = [&]() -> ui::LongPressGestureRecognizer * {
        for (ui::GestureRecognizer *r : viewer->glView()->gestureRecognizers())
            if (auto *press = qobject_cast<ui::LongPressGestureRecognizer *>(r))
                return press;
        return nullptr;
    }();
    ASSERT_NE(longPress, nullptr);
    // The second round starts elsewhere after a finished move, so an offset carried over from the
    // first would show in the check for 0.
    for (const ui::Point start : {ui::Point(150, 300), ui::Point(60, 100)}) {
        ui::test::press(content, start);
        ASSERT_TRUE(ui::test::runUntil(
            [&] { return longPress->state() == ui::GestureRecognizer::State::Began; }, LoadTimeoutMs));
        EXPECT_NEAR(viewer->glView()->modelTransform().column(3).x(), 0, 1e-6) << "each press starts in the middle";
        ui::test::moveTo(content, {start.x + 20, start.y + 10});
        const QVector4D moved = viewer->glView()->modelTransform().column(3);
        // 20 points to the right give 0.25 and 10 points down give -0.125, as the model's y axis
        // points up. Column 3 holds the translation.
        EXPECT_NEAR(moved.x(), 20 * 0.0125, 1e-6);
        EXPECT_NEAR(moved.y(), -10 * 0.0125, 1e-6);
        EXPECT_NEAR(moved.z(), -2, 1e-6);
        ui::test::release(content, {start.x + 20, start.y + 10});
    }
}

TEST_F(ThreeDimensionSkinControllerTest, AGifPictureIsPreparedUnderItsNameAndDrawnFromTheJpgOfThatName)
{
    QFile::remove(cache("skin101.obj"));
    ManualSkinController *viewer = openManual(address("skin.gif"), address("skin101.obj"));
    // The gif name gets the bytes of the served JPEG and the jpg name a plain green picture, so
    // the drawn colour tells which of the two files was read.
    copyServed("skin101.jpg", cache("skin.gif"));
    QImage green(32, 32, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(cache("skin.jpg"), "JPEG", 100));
    copyServed("skin101.obj", cache("skin101.obj"));
    viewer->get3DSkinTextPath();
    viewer->get3DSkinObjPath();
    ASSERT_TRUE(shown(viewer));
    EXPECT_TRUE(near(topQuarterOf(cache("skin.gif")), lower)) << "the gif's name prepared, upside down";
    const QColor front = centre(viewer);
    EXPECT_TRUE(near(front, QColor(0, 255, 0))) << "drawn from the jpg: " << front.name().toStdString();
}
