#pragma once

#include "../account/ScreenFixtureHost.h"

#include "video/KXVideoDatas.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "network/KXRequestObject.h"

#include "foundation/Reachability.h"
#include "support/DevServer.h"
#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QJsonDocument>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace videotest {

// The video services as the screens use them: a fresh sandbox, the day
// theme, the theme window of a phone-sized host as the delegate's window
// (where alerts go) with a plain root screen, the development server reset
// and the network on WiFi unless a test says otherwise.
class VideoScreenFixture : public accounttest::ScreenFixtureHost {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        takeOverDelegate();
        host = std::make_unique<ui::HostWindow>(ui::HostWindow::defaultSize());
        theme->switchToTheme(KXThemeTypeDay);
        showRoot(KXThemeWindow::shareInstance());
        host->show();
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        ui::Toast::dismiss();
        dropHost();
        restoreAfterScreens();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    static void setNetwork(fnd::Reachability::Status status) { fnd::Reachability::shared().setForcedStatus(status); }

    // A record from JSON text; "{{base}}" stands for the server's address.
    static std::shared_ptr<KXVideoDatas> record(QString json)
    {
        json.replace("{{base}}", server().baseUrl());
        return KXVideoDatas::createWithDictionary(QJsonDocument::fromJson(json.toUtf8()).toVariant());
    }
    static QString clip(const QString &name) { return server().baseUrl() + "/files/video/" + name; }

    // The visible action sheet of any window, or null.
    ui::ActionSheet *shownSheet() const
    {
        return dynamic_cast<ui::ActionSheet *>(ui::test::findViewInHost(host.get(), [](ui::View *v) {
            auto *sheet = dynamic_cast<ui::ActionSheet *>(v);
            return sheet && sheet->isVisible();
        }));
    }
    // The sheet's choices but cancel, in order.
    static QStringList choices(const ui::ActionSheet *sheet)
    {
        QStringList titles;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            if (i != sheet->cancelButtonIndex())
                titles << sheet->buttonTitle(i);
        return titles;
    }
    // Taps the sheet's choice of that title; false when it has none.
    static bool choose(ui::ActionSheet *sheet, const QString &title)
    {
        for (int i = 0; i < sheet->numberOfButtons(); ++i) {
            if (sheet->buttonTitle(i) == title) {
                ui::test::tap(sheet->button(i));
                ui::test::runFor(10);
                return true;
            }
        }
        return false;
    }
};

} // namespace videotest
