/*
 * Puts every page on the engine's default profile and sets that profile up once, when the first
 * page is made. A user agent given earlier is only stored, and startedProfile applies it then; one
 * given later goes to the profile at once.
 */
#include "web/engine/WebEngineProfileBackend.h"

#include "web/engine/WebEnginePageBackend.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace ui {

WebEngineProfileBackend &WebEngineProfileBackend::instance()
{
    static WebEngineProfileBackend backend;
    return backend;
}

std::unique_ptr<WebPageBackend> WebEngineProfileBackend::createPage(QWidget *parent, WebPageBackend::Events events)
{
    return std::make_unique<WebEnginePageBackend>(startedProfile(), parent, std::move(events));
}

void WebEngineProfileBackend::setUserAgent(const QString &userAgent)
{
    m_customAgent = userAgent;
    if (m_started)
        applyUserAgent(QWebEngineProfile::defaultProfile());
}

bool WebEngineProfileBackend::showsScheme(const QString &scheme) const
{
    const QByteArray name = scheme.toLatin1();
    // An unregistered name yields a default scheme with no name, so the comparison fails for it.
    return QWebEngineUrlScheme::schemeByName(name).name() == name;
}

QWebEngineProfile *WebEngineProfileBackend::startedProfile()
{
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    if (!m_started) {
        m_started = true;
        m_engineAgent = profile->httpUserAgent();
        // Pages are asked for afresh every time: the application drops one
        // request's cached reply before each navigation, which the engine's
        // own cache offers no way to do.
        profile->setHttpCacheType(QWebEngineProfile::NoCache);
        if (!m_customAgent.isEmpty())
            applyUserAgent(profile);
    }
    return profile;
}

void WebEngineProfileBackend::applyUserAgent(QWebEngineProfile *profile) const
{
    // Both callers get here only after m_started is set, and m_engineAgent is filled by then.
    profile->setHttpUserAgent(m_customAgent.isEmpty() ? m_engineAgent : m_customAgent);
}

} // namespace ui
