/*
 * Lets a web view carry two callbacks without a change to its own class. Each callback sits in a
 * small child object of the view and is found again by object name, so the view itself is the only
 * state. The public getters and setters differ just in the key they pass on to shared helpers.
 */
#include "news/WebViewGustomData.h"

#include "web/WebView.h"

#include <QObject>
#include <QString>

#include <utility>

namespace {

const QString kWebViewGustomDataSucessKey = QStringLiteral("SucessKey");
const QString kWebViewGustomDataFaildKey = QStringLiteral("FaildKey");

// One block, as a child of the web view under its key: the view's children
// go with the view, so the block lives exactly as long as it.
class WebViewGustomDataHolder : public QObject {
public:
    WebViewGustomDataHolder(const QString &key, QObject *parent)
        : QObject(parent)
    {
        setObjectName(key);
    }
    WebViewGustomData::Block block;
};

// Searches direct children only. Another child may bear the same name, so a name match whose cast
// fails moves on to the next child.
WebViewGustomDataHolder *webViewGustomDataHolder(const ui::WebView *webView, const QString &key)
{
    if (!webView)
        return nullptr;
    for (QObject *child : webView->children()) {
        if (child->objectName() != key)
            continue;
        // The holder class has no Q_OBJECT macro, so qobject_cast could not pick it out;
        // dynamic_cast can.
        if (auto *holder = dynamic_cast<WebViewGustomDataHolder *>(child))
            return holder;
    }
    return nullptr;
}

WebViewGustomData::Block webViewGustomDataBlock(const ui::WebView *webView, const QString &key)
{
    const WebViewGustomDataHolder *holder = webViewGustomDataHolder(webView, key);
    // Returns a copy, so replacing the stored block while a caller runs its copy does not destroy
    // the running one.
    return holder ? holder->block : WebViewGustomData::Block();
}

void setWebViewGustomDataBlock(ui::WebView *webView, const QString &key, WebViewGustomData::Block block)
{
    if (!webView)
        return;
    WebViewGustomDataHolder *holder = webViewGustomDataHolder(webView, key);
    // Reusing the holder keeps one child per key. Setting an empty block leaves the holder in
    // place, yet reads back like a key never set.
    if (!holder)
        holder = new WebViewGustomDataHolder(key, webView);
    holder->block = std::move(block);
}

} // namespace

namespace WebViewGustomData {

Block sucess(const ui::WebView *webView) { return webViewGustomDataBlock(webView, kWebViewGustomDataSucessKey); }

void setSucess(ui::WebView *webView, Block block)
{
    setWebViewGustomDataBlock(webView, kWebViewGustomDataSucessKey, std::move(block));
}

Block faild(const ui::WebView *webView) { return webViewGustomDataBlock(webView, kWebViewGustomDataFaildKey); }

void setFaild(ui::WebView *webView, Block block)
{
    setWebViewGustomDataBlock(webView, kWebViewGustomDataFaildKey, std::move(block));
}

} // namespace WebViewGustomData
