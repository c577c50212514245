/*
 * Lays out one album tile from the screen width and keeps its tick pictures in line with the
 * theme. The constructor makes the picture and the tick, sets the tick images and registers for
 * theme changes; the destructor unregisters. The grid's delegate fills in the thumbnail and the
 * selected state.
 */
#include "comment/PhotoCollectionViewCell.h"

#include "core/KXAppEngine.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

namespace {

// Fractions of the screen width.
constexpr double kPhotoTileImageX = 0.005;
constexpr double kPhotoTileImageY = 0.008;
constexpr double kPhotoTileImageSide = 0.24;
constexpr double kPhotoTileTickSide = 0.056;
// Points.
constexpr double kPhotoTileTickInset = 1;
constexpr double kPhotoTileTickTop = 2;

} // namespace

PhotoCollectionViewCell::PhotoCollectionViewCell()
{
    const double w = ui::Screen::bounds().width();
    m_image = new ui::ImageView(ui::Rect(kPhotoTileImageX * w, kPhotoTileImageY * w, kPhotoTileImageSide * w,
                                         kPhotoTileImageSide * w));
    m_image->setClipsToBounds(true);
    addSubview(m_image);

    // On a screen 375 wide the picture is 90 square at (1.875, 3). The tick is 21 - 1 = 20 square
    // at x = 90 - 21 - 1 = 68 and y = 3 + 2 = 5, in the picture's upper right corner.
    const double tick = kPhotoTileTickSide * w - kPhotoTileTickInset;
    m_selectBtn = new ui::Button(ui::Button::Type::Custom,
                                 ui::Rect(kPhotoTileImageSide * w - kPhotoTileTickSide * w - kPhotoTileTickInset,
                                          kPhotoTileImageY * w + kPhotoTileTickTop, tick, tick));
    m_selectBtn->setUserInteractionEnabled(false);
    addSubview(m_selectBtn);
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

PhotoCollectionViewCell::~PhotoCollectionViewCell()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void PhotoCollectionViewCell::viewSwitchTheme()
{
    m_selectBtn->setImage(ui::imageNamed(UncheckedImage), ui::ControlStateNormal);
    m_selectBtn->setImage(ui::imageNamed(CheckedImage), ui::ControlStateSelected);
}
