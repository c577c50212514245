#include "web/WebEngineModule.h"

#include "foundation/ModuleBackend.h"
#include "web/WebEngineBackend.h"

#include <QLoggingCategory>

namespace ui {
namespace {

Q_LOGGING_CATEGORY(lcWebEngineModule, "ui.web.module", QtInfoMsg)

fnd::ModuleBackend<WebEngineBackend> &webEngineModule()
{
    static fnd::ModuleBackend<WebEngineBackend> module(QStringLiteral(KX_WEB_ENGINE_MODULE_FILE),
                                                       QStringLiteral("web engine"), &lcWebEngineModule);
    return module;
}

} // namespace

WebEngineBackend *WebEngineModule::backend()
{
    return webEngineModule().backend();
}

bool WebEngineModule::isLoaded()
{
    return webEngineModule().isLoaded();
}

QString WebEngineModule::loadError()
{
    return webEngineModule().loadError();
}

QString WebEngineModule::filePath()
{
    return webEngineModule().filePath();
}

} // namespace ui
