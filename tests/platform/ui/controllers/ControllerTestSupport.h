#pragma once

// Shared fixtures of the controller tests: controllers that write their
// life-cycle calls to one log, and a shown window in a host to put them in.

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/ViewController.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace ui::test {

class RecordingController : public ViewController {
public:
    RecordingController(QStringList *log, QString name)
        : m_log(log)
        , m_name(std::move(name))
    {
        setTitle(m_name);
    }

    void viewDidLoad() override { write("load"); }
    void viewWillAppear(bool) override { write("willAppear"); }
    void viewDidAppear(bool) override { write("didAppear"); }
    void viewWillDisappear(bool) override { write("willDisappear"); }
    void viewDidDisappear(bool) override { write("didDisappear"); }
    void willMoveToParentViewController(ViewController *parent) override
    {
        write(parent ? "willMove" : "willMove(nil)");
    }
    void didMoveToParentViewController(ViewController *parent) override
    {
        write(parent ? "didMove" : "didMove(nil)");
    }

    QString name() const { return m_name; }
    void write(const QString &event) const
    {
        if (m_log)
            *m_log << m_name + " " + event;
    }

private:
    QStringList *m_log;
    QString m_name;
};

// A shown phone window; animations run for real unless a test switches
// them to complete at once.
class ControllerScene : public ::testing::Test {
protected:
    ControllerScene()
        : window(&host)
    {
        host.show();
        window.makeKeyAndVisible();
    }
    ~ControllerScene() override { Animation::setCompleteImmediately(false); }

    HostWindow host;
    Window window;
    QStringList log;
};

} // namespace ui::test
