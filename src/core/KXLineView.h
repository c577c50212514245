#pragma once

#include "core/KXThemeProtocol.h"
#include "core/kxconfig.h"
#include "ui/controls/ImageView.h"

// A hairline in one of the theme's line colours (colour keys L1 to L3): a
// one-point picture of the key's colour stretched over the view. Made in
// code it takes L1; it follows the theme while it lives.
class KXLineView : public ui::ImageView, public KXThemeProtocol, public kxconfig::ConfigBackgroundReceiver {
    Q_OBJECT

public:
    explicit KXLineView(const ui::Rect &frame = ui::Rect());
    ~KXLineView() override;

    // Keeps the key and shows its colour as the picture (normal and
    // highlighted) over a clear background.
    void setConfigBackground(const QString &colorKey) override;
    void viewSwitchTheme() override;

    // A line of the key along the host's bottom edge, as wide as the host
    // and following its size; added to the host and returned.
    static KXLineView *lineViewForView(ui::View *host, const QString &colorKey);
    static KXLineView *l1_lineViewForView(ui::View *host);
    static KXLineView *l2_lineViewForView(ui::View *host);
    static KXLineView *l3_lineViewForView(ui::View *host);

    static constexpr double LineHeight = 0.5;

protected:
    virtual void awakeFromNib();
};
