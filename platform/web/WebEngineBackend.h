#pragma once

#include "web/WebPageBackend.h"

#include <memory>

namespace ui {

// The process-wide side of the engine module: it makes the pages of web
// views and holds the user agent every page sends. The module defines one
// exported function, named by FactoryName, that answers its one instance.
class WebEngineBackend {
public:
    using Factory = WebEngineBackend *(*)();
    static constexpr const char *FactoryName = "kxWebEngineBackend";

    virtual ~WebEngineBackend() = default;

    // The first page starts the engine and its helper processes.
    virtual std::unique_ptr<WebPageBackend> createPage(QWidget *parent, WebPageBackend::Events events) = 0;
    // Sent by every page from now on; empty goes back to the engine's own.
    // Before the first page it is kept until the engine starts.
    virtual void setUserAgent(const QString &userAgent) = 0;
    // Whether the engine shows addresses of this scheme itself (its own and
    // the schemes registered with it).
    virtual bool showsScheme(const QString &scheme) const = 0;
};

} // namespace ui
