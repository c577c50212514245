#pragma once

#include "ui/View.h"

#include <QStringList>
#include <QVariantList>

class LevelChooseView;
class PropertyValueView;
class StarLevelView;

// The level emulator: a level chooser, a star row and the attribute grid
// whose values follow both. No screen places it; callers build it from
// plain arrays, one entry per attribute.
class LevelEmulatorView : public ui::View {
    Q_OBJECT

public:
    explicit LevelEmulatorView(const ui::Rect &frame = ui::Rect());

    // names decide how many attributes there are; contents holds their base
    // values, growthRates one growth list (texts or numbers) each. A missing
    // base value or growth list counts as none.
    static LevelEmulatorView *LevelEmulatorWithLevelChooseWithWithLevelValueNow(
        qint64 levelValueNow, qint64 levelValueFix, qint64 starNum, const QStringList &propertyName,
        const QStringList &propertyContent, const QList<QVariantList> &propertyGrowthRate);

    // Under its class name, for callers that make it by name.
    static bool registerByName();

    PropertyValueView *prView() const { return m_prView; }
    LevelChooseView *levelChooseView() const { return m_levelChooseView; }
    StarLevelView *starLevelView() const { return m_starLevelView; }

    static constexpr double GridTop = 80;
    static constexpr double ChooserCentreY = 20;
    static constexpr double StarRowCentreY = 60;

private:
    PropertyValueView *m_prView = nullptr;
    LevelChooseView *m_levelChooseView = nullptr;
    StarLevelView *m_starLevelView = nullptr;
};
