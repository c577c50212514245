#pragma once

#include "DataPackFiles.h"
#include "NetworkFixture.h"

#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/OverlayClock.h"
#include "ui/overlays/Toast.h"

#include "foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QThread>

#include <memory>

namespace packtest {

// Counts the announcements of a new data pack and where they ran.
struct PackAnnouncements {
    PackAnnouncements()
    {
        token = fnd::NotificationCenter::defaultCenter().addObserver(
            KXUpdateDataManager::BaseDataHasNewNotification, {}, nullptr, [this](const fnd::Notification &n) {
                ++count;
                object = n.object;
                onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
                versionSeen = KXUpdateDataManager::versionString();
            });
    }
    ~PackAnnouncements() { fnd::NotificationCenter::defaultCenter().removeObserver(token); }
    fnd::NotificationCenter::Token token;
    int count = 0;
    QVariant object;
    bool onMainThread = true;
    QString versionSeen;
};

// Overlay time that stands still: a toast stays until something replaces it.
class FrozenOverlayClock : public ui::OverlayClock {
public:
    FrozenOverlayClock() { ui::OverlayClock::setCurrent(this); }
    ~FrozenOverlayClock() override { ui::OverlayClock::setCurrent(nullptr); }
    double now() const override { return 0; }

protected:
    void runLater(double, Task) override {}
};

// A screen to show alerts and the progress bar on, toasts that stay, the shared updater back
// to its first state, and the remote switch of the update question on.
class UpdateFixture : public nwtest::NetworkFixture {
protected:
    void SetUp() override
    {
        nwtest::NetworkFixture::SetUp();
        ui::Animation::setCompleteImmediately(true);
        clock = std::make_unique<FrozenOverlayClock>();
        host = std::make_unique<ui::HostWindow>(ui::Size(375, 667));
        host->show();
        window = new ui::Window(host.get());
        window->makeKeyAndVisible();
        manager().reset();
        KXUpdateDataManager::updateLocalData();
        setRemote({{"f_verify_update", "1"}});
    }
    void TearDown() override
    {
        manager().reset();
        KXDataPackInstaller::setStepHook({});
        if (!QTest::qWaitFor([] { return !KXDataPackInstaller::isInstalling(); }, 5000))
            ADD_FAILURE() << "an installation was still running";
        clock.reset();
        ui::Toast::dismiss();
        host.reset();
        ui::View::deleteUnclaimedViews();
        ui::Animation::setCompleteImmediately(false);
        nwtest::NetworkFixture::TearDown();
    }

    static KXUpdateDataManager &manager() { return KXUpdateDataManager::shareInstance(); }

    // The remote configuration, as a stored file.
    static void setRemote(const QVariantMap &values);

    // The reply of the next checks: an offer, or any whole envelope.
    static void offer(const QJsonObject &dataPkg)
    {
        nwtest::setEnvelopeReply(KXUpdateDataManager::CheckAction,
                                 QJsonDocument(QJsonObject{{"code", 200}, {"data", QJsonObject{{"dataPkg", dataPkg}}}})
                                     .toJson(QJsonDocument::Compact));
    }
    static QJsonObject silentOffer(const QString &archive, int version)
    {
        return QJsonObject{{"version", version}, {"ossUrl", archiveAddress(archive)}, {"pushWay", 2}};
    }

    // Checks once and waits for the answer.
    static void check()
    {
        const qsizetype before = nwtest::requestsFor(KXUpdateDataManager::CheckAction).size();
        manager().checkDataUpdate();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return nwtest::requestsFor(KXUpdateDataManager::CheckAction).size() > before
                       && manager().checkUpdateHandl() == -1;
            },
            10000));
        QTest::qWait(20);
    }
    static void waitUntilIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return !manager().isBusy(); }, 10000));
        QTest::qWait(20);
    }
    // The archive downloads the server saw.
    static int archiveRequests();

    static ui::AlertView *openAlert()
    {
        const auto alerts = ui::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    std::unique_ptr<FrozenOverlayClock> clock;
    std::unique_ptr<ui::HostWindow> host;
    ui::Window *window = nullptr;
};

} // namespace packtest
