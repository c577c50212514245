#pragma once

#include "core/BaseViewController.h"

#include <QUrl>

namespace wallettest {

// What the browser of the news pages takes from its openers (that screen is
// not part of these tests): the address and the title, by name "WebVC".
class BrowserStandIn : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl)

public:
    BrowserStandIn();
    ~BrowserStandIn() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }

private:
    QUrl m_url;
};

} // namespace wallettest
