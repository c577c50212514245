#pragma once

#include "core/BSThemedController.h"

#include <QPointer>

namespace ui {
class ImageView;
}

// A ready base screen of the BS family: its view shows the background
// picture over the colour of key B3 (the settings, feedback, wallpaper and
// ringtone screens derive from it).
class BSViewController : public BSThemedController<ui::ViewController> {
    Q_OBJECT

public:
    BSViewController();
    ~BSViewController() override;

    // The view is a picture view (taking touches) of the screen's size.
    void loadView() override;
    void viewSwitchTheme() override;

    bool notAutoDismissHUD() const { return !m_dismissesHUD; }
    void setNotAutoDismissHUD(bool on) { m_dismissesHUD = !on; }
    // Where a flow returns to; kept for subclasses, unused here.
    ui::ViewController *popToController() const { return m_popToController; }
    void setPopToController(ui::ViewController *controller) { m_popToController = controller; }

private:
    QPointer<ui::ViewController> m_popToController;
};
