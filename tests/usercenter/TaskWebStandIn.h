#pragma once

#include "ui/controllers/ViewController.h"

#include <QString>

namespace usercentertest {

// Registered as "KXTaskWebVC" where the build has no browser: the Me tab
// opens the currency help page by that name with its address and title.
class TaskWebStandIn : public ui::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)

public:
    TaskWebStandIn();
    ~TaskWebStandIn() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

private:
    QString m_url;
};

} // namespace usercentertest
