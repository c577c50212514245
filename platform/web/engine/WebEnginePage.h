#pragma once

#include <QWebEnginePage>

#include <functional>

namespace ui {

// The engine's page with its navigation decision handed to a function (the
// web view's), since the engine asks it through a virtual method only.
class WebEnginePage : public QWebEnginePage {
    Q_OBJECT

public:
    using Decision = std::function<bool(const QUrl &url, NavigationType type, bool isMainFrame)>;

    WebEnginePage(QWebEngineProfile *profile, QObject *parent, Decision decision);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    Decision m_decision;
};

} // namespace ui
