#include "web/WebUserAgent.h"

#include "web/WebEngineVersion.h"

#include <sys/utsname.h>

#include <cstdint>
#include <cstring>

namespace ui {
namespace {

// "Linux x86_64": the kernel's name and machine; a 32-bit build on a 64-bit
// kernel names both, as the engine does.
QString webAgentOperatingSystem()
{
    utsname names{};
    if (::uname(&names) != 0)
        return QStringLiteral("Linux");
    QString machine = QString::fromLatin1(names.machine);
    if (std::strcmp(names.machine, "x86_64") == 0 && sizeof(void *) == sizeof(std::int32_t))
        machine = QStringLiteral("i686 (x86_64)");
    return QString::fromLatin1(names.sysname) + QLatin1Char(' ') + machine;
}

} // namespace

QString WebUserAgent::engineDefault()
{
    static const QString agent = QStringLiteral("Mozilla/5.0 (X11; %1) AppleWebKit/537.36 (KHTML, like Gecko) "
                                                "QtWebEngine/%2 Chrome/%3 Safari/537.36")
                                     .arg(webAgentOperatingSystem(), QStringLiteral(KX_WEB_ENGINE_VERSION),
                                          QStringLiteral(KX_WEB_ENGINE_CHROMIUM_VERSION));
    return agent;
}

} // namespace ui
