// The floor of the start-up benchmark: an empty Qt Widgets window of the
// application's size, marking its first frame as the application does.
#include "app/FirstFrameMark.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(375, 667);
    FirstFrameMark::watch(&window);
    window.show();
    return app.exec();
}
