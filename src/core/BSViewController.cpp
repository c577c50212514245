#include "core/BSViewController.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

namespace {

const QString kBackgroundPicture = QStringLiteral("大背景");

} // namespace

BSViewController::BSViewController() = default;

BSViewController::~BSViewController() = default;

void BSViewController::loadView()
{
    auto *picture = new ui::ImageView(ui::Screen::bounds());
    picture->setUserInteractionEnabled(true);
    picture->setImage(ui::screenImageNamed(kBackgroundPicture));
    setView(picture);
}

void BSViewController::viewSwitchTheme()
{
    BSThemedController::viewSwitchTheme();
    if (auto *picture = dynamic_cast<ui::ImageView *>(view()))
        picture->setImage(ui::screenImageNamed(kBackgroundPicture));
}
