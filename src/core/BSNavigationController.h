#pragma once

#include "core/BSThemedController.h"
#include "ui/controllers/NavigationController.h"

// A ready themed navigation controller of the BS family.
class BSNavigationController : public BSThemedController<ui::NavigationController> {
    Q_OBJECT

public:
    explicit BSNavigationController(ui::ViewController *rootViewController = nullptr);
    ~BSNavigationController() override;
};
