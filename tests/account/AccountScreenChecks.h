#pragma once

// What the account screens' tests do to a screen and read back from it:
// typing as the user does, the toasts it shows, the requests the development
// server got, the analytics events it recorded, the colours of the bundle's
// day and night tables as the screen shows them, and the whole phone saved as
// a PNG.

#include "../core/BundleColorTable.h"
#include "SampleLogin.h"

#include "account/KXAccountRequests.h"
#include "account/KXUser.h"
#include "analytics/AnalyticsClient.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeWindow.h"
#include "core/kxcolor.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "support/DevServer.h"
#include "ui/HostWindow.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

struct AccountScreenChecks {
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // Typing as the user does, through the field's editor. Letters past ASCII
    // come committed by the input method, one at a time.
    static void type(ui::TextField *field, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(field->editor(), QString(c));
                continue;
            }
            QInputMethodEvent event;
            event.setCommitString(QString(c));
            QApplication::sendEvent(field->editor(), &event);
        }
    }
    static void deleteBackward(ui::TextField *field) { QTest::keyClick(field->editor(), Qt::Key_Backspace); }

    // Waits for the toast of that kind and text; fails when another shows.
    static ::testing::AssertionResult toastShows(ui::Toast::Kind kind, const QString &text)
    {
        ui::test::runUntil([&] { return ui::Toast::kind() == kind && ui::Toast::status() == text; }, 10000);
        if (ui::Toast::kind() == kind && ui::Toast::status() == text)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "toast " << int(ui::Toast::kind()) << " \""
                                             << ui::Toast::status().toStdString() << "\" instead of \""
                                             << text.toStdString() << "\"";
    }

    // The remote switches of the configuration, as the server would send them.
    static void setSwitches(const QVariantMap &switches)
    {
        QDir().mkpath(fnd::Sandbox::caches());
        ASSERT_TRUE(fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", switches,
                                                 fnd::PropertyList::Format::Xml));
        KXAppEngine::loadUCMConfigDic();
    }

    // Waits until the server has this many requests of the action.
    static QList<QJsonObject> waitForRequests(const QString &action, int count = 1)
    {
        ui::test::runUntil([&] { return server().requestsFor(action).size() >= count; }, 5000);
        return server().requestsFor(action);
    }
    static QVariantMap paramsOf(const QJsonObject &request) { return request.value("params").toObject().toVariantMap(); }

    // The sample account logged in through the server, as the login screen does.
    static void logInSample() { testsupport::logInSample(5000); }

    // The code the server last sent to the phone, read as a tester would.
    static QString lastCode(const QString &phone)
    {
        const QByteArray body = server().post("/api/devserver.lastcode", "phone=" + phone.toUtf8());
        return QJsonDocument::fromJson(body).object().value("data").toObject().value("code").toString();
    }

    // The analytics events recorded so far, by name.
    static QStringList recordedEvents()
    {
        analytics::AnalyticsClient::shared().flush();
        QFile file(analytics::AnalyticsClient::eventFilePath());
        QStringList names;
        if (!file.open(QIODevice::ReadOnly))
            return names;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            if (record.value("type") == "event")
                names << record.value("event").toString();
        }
        return names;
    }

    // A colour of the bundle's day or night table, read from the file.
    static QColor tableColor(bool night, const QString &key)
    {
        return testcolors::bundleTableColor(night, key);
    }

    // As the screen shows it: under the night cover at night.
    static QColor onScreen(const QColor &color, bool night)
    {
        if (!night)
            return color;
        const double t = KXThemeWindow::NightCoverAlpha;
        return QColor::fromRgbF(float(color.redF() * (1 - t)), float(color.greenF() * (1 - t)),
                                float(color.blueF() * (1 - t)));
    }

    // Within `tolerance` on every channel. The plain answer, for the pixel
    // counters: near() builds a message for every pixel that misses.
    static bool isNear(const QColor &actual, const QColor &expected, int tolerance = 8)
    {
        const int d = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                                std::abs(actual.blue() - expected.blue())});
        return d <= tolerance;
    }

    static ::testing::AssertionResult near(const QColor &actual, const QColor &expected, int tolerance = 8)
    {
        if (isNear(actual, expected, tolerance))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << actual.name().toStdString() << ", expected "
                                             << expected.name().toStdString();
    }

    // The whole phone as a PNG under the sandbox (and in $ACCOUNT_SHOTS when set).
    static QImage saveShot(ui::HostWindow *host, const QString &sandboxRoot, const QString &name)
    {
        const QString folder = sandboxRoot + "/shots";
        QDir().mkpath(folder);
        const QString file = folder + "/" + name + ".png";
        EXPECT_TRUE(ui::test::savePng(ui::test::renderHost(host, 1), file)) << name.toStdString();
        if (qEnvironmentVariableIsSet("ACCOUNT_SHOTS")) {
            const QString copy = qEnvironmentVariable("ACCOUNT_SHOTS") + "/" + name + ".png";
            QFile::remove(copy);
            QFile::copy(file, copy);
        }
        return QImage(file);
    }
};
