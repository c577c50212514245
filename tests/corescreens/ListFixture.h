#pragma once

#include "foundation/Reachability.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <optional>

namespace pagedlisttest {

// A fresh sandbox and a shown window, animations that finish at once, and a
// network that reads as WiFi (offline, the load-more row holds back its
// asks); the network state is put back afterwards.
class ListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_network = fnd::Reachability::shared().forcedStatus();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        ui::Animation::setCompleteImmediately(true);
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        ui::Animation::setCompleteImmediately(false);
        fnd::Reachability::shared().setForcedStatus(m_network);
    }

    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    ui::Window window{&host};

private:
    std::optional<fnd::Reachability::Status> m_network;
};

} // namespace pagedlisttest
