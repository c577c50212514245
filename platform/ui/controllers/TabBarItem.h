#pragma once

#include "ui/controls/Button.h"

#include <QColor>
#include <QFont>

#include <optional>

namespace ui {

// One tab of a tab bar: a title over the bar's background, in the normal
// state's look or, while selected, the selected state's. A state's title
// look comes from the item's own attributes, else from the application-wide
// appearance as it was when the item was made, else the system's (the
// 10-point system font, grey, and the tint colour while selected).
class TabBarItem : public Button {
    Q_OBJECT

public:
    struct TitleTextAttributes {
        std::optional<QFont> font = {};
        std::optional<QColor> foregroundColor = {};
        bool operator==(const TitleTextAttributes &) const = default;
    };

    // Per state; only the normal and the selected state have a look of
    // their own, any other state answers with none.
    static TitleTextAttributes appearanceTitleTextAttributes(ControlStates state);
    static void setAppearanceTitleTextAttributes(const TitleTextAttributes &attributes, ControlStates state);

    explicit TabBarItem(const QString &title = {}, const Rect &frame = Rect());
    ~TabBarItem() override;

    // The item's own values (unset: the appearance's or the system's).
    TitleTextAttributes titleTextAttributes(ControlStates state) const;
    void setTitleTextAttributes(const TitleTextAttributes &attributes, ControlStates state);

    // The look a state shows, every value filled.
    QFont titleFont(ControlStates state) const;
    QColor titleForegroundColor(ControlStates state) const;

protected:
    void stateDidChange() override;

private:
    enum Look { NormalLook, SelectedLook, LookCount };
    static Look lookOf(ControlStates state);
    void applyLook();

    TitleTextAttributes m_own[LookCount];
    TitleTextAttributes m_appearance[LookCount];
};

} // namespace ui
