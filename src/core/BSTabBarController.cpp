#include "core/BSTabBarController.h"

BSTabBarController::BSTabBarController() = default;

BSTabBarController::~BSTabBarController() = default;
