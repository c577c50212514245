/*
 * Puts an image picker on screen in a test window, works its buttons with simulated taps and
 * checks what its delegate is told. A shot travels from the shutter, or from a direct call, to the
 * delegate as a map holding the media type and the picture. The captured image and the camera
 * switch are static, so they outlive a picker and are reset when the fixture goes.
 */
#include "photos/ImagePickerController.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps what the picker told it.
class PickerDelegateRecorder : public photos::ImagePickerControllerDelegate {
public:
    // The sender is noted for shots and cancels alike, so one loop can later compare them all with
    // the picker. The map is copied, which keeps the picture readable after the call.
    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController &picker,
                                                            const QVariantMap &info) override
    {
        pickers.push_back(&picker);
        infos.push_back(info);
    }
    void imagePickerControllerDidCancel(photos::ImagePickerController &picker) override
    {
        pickers.push_back(&picker);
        ++cancels;
    }

    std::vector<photos::ImagePickerController *> pickers;
    std::vector<QVariantMap> infos;
    int cancels = 0;
};

// The picker as a window's root in a phone-sized host.
class ImagePickerControllerTest : public ::testing::Test {
protected:
    // Animations are set to finish at once before any window exists, so that the checks need not
    // wait for them. The picker has its source and delegate before it becomes the root and is
    // shown.
    ImagePickerControllerTest() : host(ui::Size(375, 667))
    {
        ui::Animation::setCompleteImmediately(true);
        host.show();
        window = new ui::Window(&host);
        picker = new photos::ImagePickerController;
        picker->setSourceType(photos::ImagePickerController::SourceType::Camera);
        picker->setDelegate(&delegate);
        window->setRootViewController(picker);
        window->makeKeyAndVisible();
    }
    ~ImagePickerControllerTest() override
    {
        photos::ImagePickerController::setCapturedImage(QImage());
        photos::ImagePickerController::setCameraAvailable(false);
        ui::View::deleteUnclaimedViews();
        ui::Animation::setCompleteImmediately(false);
    }

    ui::HostWindow host;
    ui::Window *window = nullptr;
    // Turns null if the picker is deleted, which lets the test tell a picker that is still there
    // from one that dismissed itself.
    QPointer<photos::ImagePickerController> picker;
    PickerDelegateRecorder delegate;
};

TEST_F(ImagePickerControllerTest, ShutterHandsTheShotToTheDelegateAndCancelReportsWithoutDismissing)
{
    ui::test::runFor(10);
    ASSERT_NE(picker->shutterButton(), nullptr);
    ASSERT_NE(picker->cancelButton(), nullptr);
    EXPECT_EQ(ui::test::findViewWithText(picker->view(), "取消"), picker->cancelButton());

    // The shot fills the viewfinder above a dark bar with the buttons.
    const QImage screen = ui::test::render(picker->view());
    // Samples the bottom left corner, beside the buttons, and then a point a third of the way
    // down, inside the preview.
    EXPECT_LT(QColor(screen.pixel(2, screen.height() - 2)).lightness(), 40) << "dark bar";
    EXPECT_GT(QColor(screen.pixel(20, screen.height() / 3)).lightness(), 60) << "the preview shows";

    // No picture has been supplied yet, so the picker generates one of 1280 x 960; two pixels of
    // one column, near the top and near the bottom, must differ.
    ui::test::tap(picker->shutterButton());
    ASSERT_EQ(delegate.infos.size(), 1u);
    const QVariantMap &info = delegate.infos.front();
    EXPECT_EQ(info.value(photos::ImagePickerController::MediaTypeKey).toString(), "public.image");
    const QImage generated = info.value(photos::ImagePickerController::OriginalImageKey).value<QImage>();
    EXPECT_EQ(generated.size(), QSize(1280, 960));
    EXPECT_NE(generated.pixel(10, 10), generated.pixel(10, 950)) << "a gradient, not a flat picture";

    QImage chosen(320, 240, QImage::Format_RGB32);
    chosen.fill(Qt::magenta);
    photos::ImagePickerController::setCapturedImage(chosen);
    // Taken by a direct call this time: the supplied picture must reach the delegate unchanged, in
    // place of the generated one.
    picker->takePicture();
    ASSERT_EQ(delegate.infos.size(), 2u);
    EXPECT_EQ(delegate.infos.back().value(photos::ImagePickerController::OriginalImageKey).value<QImage>(), chosen);

    ui::test::tap(picker->cancelButton());
    EXPECT_EQ(delegate.cancels, 1);
    EXPECT_EQ(delegate.infos.size(), 2u) << "cancel takes no picture";
    // Covers three reports, two shots and one cancel.
    for (photos::ImagePickerController *reported : delegate.pickers)
        EXPECT_EQ(reported, picker.data());

    // Lets a deferred deletion or dismissal happen before the pointer is checked.
    ui::test::runFor(10);
    ASSERT_FALSE(picker.isNull()) << "the owner dismisses the picker, not the picker itself";
    EXPECT_EQ(window->rootViewController(), picker.data());
}

// The switch is tried both ways for the camera, and the two album sources are asked while it is
// off, when a shared answer would show.
TEST_F(ImagePickerControllerTest, OnlyTheCameraDependsOnTheSwitch)
{
    using Source = photos::ImagePickerController::SourceType;
    photos::ImagePickerController::setCameraAvailable(true);
    EXPECT_TRUE(photos::ImagePickerController::isSourceTypeAvailable(Source::Camera));
    photos::ImagePickerController::setCameraAvailable(false);
    EXPECT_FALSE(photos::ImagePickerController::isSourceTypeAvailable(Source::Camera));
    EXPECT_TRUE(photos::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
    EXPECT_TRUE(photos::ImagePickerController::isSourceTypeAvailable(Source::SavedPhotosAlbum));
}

} // namespace
