#include "web/WebEngineModule.h"

#include "web/WebEngineBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>

namespace ui {
namespace {

Q_LOGGING_CATEGORY(lcWebEngineModule, "ui.web.module", QtInfoMsg)

struct WebEngineModuleState {
    bool tried = false;
    WebEngineBackend *backend = nullptr;
    QString error;
};

WebEngineModuleState &webEngineModuleState()
{
    static WebEngineModuleState state;
    return state;
}

WebEngineModuleState loadWebEngineModule()
{
    WebEngineModuleState state;
    state.tried = true;
    const QString path = WebEngineModule::filePath();
    // Never unloaded: the engine keeps threads and callbacks of its own
    // until the process ends.
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    auto factory = reinterpret_cast<WebEngineBackend::Factory>(library.resolve(WebEngineBackend::FactoryName));
    if (!factory) {
        state.error = QStringLiteral("the web engine module %1 could not be loaded: %2").arg(path, library.errorString());
        return state;
    }
    state.backend = factory();
    if (!state.backend)
        state.error = QStringLiteral("the web engine module %1 gave no engine").arg(path);
    return state;
}

} // namespace

WebEngineBackend *WebEngineModule::backend()
{
    WebEngineModuleState &state = webEngineModuleState();
    // Without the application's folder a bare file name would send the
    // loader through its search path, which the environment can change.
    if (!state.tried && QCoreApplication::instance()) {
        state = loadWebEngineModule();
        if (state.backend)
            qCDebug(lcWebEngineModule) << "loaded" << filePath();
        else
            qCWarning(lcWebEngineModule).noquote() << state.error;
    }
    return state.backend;
}

bool WebEngineModule::isLoaded()
{
    return webEngineModuleState().backend != nullptr;
}

QString WebEngineModule::loadError()
{
    return webEngineModuleState().error;
}

QString WebEngineModule::filePath()
{
    // The executable's own folder, never a path from the environment or the
    // command line: whatever is loaded here runs inside the application.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KX_WEB_ENGINE_MODULE_FILE));
}

} // namespace ui
