#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/scroll/RefreshAutoFooter.h"
#include "core/KXRefreshStateViews.h"

namespace ui {
class ActivityIndicator;
class Label;
}

// The application's one load-more footer: it starts loading as soon as its
// top edge scrolls into view, says so with a centred text or a spinner, and
// follows the theme.
class KXRefreshFooter : public ui::RefreshAutoFooter, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit KXRefreshFooter(Action action = {});
    ~KXRefreshFooter() override;

    static KXRefreshFooter *footerWithRefreshingBlock(Action action);
    static KXRefreshFooter *footerWithRefreshingTarget(QObject *context, Action action);

    ui::Label *stateLabel();
    ui::ActivityIndicator *loadingView();

    // Same state again: nothing.
    void setState(State state) override;
    void viewSwitchTheme() override;

    static constexpr double Height = 50;
    static constexpr double FontSize = KXRefreshStateViews::FontSize;

protected:
    void prepare() override;
    void placeSubviews() override;

private:
    KXRefreshStateViews m_stateViews;
};
