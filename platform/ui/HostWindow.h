#pragma once

#include "ui/Geometry.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class TouchDispatcher;
class Window;

// The one phone-sized desktop window in which the application's windows are
// layers. It takes every mouse, touch and wheel event and hands them to the
// views as touches (hit testing, gesture recognisers, responders), and it runs
// the layout pass. One point is one device-independent pixel.
class HostWindow : public QWidget {
    Q_OBJECT

public:
    explicit HostWindow(const Size &size = defaultSize());
    ~HostWindow() override;

    static constexpr Size defaultSize() { return {375, 667}; }
    // "--window-size WxH" from the command line; nullopt when absent or not
    // two positive numbers (the caller falls back to the default).
    static std::optional<Size> sizeFromArguments(const QStringList &arguments);
    // The most recently created host still alive, or null.
    static HostWindow *current();

    Size screenSize() const { return m_size; }
    void setScreenSize(const Size &size);

    // Bottom to top.
    std::vector<Window *> windows() const;
    Window *keyWindow() const;

    // Runs the pending layout of every window now.
    void layoutIfNeeded();
    // Every visible window composed, as the screen shows it.
    QImage renderImage(double scale = 1.0);
    bool saveScreenshot(const QString &path, double scale = 1.0);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class Window;
    friend class View;
    void addWindow(Window *window);
    void removeWindow(Window *window);
    void restack();
    void setKeyWindow(Window *window);
    void scheduleLayout();
    quint64 nextShownOrder() { return ++m_shownCounter; }

    Size m_size;
    std::vector<Window *> m_windows;
    QPointer<Window> m_keyWindow;
    std::unique_ptr<TouchDispatcher> m_dispatcher;
    quint64 m_shownCounter = 0;
    bool m_layoutScheduled = false;
};

} // namespace ui
