#pragma once

#include "ui/controllers/ViewController.h"

#include <QUrl>

// The in-application browser's by-name face (its class name and the
// properties openers set) where the web engine is not built: screens that
// open "WebVC" by name get this one in the user-centre tests.
class BrowserStandIn : public ui::ViewController {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
    Q_PROPERTY(bool isShowTool READ isShowTool WRITE setIsShowTool)

public:
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    bool isShowTool() const { return m_isShowTool; }
    void setIsShowTool(bool show) { m_isShowTool = show; }

private:
    QUrl m_url;
    bool m_isShowTool = true;
};
