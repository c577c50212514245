#pragma once

// What the account screens' tests read back from a screen: the analytics
// events it recorded, the colours of the bundle's day and night tables as the
// screen shows them, and the whole phone saved as a PNG.

#include "analytics/AnalyticsClient.h"
#include "core/KXThemeWindow.h"
#include "core/kxcolor.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "ui/HostWindow.h"
#include "ui/testing/Rendering.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

struct AccountScreenChecks {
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
        const QString file = night ? "night__KXColorConfiger.plist" : "KXColorConfiger.plist";
        const auto table = fnd::PropertyList::readFile(fnd::Bundle::resource(file));
        if (!table)
            return {};
        return kxcolor::kx_colorWithHexString(table->toMap().value(key).toString().section('-', 0, 0));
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

    static ::testing::AssertionResult near(const QColor &actual, const QColor &expected, int tolerance = 8)
    {
        const int d = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                                std::abs(actual.blue() - expected.blue())});
        if (d <= tolerance)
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
