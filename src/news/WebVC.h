#pragma once

#include "ui/View.h"
#include "ui/controllers/ViewController.h"

#include <QPointer>
#include <QUrl>

namespace ui {
class WebView;
}

// The in-application browser: a screen whose web view fills it and loads
// the address it was made with the first time it is shown.
class WebVC : public ui::ViewController {
public:
    explicit WebVC(const QUrl &url);
    ~WebVC() override;

    QUrl url() const { return m_url; }
    ui::WebView *webView() const { return m_webView; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    QUrl m_url;
    QPointer<ui::WebView> m_webView;
    bool m_loaded = false;
};
