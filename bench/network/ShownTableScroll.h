#pragma once

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <vector>

// A table shown in a window as on screen, scrolled one frame at a time, each
// frame laid out and painted into the backing store. `make` builds the table
// for the window's bounds (data source, delegate and cells set); the table
// is taken off the window, its data source and delegate cleared, when this
// goes.
class ShownTable {
public:
    template <class Make>
    explicit ShownTable(Make make)
        : m_window(&m_host)
    {
        m_host.show();
        m_window.makeKeyAndVisible();
        m_table = make(m_window.bounds());
        m_window.addSubview(m_table);
        QCoreApplication::processEvents();
    }
    ~ShownTable()
    {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
        m_table->removeFromSuperview();
        QCoreApplication::processEvents();
    }
    ShownTable(const ShownTable &) = delete;
    ShownTable &operator=(const ShownTable &) = delete;

    ui::TableView *table() const { return m_table; }
    // The offset of the content's last screen.
    double end() const { return m_table->contentSize().height - m_table->bounds().height(); }

    // Milliseconds of one frame scrolled to `offset`.
    double frameAt(double offset)
    {
        QElapsedTimer frame;
        frame.start();
        m_table->setContentOffset({0, offset});
        QCoreApplication::processEvents();
        return double(frame.nsecsElapsed()) / 1e6;
    }
    // Milliseconds of the frame `step` points further, back to the top once
    // the end is passed: one frame per benchmark iteration.
    double nextFrame(double step)
    {
        m_offset = m_offset + step > end() ? 0 : m_offset + step;
        return frameAt(m_offset);
    }

private:
    ui::HostWindow m_host;
    ui::Window m_window;
    ui::TableView *m_table = nullptr;
    double m_offset = 0;
};

// A table scrolled from the top to the end of its content `step` points a
// frame; each frame's milliseconds are appended to `frames`. The program
// stops when fewer than `rows` rows or under `screens` screens of content
// (ten unless given) came: the figures would time something else. Gives the
// number of frames.
template <class Make>
int scrollShownTableFrames(Make make, int rows, double step, std::vector<double> &frames, double screens = 10)
{
    ShownTable shown(make);
    ui::TableView *table = shown.table();
    const double end = shown.end();
    if (table->numberOfRows(0) < rows || end < table->bounds().height() * screens)
        std::abort();
    int count = 0;
    for (double offset = 0; offset <= end; offset += step) {
        frames.push_back(shown.frameAt(offset));
        ++count;
    }
    return count;
}
