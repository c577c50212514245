#pragma once

#include "ui/View.h"
#include "ui/controls/Control.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace ui {
class Button;
class TapGestureRecognizer;
}

// A drop-down filter bar: one button per filter group and, under the bar,
// the open group's option panel with a dimming cover over the rest of the
// owner's view. The definition is a list of one-entry maps, group name to
// its option texts (a QStringList), left to right. Every width derives from
// the screen's, whatever the bar's own width. Tags 10 + index: at most ten
// groups.
class JVSelector : public ui::View {
    Q_OBJECT

public:
    // (option text, group name) of a choice, before the panel closes.
    using SubButtonClicked = std::function<void(const QString &option, const QString &group)>;

    explicit JVSelector(const QVariantList &array);
    static JVSelector *initWithArray(const QVariantList &array);

    void createSelectorWithArray(const QVariantList &array);
    void showSubSelector(ui::Button *sender);
    void buttonSelected(ui::Button *sender);
    void hideExtendView();
    void adjustButtonPosition(ui::Button *button, const QString &imageName, ui::ControlStates state);
    void updateConstraints() override;

    const QVariantList &array() const { return m_array; }
    ui::Button *selectedButton() const { return m_selectedButton; }
    ui::View *extendView();
    ui::View *coverView();
    ui::TapGestureRecognizer *gesture();
    const std::vector<ui::Button *> &allParrentBtns() const { return m_allParrentBtns; }
    const QStringList &allParrentNames() const { return m_allParrentNames; }
    const SubButtonClicked &subButtonClicked() const { return m_subButtonClicked; }
    void setSubButtonClicked(SubButtonClicked block) { m_subButtonClicked = std::move(block); }

    // The option buttons of the open panel, in definition order.
    std::vector<ui::Button *> optionButtons() const;

    static constexpr int TagBase = 10;
    static constexpr double BarHeight = 35.5;

private:
    QVariantList m_array;
    ui::Button *m_selectedButton = nullptr;
    ui::View *m_extendView = nullptr;
    ui::View *m_coverView = nullptr;
    ui::TapGestureRecognizer *m_gesture = nullptr;
    std::vector<ui::Button *> m_allParrentBtns;
    QStringList m_allParrentNames;
    SubButtonClicked m_subButtonClicked;
};
