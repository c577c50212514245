#pragma once

#include "core/BaseViewController.h"

// Stands in a tab whose screen class the application does not have yet: the
// themed base screen with the tab's title.
class TabPlaceholderViewController : public BaseViewController {
    Q_OBJECT

public:
    explicit TabPlaceholderViewController(const QString &title);
};
