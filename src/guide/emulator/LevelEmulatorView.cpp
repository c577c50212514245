/*
 * Builds a complete level emulator from parallel arrays: the attribute lists become models, the
 * models fill a grid, and a level chooser and a star row are stacked above it. After that, control
 * runs one way. The chooser and the star row each report a change to a block, which passes the
 * number to the grid. The grid is made first because both blocks need it as their target.
 */
#include "guide/emulator/LevelEmulatorView.h"

#include "guide/emulator/LevelChooseView.h"
#include "guide/emulator/PropertyValueView.h"

#include "widgets/StarLevelView.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"

#include <QPointer>

LevelEmulatorView::LevelEmulatorView(const ui::Rect &frame) : ui::View(frame) {}

bool LevelEmulatorView::registerByName()
{
    // The static local runs the registration on the first call only; later calls return the stored
    // result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<LevelEmulatorView, ui::View>(QStringLiteral("LevelEmulatorView"));
    return registered;
}

LevelEmulatorView *LevelEmulatorView::LevelEmulatorWithLevelChooseWithWithLevelValueNow(
    qint64 levelValueNow, qint64 levelValueFix, qint64 starNum, const QStringList &propertyName,
    const QStringList &propertyContent, const QList<QVariantList> &propertyGrowthRate)
{
    PropertyValueView::Models models;
    // The names set the count. value(i) yields an empty default past the end of a list, so with
    // three names and two base values the third attribute starts from 0.
    for (qsizetype i = 0; i < propertyName.size(); ++i) {
        auto model = std::make_shared<PropertyValueModel>();
        model->name = propertyName.at(i);
        model->contentNum = propertyContent.value(i);
        model->growthRate = propertyGrowthRate.value(i);
        models.push_back(std::move(model));
    }
    const double w = ui::Screen::bounds().width();
    // Five attributes need three rows of 30, so the height is 90 + 80 = 170.
    auto *emulator = new LevelEmulatorView(
        ui::Rect(0, 0, w, PropertyValueView::heightForCount(propertyName.size()) + GridTop));

    auto *grid = PropertyValueView::PropertyValueWithData(std::move(models), levelValueNow, starNum);
    // Only the origin moves; the size is the one the grid worked out from its models.
    ui::Rect gridFrame = grid->frame();
    gridFrame.origin = ui::Point(0, GridTop);
    grid->setFrame(gridFrame);
    emulator->addSubview(grid);
    emulator->m_prView = grid;

    // The blocks may outlive the grid. QPointer turns null when the grid is destroyed, and a late
    // report is then dropped.
    QPointer<PropertyValueView> target(grid);
    auto *chooser = LevelChooseView::initWithModel(
        LevelChooseModel::levelChooseWithLevelValueNow(levelValueNow, levelValueFix), [target](qint64 level) {
            if (target)
                target->setLevel(level);
        });
    chooser->setCenter(ui::Point(w / 2, ChooserCentreY));
    emulator->addSubview(chooser);
    emulator->m_levelChooseView = chooser;

    auto *stars = StarLevelView::initWithModel(StarModel::starModelWithStarNum(starNum), [target](qint64 count) {
        if (target)
            target->setStarLevel(count);
    });
    // The 40-high chooser centred at 20 ends at 40, so 60 is the middle of the band left above the
    // grid.
    stars->setCenter(ui::Point(w / 2, StarRowCentreY));
    emulator->addSubview(stars);
    emulator->m_starLevelView = stars;
    return emulator;
}
