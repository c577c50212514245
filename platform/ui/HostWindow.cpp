#include "ui/HostWindow.h"

#include "ui/TouchDispatcher.h"
#include "ui/Window.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcHost, "ui.host")

namespace ui {

namespace {

std::vector<HostWindow *> &hosts()
{
    static std::vector<HostWindow *> list;
    return list;
}

} // namespace

HostWindow::HostWindow(const Size &size)
    : QWidget(nullptr), m_size(size)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys may come here, but a click does not take the focus: the views
    // under a click are no widgets that take it, so the host would, and the
    // text input being edited (a field whose clear button was tapped, a form
    // whose button was) would end editing. On the phone a tap leaves the
    // keyboard up; screens end editing themselves.
    setFocusPolicy(Qt::TabFocus);
    setWindowTitle(QCoreApplication::applicationName());
    setFixedSize(int(std::ceil(size.width)), int(std::ceil(size.height)));
    m_dispatcher = std::make_unique<TouchDispatcher>(this);
    hosts().push_back(this);
}

HostWindow::~HostWindow()
{
    std::erase(hosts(), this);
    m_dispatcher.reset();
    // The host owns its windows; they go while it is still a host.
    while (!m_windows.empty())
        delete m_windows.back();
}

std::optional<Size> HostWindow::sizeFromArguments(const QStringList &arguments)
{
    const int at = arguments.indexOf("--window-size");
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= arguments.size()) {
        qCWarning(lcHost) << "--window-size needs WIDTHxHEIGHT";
        return std::nullopt;
    }
    static const QRegularExpression form(R"(^\s*(\d+(?:\.\d+)?)\s*[xX*]\s*(\d+(?:\.\d+)?)\s*$)");
    const QRegularExpressionMatch m = form.match(arguments.at(at + 1));
    const double w = m.hasMatch() ? m.captured(1).toDouble() : 0, h = m.hasMatch() ? m.captured(2).toDouble() : 0;
    if (w < 1 || h < 1 || w > 10000 || h > 10000) {
        qCWarning(lcHost) << "ignoring --window-size" << arguments.at(at + 1);
        return std::nullopt;
    }
    return Size(w, h);
}

HostWindow *HostWindow::current()
{
    return hosts().empty() ? nullptr : hosts().back();
}

void HostWindow::setScreenSize(const Size &size)
{
    if (size == m_size)
        return;
    m_size = size;
    setFixedSize(int(std::ceil(size.width)), int(std::ceil(size.height)));
    for (Window *window : m_windows)
        window->setFrame({Point(), m_size});
}

std::vector<Window *> HostWindow::windows() const
{
    return m_windows;
}

Window *HostWindow::keyWindow() const
{
    return m_keyWindow;
}

void HostWindow::addWindow(Window *window)
{
    m_windows.push_back(window);
    window->setFrame({Point(), m_size});
    restack();
}

void HostWindow::removeWindow(Window *window)
{
    std::erase(m_windows, window);
    if (m_keyWindow == window)
        m_keyWindow = nullptr;
}

void HostWindow::restack()
{
    // By level; on one level the window shown last is on top.
    std::stable_sort(m_windows.begin(), m_windows.end(), [](const Window *a, const Window *b) {
        if (a->windowLevel() != b->windowLevel())
            return a->windowLevel() < b->windowLevel();
        return a->m_shownOrder < b->m_shownOrder;
    });
    for (Window *window : m_windows)
        window->raise();
    update();
}

void HostWindow::setKeyWindow(Window *window)
{
    if (m_keyWindow == window)
        return;
    QPointer<Window> old = m_keyWindow;
    m_keyWindow = window;
    if (old)
        old->resignKeyWindow();
    if (window)
        window->becomeKeyWindow();
}

void HostWindow::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QMetaObject::invokeMethod(this, [this] { layoutIfNeeded(); }, Qt::QueuedConnection);
}

void HostWindow::layoutIfNeeded()
{
    m_layoutScheduled = false;
    std::vector<QPointer<Window>> windows(m_windows.begin(), m_windows.end());
    for (const QPointer<Window> &window : windows)
        if (window)
            window->layoutIfNeeded();
}

QImage HostWindow::renderImage(double scale)
{
    layoutIfNeeded();
    const int w = int(std::ceil(m_size.width * scale)), h = int(std::ceil(m_size.height * scale));
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // As a pixel density, not a painter scale: Qt places a layer's clip
    // without the painter's transform.
    image.setDevicePixelRatio(scale);
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    return image;
}

bool HostWindow::saveScreenshot(const QString &path, double scale)
{
    const QImage image = renderImage(scale);
    if (!image.save(path, "PNG")) {
        qCWarning(lcHost) << "could not write the screenshot" << path;
        return false;
    }
    return true;
}

bool HostWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
        // Lay out before the backing store paints, so a frame never shows stale geometry.
        layoutIfNeeded();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Wheel:
        if (m_dispatcher && m_dispatcher->handle(event)) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void HostWindow::paintEvent(QPaintEvent *)
{
    // The phone's screen behind every window is black.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

} // namespace ui
