#pragma once

#include "core/BSThemedController.h"
#include "ui/controllers/TabBarController.h"

// A ready themed tab bar controller of the BS family.
class BSTabBarController : public BSThemedController<ui::TabBarController> {
    Q_OBJECT

public:
    BSTabBarController();
    ~BSTabBarController() override;
};
