#pragma once

// Shared by the control tests: a phone-sized host with one white key window,
// and a recorder of control events by name.

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Control.h"

#include <QImage>
#include <QStringList>

#include <memory>
#include <ostream>

// Readable failures for event lists.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "[" << list.join(", ").toStdString() << "]";
}

namespace controls_test {

class ScreenFixture {
public:
    ScreenFixture() : host(std::make_unique<ui::HostWindow>(ui::Size(375, 667)))
    {
        host->show();
        window = new ui::Window(host.get());
        window->setBackgroundColor(Qt::white);
        window->makeKeyAndVisible();
    }
    ~ScreenFixture() { ui::View::deleteUnclaimedViews(); }

    template <class T>
    T *add(T *view)
    {
        window->addSubview(view);
        return view;
    }
    QImage screen() { return host->renderImage(); }

    std::unique_ptr<ui::HostWindow> host;
    ui::Window *window = nullptr;
};

// Names of the events a control sent, in order.
class EventLog {
public:
    EventLog(const EventLog &) = delete;
    explicit EventLog(ui::Control &control)
    {
        const std::pair<ui::ControlEvent, const char *> names[] = {
            {ui::TouchDown, "down"},          {ui::TouchDownRepeat, "down-repeat"},
            {ui::TouchDragInside, "drag-in"}, {ui::TouchDragOutside, "drag-out"},
            {ui::TouchDragEnter, "enter"},    {ui::TouchDragExit, "exit"},
            {ui::TouchUpInside, "up-in"},     {ui::TouchUpOutside, "up-out"},
            {ui::TouchCancel, "cancel"},      {ui::ValueChanged, "value"},
            {ui::EditingDidBegin, "begin"},   {ui::EditingChanged, "changed"},
            {ui::EditingDidEnd, "end"},       {ui::EditingDidEndOnExit, "end-exit"},
        };
        for (auto [event, name] : names) {
            const QString n = name;
            control.addTarget(event, nullptr, [this, n] { events << n; });
        }
    }
    // The events without the repeated drags, which depend on how many moves
    // were sent, and without the repeat marks of presses in quick succession.
    QStringList withoutDrags() const
    {
        QStringList out;
        for (const QString &e : events) {
            if (e != "drag-in" && e != "drag-out" && e != "down-repeat")
                out << e;
        }
        return out;
    }
    QStringList events;
};

} // namespace controls_test
