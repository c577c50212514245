#pragma once

#include <QByteArray>

namespace ui {

// What the web engine needs before the application object exists. main()
// calls prepare() first thing, before constructing the QApplication:
//
//     int main(int argc, char **argv)
//     {
//         ui::WebEngineSetup::prepare();
//         QApplication app(argc, argv);
//         ...
//
// Settings already present in the environment are kept, so a developer can
// still pass their own engine flags.
class WebEngineSetup {
public:
    // Sets, when not set already: the engine's flags (chromiumFlags()); the
    // engine's own switch for running without its sandbox when the process
    // runs as root (the sandbox cannot start then); software drawing for the
    // engine's view; and the shared OpenGL contexts the engine requires.
    static void prepare();

    // No GPU (the program runs headless as well as on a desktop), no
    // background traffic of the engine's own, and no sandbox as root.
    static QByteArray chromiumFlags(bool runningAsRoot);
};

} // namespace ui
