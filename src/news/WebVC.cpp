#include "news/WebVC.h"

#include "ui/Screen.h"
#include "web/WebView.h"

WebVC::WebVC(const QUrl &url)
    : m_url(url)
{
}

WebVC::~WebVC() = default;

ui::WebView *WebVC::webView() const
{
    return m_webView;
}

void WebVC::loadView()
{
    auto *root = new ui::View(ui::Screen::bounds());
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_webView = new ui::WebView(root->bounds());
    m_webView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(m_webView);
    setView(root);
}

void WebVC::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Once: coming back from a pushed screen keeps the page and its history.
    if (m_loaded || !m_webView)
        return;
    m_loaded = true;
    m_webView->loadRequest(m_url);
}
