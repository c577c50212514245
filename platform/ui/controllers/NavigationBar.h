#pragma once

#include "ui/View.h"
#include "ui/controls/Image.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ui {

class Button;
class ImageView;
class Label;
class NavigationItem;

// The bar at the top of a navigation controller: it shows the top item's
// title (or title view) centred, its left and right bar button items from
// the edges inwards, and, when the top item has no left items and another
// item lies below it, a back button. Its background (a colour, or a picture)
// and the hairline under it reach up behind the status bar; the bar itself
// is 44 points high, below the 20-point status bar.
class NavigationBar : public View {
    Q_OBJECT

public:
    enum class BarMetrics { Default, Compact };

    // The title's look; unset values keep the defaults (bold system font
    // of 17 points, black, no shadow).
    struct TitleTextAttributes {
        std::optional<QColor> foregroundColor = {};
        std::optional<QFont> font = {};
        std::optional<QColor> shadowColor = {};
        std::optional<Size> shadowOffset = {};
        bool operator==(const TitleTextAttributes &) const = default;
    };

    // The application-wide look: what a bar made afterwards starts with
    // (its own setters still win). Unset values keep the bar's own defaults.
    struct Appearance {
        std::optional<QColor> barTintColor = {};
        std::optional<QColor> tintColor = {};
        bool operator==(const Appearance &) const = default;
    };
    static const Appearance &appearance();
    static void setAppearance(const Appearance &appearance);

    static constexpr double Height = 44;
    static constexpr double StatusBarHeight = 20;
    // From the screen edge to the outermost item, and between items.
    static constexpr double EdgeMargin = 16;
    static constexpr double ItemSpacing = 8;

    explicit NavigationBar(const Rect &frame = Rect());
    ~NavigationBar() override;

    // Bottom to top. The bar does not own them.
    std::vector<NavigationItem *> items() const;
    void setItems(const std::vector<NavigationItem *> &items, bool animated = false);
    NavigationItem *topItem() const;
    NavigationItem *backItem() const;
    // Tapping the bar's own back button (the navigation controller pops).
    void setBackButtonAction(std::function<void()> action) { m_backAction = std::move(action); }

    // --- Look -----------------------------------------------------------------
    // A picture filling the bar and the status bar area behind it; a null
    // image goes back to the colour.
    Image backgroundImageForBarMetrics(BarMetrics metrics) const;
    void setBackgroundImage(const Image &image, BarMetrics metrics = BarMetrics::Default);
    // The hairline under the bar; null shows the default grey line.
    Image shadowImage() const { return m_shadowImage; }
    void setShadowImage(const Image &image);
    const TitleTextAttributes &titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(const TitleTextAttributes &attributes);
    // A translucent bar is slightly see-through and screens extend under
    // it; an opaque one is solid and screens start below it (see
    // ViewController::edgesForExtendedLayout).
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    // The background colour (invalid: the default light grey).
    QColor barTintColor() const { return m_barTintColor; }
    void setBarTintColor(const QColor &color);
    // The back button's colour.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);

    // The views the bar shows now, for tests and for screens that look
    // behind the bar.
    Label *titleLabel() const { return m_titleLabel; }
    Button *backButton() const { return m_backButton; }
    ImageView *backgroundView() const { return m_background; }

    Size sizeThatFits(const Size &size) const override;

signals:
    // The navigation controller lays its screens out again.
    void translucencyChanged();

protected:
    void layoutSubviews() override;

private:
    void itemChanged();
    void updateBackground();
    void updateTitleLabel();
    void showOnly(const std::vector<View *> &shown);
    double layoutLeft(NavigationItem *top, std::vector<View *> &shown);
    double layoutRight(NavigationItem *top, std::vector<View *> &shown);
    void layoutTitle(NavigationItem *top, double left, double right, std::vector<View *> &shown);
    Button *ensureBackButton();

    std::vector<QPointer<NavigationItem>> m_items;
    std::vector<QMetaObject::Connection> m_itemConnections;
    std::function<void()> m_backAction;
    std::map<BarMetrics, Image> m_backgroundImages;
    Image m_shadowImage;
    TitleTextAttributes m_titleAttributes;
    bool m_translucent = true;
    QColor m_barTintColor;
    QColor m_tintColor;
    ImageView *m_background = nullptr;
    ImageView *m_shadow = nullptr;
    Label *m_titleLabel = nullptr;
    Button *m_backButton = nullptr;
    // Item views placed in the bar by the last layout.
    std::vector<QPointer<View>> m_placed;
};

} // namespace ui
