#pragma once

#include "GuessScreenFixture.h"

#include "guess/BetMapModel.h"
#include "guess/screens/GuessProfitMapView.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QVariantMap>

#include <memory>

namespace guessscreenstest {

// A reward-tier map as wide as the profit board on a 375-point phone, and
// records of tiers built here.
class GuessProfitMapFixture : public GuessScreenFixture {
protected:
    static constexpr double MapWidth = 351;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GuessScreenFixture::SetUp());
        map = std::make_unique<GuessProfitMapView>(ui::Rect(0, 0, MapWidth, MapWidth / 2.21));
        map->setModel(nullptr);
    }
    void TearDown() override
    {
        map.reset();
        GuessScreenFixture::TearDown();
    }

    static std::shared_ptr<BetMapModel> tiers(qint64 total, qint64 level, qint64 next, const QString &target = {})
    {
        return BetMapModel::modelWithDictionary(QVariantMap{
            {"level_total", total},
            {"level_num", level},
            {"next_target", target},
            {"current", QVariantMap{{"reward", "10QB"}, {"level_num", level}}},
            {"next", QVariantMap{{"reward", "20QB"}, {"level_num", next}}},
            {"destination", QVariantMap{{"reward", "500QB"}, {"level_num", total}}},
        });
    }
    // Shows the record and lets the layout, the drawing and the queued
    // copies of the markers' places run.
    void show(std::shared_ptr<BetMapModel> model)
    {
        map->setModel(std::move(model));
        settle();
    }
    void settle()
    {
        map->layoutIfNeeded();
        map->snapshot();
        ui::test::runFor(10);
        ui::test::runFor(10);
    }
    // Where on the road the marker stands (NaN when off the road).
    double roadTime(ui::View *marker) const
    {
        const ui::Point p = marker->presentationPosition();
        const auto &path = map->bezierPath();
        double best = std::nan(""), bestDistance = 1e9;
        for (int i = 0; i <= 20000; ++i) {
            const double t = i / 20000.0;
            const double d = path->pointAtTime(t).distanceTo(p);
            if (d < bestDistance) {
                bestDistance = d;
                best = t;
            }
        }
        return bestDistance < 0.05 ? best : std::nan("");
    }
    static QString under(ui::ImageView *marker)
    {
        auto *label = qobject_cast<ui::Label *>(marker->viewWithTag(GuessProfitMapView::DescriptionTag));
        return label ? label->text() : QStringLiteral("<none>");
    }
    static ui::Label *above(ui::ImageView *marker)
    {
        return qobject_cast<ui::Label *>(marker->viewWithTag(GuessProfitMapView::TopDescriptionTag));
    }

    std::unique_ptr<GuessProfitMapView> map;
};

} // namespace guessscreenstest
