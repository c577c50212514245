#pragma once

#include "BundleColorTable.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/kxcolor.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A fresh sandbox and host window, a theme manager registered with the
// engine in place of whatever other tests registered, and animations that
// finish at once (tests that watch a fade switch that off themselves).
class ThemeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = KXAppEngine::shareEngine().managerArray();
        for (const auto &manager : m_saved)
            KXAppEngine::unregisterManager(manager);
        manager = std::make_shared<KXThemeManager>();
        KXAppEngine::registerManager(manager);
        ui::Animation::setCompleteImmediately(true);
        KXAppEngine::loadColorConfigDic();
    }
    void TearDown() override
    {
        ui::Animation::setCompleteImmediately(false);
        for (const auto &m : std::vector<KXAppEngine::Manager>(KXAppEngine::shareEngine().managerArray()))
            KXAppEngine::unregisterManager(m);
        for (const auto &m : m_saved)
            KXAppEngine::registerManager(m);
        KXAppEngine::loadColorConfigDic();
    }

    // The first colour of a key as the bundle's day or night table writes it,
    // read from the file itself.
    static QColor tableColor(bool night, const QString &key)
    {
        return testcolors::bundleTableColor(night, key);
    }

    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    std::shared_ptr<KXThemeManager> manager;

private:
    std::vector<KXAppEngine::Manager> m_saved;
};
