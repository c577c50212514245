#pragma once

#include "foundation/Error.h"
#include "web/WebRequest.h"

#include <QUrl>

namespace ui {

class WebView;

// Why a navigation is about to happen. The engine reports a navigation that a
// page's script starts after loading (location.href = ...) as a link click;
// one started while the page loads, a redirect, and every load asked for by
// the application (loadRequest, loadHTMLString) come as Other.
enum class WebNavigationType {
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    Other,
};

// What the owner of a web view learns about its loads and decides about its
// navigations. Every call is optional; the defaults allow every navigation.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // Asked before the engine loads anything for a navigation, of the page or
    // of one of its frames (request.isMainFrame tells which; the application's
    // own bridge answers false here for its addresses). A refused navigation
    // leaves the page as it is: no start, finish or failure follows. For
    // loadHTMLString the address is the base address (about:blank without
    // one). The address's absolute text as the page itself gives it
    // (percent-encoded, as a link's href reads) is request.absoluteString();
    // plain url.toString() decodes spaces and non-ASCII characters.
    virtual bool webViewShouldStartLoadWithRequestNavigationType(WebView *webView, const WebRequest &request,
                                                                 WebNavigationType type)
    {
        return true;
    }
    // Once per page load, refused navigations and same-page jumps excluded.
    virtual void webViewDidStartLoad(WebView *webView) {}
    // Once per load that showed a document, HTTP error pages included (the
    // server's page is what is shown, as the platform's web views do).
    virtual void webViewDidFinishLoad(WebView *webView) {}
    // Once per load that ended without a document: no connection, a name that
    // does not resolve, or a load stopped or replaced by another one
    // (WebView::LoadErrorDomain, the engine's error code).
    virtual void webViewDidFailLoadWithError(WebView *webView, const fnd::Error &error) {}
};

} // namespace ui
