#pragma once

#include <functional>

namespace ui {
class WebView;
}

// A success block and a failure block that any web view can carry for
// whoever loads pages in it. The blocks are held by the web view itself and
// go with it; nothing here calls them.
namespace WebViewGustomData {

using Block = std::function<void()>;

// An empty block when none was set (or for a null web view).
Block sucess(const ui::WebView *webView);
void setSucess(ui::WebView *webView, Block block);
Block faild(const ui::WebView *webView);
void setFaild(ui::WebView *webView, Block block);

} // namespace WebViewGustomData
