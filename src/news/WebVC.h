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
    // Out of line: openers include this header without the web view's.
    ui::WebView *webView() const;
    // Whether the top-right tool button (share, refresh, open in the
    // browser) is offered; on by default. Openers of fixed pages, such as the
    // user agreement, turn it off before the screen is shown.
    bool isShowTool() const { return m_isShowTool; }
    void setIsShowTool(bool show) { m_isShowTool = show; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    QUrl m_url;
    QPointer<ui::WebView> m_webView;
    bool m_loaded = false;
    bool m_isShowTool = true;
};
