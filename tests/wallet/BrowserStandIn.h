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

// A screen of another part, opened by name (the personal profile, the
// community square); absent names stay absent.
class NamedStandIn : public BaseViewController {
    Q_OBJECT

public:
    NamedStandIn();
    ~NamedStandIn() override;
};
// One type a name: the registry keeps a type under one name.
class ProfileStandIn : public NamedStandIn {};
class SquareStandIn : public NamedStandIn {};

} // namespace wallettest
