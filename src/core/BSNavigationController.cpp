#include "core/BSNavigationController.h"

BSNavigationController::BSNavigationController(ui::ViewController *rootViewController)
    : BSThemedController(rootViewController)
{
}

BSNavigationController::~BSNavigationController() = default;
