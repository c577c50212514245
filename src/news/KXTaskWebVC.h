#pragma once

#include "core/BaseViewController.h"
#include "web/WebViewDelegate.h"

#include <QPointer>
#include <QString>

namespace ui {
class WebView;
}

// One web page with nothing around it: no bridge, no page calls, no tool
// button; the user centre opens it for its points rules. The caller sets the
// address and the title, then pushes it. Links load in place; the bar's back
// leaves the screen whatever the page history.
class KXTaskWebVC : public BaseViewController, public ui::WebViewDelegate {
    Q_OBJECT
    // Other subsystems make it by its class name, "KXTaskWebVC", with the
    // address and the title.
    Q_PROPERTY(QString url READ url WRITE setUrl)

public:
    KXTaskWebVC();
    ~KXTaskWebVC() override;

    // Set before the view loads; a text that is no address loads nothing.
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

    ui::WebView *webView() const;

    void webViewDidStartLoad(ui::WebView *webView) override;
    void webViewDidFinishLoad(ui::WebView *webView) override;
    void webViewDidFailLoadWithError(ui::WebView *webView, const fnd::Error &error) override;

protected:
    void viewDidLoad() override;

private:
    QString m_url;
    QPointer<ui::WebView> m_webView;
};
