#pragma once

#include "core/BaseViewController.h"

#include <QUrl>

namespace matchtest {

// What the news pages' browser takes from the match page (that screen is not
// part of these tests): the address, the tool bar and the closing left
// button, by the name "WebVC".
class MatchBrowserStandIn : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
    Q_PROPERTY(bool isShowTool READ isShowTool WRITE setIsShowTool)
    Q_PROPERTY(bool isLeftBtnClose READ isLeftBtnClose WRITE setIsLeftBtnClose)
    Q_PROPERTY(QString title READ pageTitle WRITE setPageTitle)

public:
    MatchBrowserStandIn();
    ~MatchBrowserStandIn() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    bool isShowTool() const { return m_isShowTool; }
    void setIsShowTool(bool show) { m_isShowTool = show; }
    bool isLeftBtnClose() const { return m_isLeftBtnClose; }
    void setIsLeftBtnClose(bool close) { m_isLeftBtnClose = close; }
    QString pageTitle() const { return m_pageTitle; }
    void setPageTitle(const QString &title) { m_pageTitle = title; }

    // Registers the stand-in under the browser's name; harmless to repeat.
    static bool registerAsBrowser();

private:
    QUrl m_url;
    bool m_isShowTool = false;
    bool m_isLeftBtnClose = false;
    QString m_pageTitle;
};

} // namespace matchtest
