#pragma once

#include "AccountScreenChecks.h"
#include "AppWindowHost.h"
#include "ShareSheetTaps.h"
#include "account/KXShareManager.h"
#include "account/KXShareParameters.h"
#include "account/ShareSheet.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/KXThemeWindow.h"
#include "core/QStringPrinter.h"

#include "share/ShareService.h"

#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QVariantMap>

#include <memory>

namespace sharetest {

// The share sheet as the application shows it: a fresh sandbox, nobody logged
// in, the theme window of a phone-sized host as the delegate's window (where
// the sheet and toasts go), the network reachable, animations finishing at
// once and the sharing service registered from the bundle's keys, every
// platform answering from a script (an unscripted share would put up the
// service's consent panel).
class ShareSheetFixture : public accounttest::AppWindowHost, protected AccountScreenChecks {
protected:
    void SetUp() override
    {
        takeOverEngine();
        service().reset();
        KXShareManager::registerWithKeys(
            KXAppEngine::dictionaryForSystemKey(KXShareManager::ShareKeysSystemKey).value_or(QVariantMap()));
        ui::Animation::setCompleteImmediately(true);
        ui::Toast::setMinimumDisplayTime(0);
        KXAppEngine::loadColorConfigDic();
        takeOverDelegate();
        openHost(KXThemeTypeDay);
    }
    void TearDown() override
    {
        closeHost();
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        service().reset();
        ui::Animation::setCompleteImmediately(false);
        restoreApplication();
        KXAppEngine::loadColorConfigDic();
    }

    static share::ShareService &service() { return share::ShareService::shared(); }

    // A new phone of the default size in the theme, a plain screen at its root.
    void openHost(KXThemeType themeType)
    {
        closeHost();
        host = std::make_unique<ui::HostWindow>(ui::HostWindow::defaultSize());
        host->show();
        KXThemeWindow *themeWindow = KXThemeWindow::shareInstance();
        theme->switchToTheme(themeType);
        showRoot(themeWindow);
    }

    // The sheet on the delegate's window, or null.
    ShareSheet *shownSheet() const
    {
        for (ui::View *child : window->subviews())
            if (auto *sheet = dynamic_cast<ShareSheet *>(child))
                return sheet;
        return nullptr;
    }
    // Taps the channel's button as the user does.
    static void pick(ShareSheet *sheet, const QString &channel) { sharetest::pickChannel(sheet, channel); }
    // The next share to the target ends so.
    static void script(int target, share::ResponseState state, const fnd::Error &error = {})
    {
        service().scriptNextOutcome(target, {state, {}, error});
    }
    static fnd::Error shareError(int code, const QString &message)
    {
        QVariantMap info{{fnd::Error::LocalizedDescriptionKey, QStringLiteral("share failed")}};
        if (!message.isNull())
            info.insert(QStringLiteral("error_message"), message);
        return fnd::Error(QStringLiteral("share.test"), code, info);
    }
    // Waits until the service recorded this many shares.
    static bool sharedCount(int count)
    {
        return ui::test::runUntil([count] { return service().sharedItems().size() >= count; }, 5000)
            && service().sharedItems().size() == count;
    }
    // Waits until the sheet is gone: hidden and every outcome it waited for handled.
    static bool gone(const QPointer<ShareSheet> &sheet)
    {
        return ui::test::runUntil([&] { return sheet.isNull(); }, 5000);
    }
    // Takes down whatever toast shows, so the next check sees only its own.
    static void clearToast() { ui::Toast::dismiss(); }
    // A colour key of the bundle's table as the phone shows it.
    static QColor keyOnScreen(const QString &key, bool night) { return onScreen(tableColor(night, key), night); }
    static QVariant logo512() { return QVariant::fromValue(ui::imageNamed(QStringLiteral("logo512"))); }
    static QVariant picture(const QString &name) { return QVariant::fromValue(ui::imageNamed(name)); }

    // Whether two parameter-set pictures are the same (images by their pixels).
    static ::testing::AssertionResult samePicture(const QVariant &actual, const QVariant &expected)
    {
        const bool images = actual.metaType() == QMetaType::fromType<ui::Image>()
            && expected.metaType() == QMetaType::fromType<ui::Image>();
        const bool same = images ? actual.value<ui::Image>() == expected.value<ui::Image>()
                                 : actual.metaType() == expected.metaType() && actual == expected;
        if (same)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "picture of type " << actual.metaType().name() << " \""
                                             << actual.toString().toStdString() << "\", expected "
                                             << expected.metaType().name() << " \""
                                             << expected.toString().toStdString() << "\"";
    }

private:
    void closeHost()
    {
        if (!host)
            return;
        ui::Toast::dismiss();
        dropHost();
    }
};

} // namespace sharetest
