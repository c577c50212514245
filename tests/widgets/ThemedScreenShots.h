#pragma once

#include "ThemeShotFixture.h"

#include "core/KXThemeManager.h"

#include "ui/Geometry.h"
#include "ui/View.h"
#include "ui/testing/Rendering.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

// Pictures of a screen fixture's views in the day and the night theme (the
// parameter, KXThemeTypeDay or KXThemeTypeNight): the fixture's own theme
// manager switched for the test and back to day after it, the pictures kept
// in a folder of this process's own (removed after the test) and read back
// for their colours.
template <class Fixture>
class ThemedScreenShots : public Fixture, public ::testing::WithParamInterface<int> {
protected:
    static constexpr double kThemedShotScale = 2;

    // `layOutFirst`: lays out a view before taking its picture, for screens
    // whose layout the picture alone does not bring about.
    explicit ThemedScreenShots(QString folderName, bool layOutFirst = false)
        : m_folderName(std::move(folderName)), m_layOutFirst(layOutFirst)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Fixture::SetUp());
        this->theme->switchToTheme(GetParam());
        folder = QDir::tempPath() + "/" + m_folderName + "-" + QString::number(QCoreApplication::applicationPid());
    }
    void TearDown() override
    {
        this->theme->switchToTheme(KXThemeTypeDay);
        QDir(folder).removeRecursively();
        Fixture::TearDown();
    }

    bool night() const { return GetParam() == KXThemeTypeNight; }
    QColor color(const QString &key) const { return testcolors::bundleTableColor(night(), key); }
    QImage shoot(ui::View *view, const QString &name)
    {
        if (m_layOutFirst)
            view->layoutIfNeeded();
        return widgetshots::keepShot(ui::test::render(view, kThemedShotScale), folder, name, night());
    }
    QColor at(const QImage &shot, double x, double y) const
    {
        return shot.pixelColor(int(x * kThemedShotScale), int(y * kThemedShotScale));
    }
    // The pixels of the area drawn in the colour.
    int inArea(const QImage &shot, const ui::Rect &area, const QColor &wanted) const
    {
        return inArea(shot, area, [&](const QColor &c) { return widgetshots::isDrawnAs(c, wanted, 12); });
    }
    int inArea(const QImage &shot, const ui::Rect &area, const std::function<bool(const QColor &)> &matches) const
    {
        return widgetshots::countPixels(shot, area, kThemedShotScale, matches);
    }

    QString folder;

private:
    QString m_folderName;
    bool m_layOutFirst;
};
