/*
 * Hands each navigation question from the engine to the function given at construction; without a
 * function, every navigation is allowed.
 */
#include "web/engine/WebEnginePage.h"

namespace ui {

WebEnginePage::WebEnginePage(QWebEngineProfile *profile, QObject *parent, Decision decision)
    : QWebEnginePage(profile, parent), m_decision(std::move(decision))
{
}

bool WebEnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    return m_decision ? m_decision(url, type, isMainFrame) : true;
}

} // namespace ui
