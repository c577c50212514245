#pragma once

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <vector>

// A table scrolled from the top to the end of its content `step` points a
// frame in a shown window, each frame laid out and painted into the backing
// store as on screen; each frame's milliseconds are appended to `frames`.
// `make` builds the table for the window's bounds (data source, delegate and
// cells set). The program stops when fewer than `rows` rows or under
// `screens` screens of content (ten unless given) came: the figures would
// time something else. Gives the number of frames.
template <class Make>
int scrollShownTableFrames(Make make, int rows, double step, std::vector<double> &frames, double screens = 10)
{
    ui::HostWindow host;
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    ui::TableView *table = make(window.bounds());
    window.addSubview(table);
    QCoreApplication::processEvents();
    const double end = table->contentSize().height - table->bounds().height();
    if (table->numberOfRows(0) < rows || end < table->bounds().height() * screens)
        std::abort();
    int count = 0;
    for (double offset = 0; offset <= end; offset += step) {
        QElapsedTimer frame;
        frame.start();
        table->setContentOffset({0, offset});
        QCoreApplication::processEvents();
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        ++count;
    }
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    table->removeFromSuperview();
    QCoreApplication::processEvents();
    return count;
}
