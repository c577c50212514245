#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/scroll/RefreshHeader.h"
#include "core/KXRefreshStateViews.h"

#include <map>

namespace ui {
class ActivityIndicator;
class ImageView;
class Label;
}

// The application's one pull-to-refresh header: a centred state text, and
// 60 points left of the middle a pull picture that turns as the list is
// pulled, replaced by a spinner while refreshing. Follows the theme. The
// text, the picture and the spinner are made when the header first comes
// into view or changes state: most lists load without ever being pulled.
class KXRefreshHeader : public ui::RefreshHeader, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit KXRefreshHeader(Action action = {});
    ~KXRefreshHeader() override;

    // Calls the action (bound to the context's lifetime) when the user lets
    // go after pulling far enough.
    static KXRefreshHeader *headerWithRefreshingTarget(QObject *context, Action action);
    static KXRefreshHeader *headerWithRefreshingBlock(Action action);

    ui::Label *stateLabel();
    ui::ImageView *pullingView();
    ui::ActivityIndicator *loadingView();

    // The state text of a state, in place of the usual one; shown at once
    // when the header is in that state.
    void setTitle(const QString &title, State state);
    QString title(State state) const;

    // Same state again: nothing.
    void setState(State state) override;
    void setPullingPercent(double percent) override;
    void viewSwitchTheme() override;

    static constexpr double Height = 50;
    static constexpr double FontSize = KXRefreshStateViews::FontSize;
    // The picture and the spinner share a spot this far left of the middle.
    static constexpr double IndicatorLeftOfCentre = 60;
    // Radians the pull picture turns per point pulled (4 degrees).
    static constexpr double TurnPerPoint = 3.14159265358979323846 / 45;

protected:
    void prepare() override;
    void placeSubviews() override;
    void scrollViewContentOffsetDidChange() override;

private:
    void ensureParts();
    void placeParts();

    KXRefreshStateViews m_stateViews;
    ui::ImageView *m_pullingView = nullptr;
    std::map<State, QString> m_titles;
    // The pull picture's turn, kept while the picture is not made yet.
    double m_turn = 0;
};
