#pragma once

#include "core/KXAppEngine.h"
#include "core/KXPortraitScreen.h"
#include "core/KXThemeProtocol.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"

#include "ui/View.h"
#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"

// What the BS family of base controllers shares on top of a view layer
// controller kind: the view in background key B3, the title as the custom
// title, the theme followed from the view's loading until the controller
// goes, portrait with the light status bar, and the progress overlay taken
// down when the controller goes (unless dismissesHUD is cleared).
template <class Base>
class BSThemedController : public KXPortraitScreen<Base>, public KXThemeProtocol {
public:
    using KXPortraitScreen<Base>::KXPortraitScreen;

    ~BSThemedController() override
    {
        if (const auto theme = KXAppEngine::themeManager())
            theme->removeThemeObserver(this);
        if (m_dismissesHUD)
            ui::Toast::dismiss();
    }

    void setTitle(const QString &title) override
    {
        Base::setTitle(title);
        kxl3::setCustomTitle(this, title);
    }

    void viewSwitchTheme() override
    {
        kxconfig::setConfigBackground(this->view(), BackgroundKey());
        kxl3::renewCustomTitle(this);
    }

    static QString BackgroundKey() { return QStringLiteral("B3"); }

protected:
    void viewDidLoad() override
    {
        Base::viewDidLoad();
        kxconfig::setConfigBackground(this->view(), BackgroundKey());
        if (const auto theme = KXAppEngine::themeManager())
            theme->addThemeObserver(this);
    }

    // Cleared by controllers that leave the overlay to their successor.
    bool m_dismissesHUD = true;
};
