#pragma once

#include "ui/controllers/ViewController.h"

#include <QUrl>

namespace guessscreenstest {

// Registered as "WebVC" in these tests: the browser lives above the guessing
// screens, which open it by that name with its address and title.
class RulesPageStandIn : public ui::ViewController {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl)

public:
    RulesPageStandIn();
    ~RulesPageStandIn() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }

private:
    QUrl m_url;
};

} // namespace guessscreenstest
