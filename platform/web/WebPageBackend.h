#pragma once

#include "web/WebPageLoad.h"
#include "web/WebViewDelegate.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <utility>

class QWidget;

namespace ui {

// One web view's page on the engine, as the web view drives it. The engine
// lives in a module loaded on first use (WebEngineModule), so this interface
// carries only Qt's own value types: nothing of the engine's reaches the
// application's executable.
class WebPageBackend {
public:
    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

    // What the page tells its view; the view sets every one.
    struct Events {
        std::function<bool(const QUrl &url, WebNavigationType type, bool isMainFrame)> decideNavigation;
        std::function<void(const WebPageLoad &load)> loadingChanged;
        std::function<void(int percent)> progressChanged;
        std::function<void(const QSizeF &size)> contentsSizeChanged;
    };

    enum class Action { Back, Forward, Reload, Stop };

    virtual ~WebPageBackend() = default;

    // The engine's widget, a child of the view's widget.
    virtual QWidget *widget() const = 0;
    // Where raw mouse input for the page goes.
    virtual QWidget *inputTarget() const = 0;

    virtual void load(const QUrl &url, const HeaderList &headers) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual QUrl url() const = 0;
    // The engine's title, which names an untitled page by its address.
    virtual QString title() const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void trigger(Action action) = 0;

    // Calls back once with the script's completion value (invalid when
    // there is none), possibly while the page is destroyed.
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> callback) = 0;

    virtual void setBackgroundColor(const QColor &color) = 0;
    virtual void setShowScrollBars(bool show) = 0;
};

} // namespace ui
