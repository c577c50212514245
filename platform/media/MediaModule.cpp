/*
 * Owns the single lazily loaded media engine module and connects its messages to the project's log
 * when the load succeeds.
 */
#include "media/MediaModule.h"

#include "foundation/ModuleBackend.h"
#include "media/MediaBackend.h"
#include "media/MediaLog.h"

namespace media {
namespace {

Q_LOGGING_CATEGORY(lcMediaModule, "media.module", QtInfoMsg)

fnd::ModuleBackend<MediaBackend> &mediaModule()
{
    static fnd::ModuleBackend<MediaBackend> module(QStringLiteral(KX_MEDIA_MODULE_FILE), QStringLiteral("media engine"),
                                                   &lcMediaModule);
    return module;
}

} // namespace

MediaBackend *MediaModule::backend()
{
    fnd::ModuleBackend<MediaBackend> &module = mediaModule();
    // Must be read before module.backend(), which does the loading: afterwards it would already be
    // loaded and the sink never set. After a failed load the backend is null and there is nothing
    // to connect.
    const bool first = !module.isLoaded();
    MediaBackend *backend = module.backend();
    // FFmpeg's messages follow the players' settings from the start.
    if (first && backend)
        backend->setLogSink(&MediaLog::sink());
    return backend;
}

bool MediaModule::isLoaded()
{
    return mediaModule().isLoaded();
}

QString MediaModule::loadError()
{
    return mediaModule().loadError();
}

QString MediaModule::filePath()
{
    return mediaModule().filePath();
}

} // namespace media
