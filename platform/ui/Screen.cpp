#include "ui/Screen.h"

#include "ui/HostWindow.h"

namespace ui {

Rect Screen::bounds()
{
    const HostWindow *host = HostWindow::current();
    return {Point(), host ? host->screenSize() : HostWindow::defaultSize()};
}

} // namespace ui
