#include "news/KXTaskWebVC.h"

#include "ui/overlays/Toast.h"
#include "web/WebView.h"

#include <QUrl>

KXTaskWebVC::KXTaskWebVC() = default;

KXTaskWebVC::~KXTaskWebVC()
{
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

ui::WebView *KXTaskWebVC::webView() const { return m_webView; }

void KXTaskWebVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ui::View *root = view();
    m_webView = new ui::WebView(root->bounds());
    m_webView->setDelegate(this);
    m_webView->setScalesPageToFit(true);
    m_webView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(m_webView);

    // Strict: a text the platform would not make an address of (blanks, stray
    // characters) leaves the screen empty instead of loading a guess.
    const QUrl address(m_url, QUrl::StrictMode);
    if (m_url.isEmpty() || !address.isValid())
        return;
    m_webView->loadRequest(address);
}

void KXTaskWebVC::webViewDidStartLoad(ui::WebView *) { ui::Toast::show(); }

void KXTaskWebVC::webViewDidFinishLoad(ui::WebView *) { ui::Toast::dismiss(); }

void KXTaskWebVC::webViewDidFailLoadWithError(ui::WebView *, const fnd::Error &) { ui::Toast::dismiss(); }
