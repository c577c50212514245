#pragma once

// The application object the screen benchmarks run in: offscreen unless a
// platform is named, a sandbox of its own, and the theme with its colours
// (rows and rich text take their colours from it; without it each themed
// colour would be a failed file read).

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"

#include "foundation/Sandbox.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

class ThemedBenchApplication {
public:
    ThemedBenchApplication(int &argc, char **argv) : m_app(argc, argv)
    {
        fnd::Sandbox::setRoot(m_sandbox.path());
        KXAppEngine::registerManager(std::make_shared<KXThemeManager>());
        KXAppEngine::loadColorConfigDic();
    }

private:
    // Set before the application object reads it.
    struct OffscreenByDefault {
        OffscreenByDefault()
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    } m_platform;
    QApplication m_app;
    QTemporaryDir m_sandbox;
};
