// The model view drawing the development server's cube with OpenGL, read
// back by pixel: the face towards the eye shows the upper half of the
// picture when the picture is stored upside down, a quarter turn shows
// another face, a model without its picture is drawn plain, and refused
// files leave the drawing as it was.
#include "model3d/ModelView.h"

#include "foundation/ArchiveExtractor.h"
#include "support/ResidentLibraries.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/testing/EventLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtMath>

#include <gtest/gtest.h>

#include <functional>

using ui::ModelView;

namespace {

// JPEG and linear filtering move colours a little, never across.
constexpr int ColorTolerance = 48;

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= ColorTolerance && qAbs(a.green() - b.green()) <= ColorTolerance
           && qAbs(a.blue() - b.blue()) <= ColorTolerance;
}

std::string describe(const QColor &c)
{
    return c.name().toStdString();
}

QMatrix4x4 fresh()
{
    QMatrix4x4 m;
    m.translate(0, 0, -2);
    m.scale(0.01f);
    return m;
}

class ModelViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString served = QCoreApplication::applicationDirPath() + "/devserver-data/files/skin3d/";
        fnd::Error error;
        ASSERT_TRUE(fnd::ArchiveExtractor::extractEntrySync(served + "skin101.obj", "skin101.obj", modelPath(), &error))
            << error.localizedDescription().toStdString();
        upright = served + "skin101.jpg";
        const QImage picture(upright);
        ASSERT_FALSE(picture.isNull());
        upper = picture.pixelColor(picture.width() / 2, picture.height() / 4);
        lower = picture.pixelColor(picture.width() / 2, picture.height() * 3 / 4);
        ASSERT_FALSE(near(upper, lower)) << "the cube's picture has two colours";
        ASSERT_TRUE(picture.mirrored().save(flippedPath(), "JPEG", 100));

        host.show();
        window.makeKeyAndVisible();
        view = new ModelView(ui::Rect(0, 0, 375, 623));
        window.addSubview(view);
        window.layoutIfNeeded();
    }

    QString modelPath() const { return folder.filePath("skin101.obj"); }
    QString flippedPath() const { return folder.filePath("flipped.jpg"); }

    QColor centre()
    {
        const QImage frame = view->grabFrame();
        testsupport::keepLoadedLibrariesResident();
        EXPECT_FALSE(frame.isNull()) << "no OpenGL context";
        return frame.isNull() ? QColor() : frame.pixelColor(frame.width() / 2, frame.height() / 2);
    }

    QTemporaryDir folder;
    QString upright;
    QColor upper, lower;
    ui::HostWindow host;
    ui::Window window{&host};
    ModelView *view = nullptr;
};

} // namespace

TEST_F(ModelViewTest, TheFrontFaceShowsThePictureAsStoredAndTurnsShowOtherFaces)
{
    struct Case {
        const char *desc;
        std::function<void(ModelView &)> texture;
        std::function<void(QMatrix4x4 &)> change; // after the fresh transform
        std::function<QColor()> expected;
    };
    const QColor plain = ModelView::UntexturedColor;
    const QColor black = ModelView::BackgroundColor;
    const auto flipped = [&](ModelView &v) { ASSERT_TRUE(v.setTextureImageFile(flippedPath())); };
    const auto none = [](QMatrix4x4 &) {};
    const Case cases[] = {
        {"stored upside down: the upper half in front", flipped, none, [&] { return upper; }},
        {"stored upright: the lower half in front", [&](ModelView &v) { ASSERT_TRUE(v.setTextureImageFile(upright)); },
         none, [&] { return lower; }},
        {"without a picture: plain", [](ModelView &v) { v.clearTexture(); }, none, [&] { return plain; }},
        {"a quarter turn about the vertical axis", flipped, [](QMatrix4x4 &m) { m.rotate(90, 0, 1, 0); },
         [&] { return lower; }},
        {"a quarter turn about the horizontal axis", flipped, [](QMatrix4x4 &m) { m.rotate(-90, 1, 0, 0); },
         [&] { return lower; }},
        {"a whole turn", flipped, [](QMatrix4x4 &m) { m.rotate(360, 0, 1, 0); }, [&] { return upper; }},
        {"moved out of sight", flipped, [](QMatrix4x4 &m) { m.translate(500, 0, 0); }, [&] { return black; }},
        {"behind the eye", flipped, [](QMatrix4x4 &m) { m.translate(0, 0, 400); }, [&] { return black; }},
    };
    ASSERT_TRUE(view->setModelFile(modelPath())) << view->lastError().toStdString();
    EXPECT_TRUE(view->hasModel());
    for (const Case &c : cases) {
        c.texture(*view);
        QMatrix4x4 m = fresh();
        c.change(m);
        view->setModelTransform(m);
        const QColor got = centre();
        EXPECT_TRUE(near(got, c.expected())) << c.desc << ": " << describe(got) << " for " << describe(c.expected());
    }
}

TEST_F(ModelViewTest, NothingButBlackWithoutAModel)
{
    ASSERT_TRUE(view->setTextureImageFile(flippedPath()));
    view->setModelTransform(fresh());
    EXPECT_FALSE(view->hasModel());
    const QColor got = centre();
    EXPECT_TRUE(near(got, ModelView::BackgroundColor)) << describe(got);
}

TEST_F(ModelViewTest, RefusedFilesLeaveTheDrawingAsItWas)
{
    ASSERT_TRUE(view->setModelFile(modelPath()));
    ASSERT_TRUE(view->setTextureImageFile(flippedPath()));
    view->setModelTransform(fresh());
    ASSERT_TRUE(near(centre(), upper));

    const QString bad = folder.filePath("bad.obj");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("v 0 0 0\nv 1 0 0\nf 1 2 3\n");
    file.close();
    struct Case {
        const char *desc;
        std::function<bool()> set;
    };
    const Case cases[] = {
        {"a model naming a corner it lacks", [&] { return view->setModelFile(bad); }},
        {"no model file", [&] { return view->setModelFile(folder.filePath("none.obj")); }},
        {"the archive itself as a model", [&] {
             return view->setModelFile(QCoreApplication::applicationDirPath()
                                       + "/devserver-data/files/skin3d/skin101.obj");
         }},
        {"a model as a picture", [&] { return view->setTextureImageFile(modelPath()); }},
        {"no picture file", [&] { return view->setTextureImageFile(folder.filePath("none.jpg")); }},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(c.set()) << c.desc;
        EXPECT_FALSE(view->lastError().isEmpty()) << c.desc;
        EXPECT_TRUE(view->hasModel() && view->hasTexture()) << c.desc;
        const QColor got = centre();
        EXPECT_TRUE(near(got, upper)) << c.desc << ": " << describe(got);
    }
}
