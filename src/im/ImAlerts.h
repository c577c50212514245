#pragma once

#include "ui/overlays/AlertView.h"

// Shows a chat alert; one that finds no screen to show on is deleted
// rather than left behind. Answers whether it shows.
namespace imalerts {

inline bool showOrDrop(ui::AlertView *alert)
{
    alert->show();
    if (alert->isVisible())
        return true;
    alert->deleteLater();
    return false;
}

} // namespace imalerts
