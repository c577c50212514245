#pragma once

#include "web/WebPageBackend.h"

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace ui {

class WebEnginePage;

// A web view's page on the engine: an engine view (a child of the web view's
// widget) with its page, reporting to the web view through its events.
class WebEnginePageBackend : public WebPageBackend {
public:
    WebEnginePageBackend(QWebEngineProfile *profile, QWidget *parent, Events events);
    ~WebEnginePageBackend() override;

    QWidget *widget() const override;
    QWidget *inputTarget() const override;

    void load(const QUrl &url, const HeaderList &headers) override;
    void setHtml(const QString &html, const QUrl &baseUrl) override;
    QUrl url() const override;
    QString title() const override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void trigger(Action action) override;

    void runJavaScript(const QString &script, std::function<void(const QVariant &)> callback) override;

    void setBackgroundColor(const QColor &color) override;
    void setShowScrollBars(bool show) override;

private:
    void reportLoading(const QWebEngineLoadingInfo &info);

    Events m_events;
    QWebEngineView *m_view = nullptr;
    WebEnginePage *m_page = nullptr;
};

} // namespace ui
