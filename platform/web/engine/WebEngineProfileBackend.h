#pragma once

#include "web/WebEngineBackend.h"

class QWebEngineProfile;

namespace ui {

// The engine module's one backend. Every page uses the engine's default
// profile: cookies, cache and the user agent are shared by the whole process
// and kept in memory only. Reaching the profile starts the engine, so that
// waits for the first page.
class WebEngineProfileBackend : public WebEngineBackend {
public:
    static WebEngineProfileBackend &instance();

    std::unique_ptr<WebPageBackend> createPage(QWidget *parent, WebPageBackend::Events events) override;
    void setUserAgent(const QString &userAgent) override;
    bool showsScheme(const QString &scheme) const override;

private:
    QWebEngineProfile *startedProfile();
    void applyUserAgent(QWebEngineProfile *profile) const;

    bool m_started = false;
    // The engine's own agent, read from the profile when the engine starts,
    // before a custom one replaces it; going back to the default restores it.
    QString m_engineAgent;
    QString m_customAgent;
};

} // namespace ui
