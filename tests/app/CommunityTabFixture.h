#pragma once

#include "StartupFixture.h"

#include "community/CommunityScreens.h"
#include "core/KXThemeWindow.h"
#include "post/PostScreens.h"
#include "post/header/PostHeaderScreens.h"

#include "analytics/AnalyticsClient.h"

#include <QFile>
#include <QString>

#include <utility>

// The running application with a community tab to show: the screens its
// tabs and rows open registered as AppDelegate::initialize registers them,
// and the analytics client recording in real time into an emptied file.
class CommunityTabFixture : public StartupFixture {
protected:
    explicit CommunityTabFixture(QString appKey) : m_appKey(std::move(appKey)) {}

    void SetUp() override
    {
        StartupFixture::SetUp();
        // The application's shared window, when an earlier test of the process
        // made it while no host window was up, belongs to no host and never
        // receives a touch: this launch makes its own on this test's host.
        if (KXThemeWindow *stale = KXThemeWindow::shareInstance(); stale->host() != &host)
            delete stale;
        CommunityScreens::registerAll();
        PostScreens::registerAll();
        PostHeaderScreens::registerAll();
        analytics::AnalyticsClient::shared().startWithAppKey(m_appKey, analytics::AnalyticsClient::ReportRealtime,
                                                             "test");
        QFile::remove(analytics::AnalyticsClient::eventFilePath());
    }
    void TearDown() override
    {
        analytics::AnalyticsClient::shared().reset();
        StartupFixture::TearDown();
    }

private:
    QString m_appKey;
};
