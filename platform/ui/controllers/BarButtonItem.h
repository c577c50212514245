#pragma once

#include "ui/View.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class BarButtonItem;
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;
using BarButtonItems = std::vector<BarButtonItemPtr>;

// One entry of a navigation bar's left or right side: a view of the
// caller's (a button, usually), or a fixed space that moves the next entry
// by its width (negative widths pull it towards the bar's edge). Items are
// shared: the same item may stand in several navigation items (a container
// copies a child's items into its own), and the bar shows the custom view of
// whichever item is on top. The item keeps its custom view alive (also
// while no bar shows it) unless the view already had an owner.
//
// The tint colours the title of a system button given as the custom view
// (a system button's title follows the tint), unless the button has a title
// colour of its own; other views keep their look.
class BarButtonItem : public QObject {
    Q_OBJECT

public:
    enum class Kind { Custom, FixedSpace };

    // The application-wide look: what an item made afterwards starts with
    // (its own setters still win). Unset values keep today's look.
    struct Appearance {
        std::optional<QColor> tintColor = {};
        bool operator==(const Appearance &) const = default;
    };
    static const Appearance &appearance();
    static void setAppearance(const Appearance &appearance);

    static BarButtonItemPtr createWithCustomView(View *view);
    static BarButtonItemPtr createFixedSpace(double width);
    ~BarButtonItem() override;

    Kind kind() const { return m_kind; }
    // May be null: the item then takes no room.
    View *customView() const { return m_customView; }
    void setCustomView(View *view);
    // A space's width; for a custom view, 0 means the view's own width.
    double width() const { return m_width; }
    void setWidth(double width);
    // The room the item takes in a bar.
    double effectiveWidth() const;
    // Invalid: the custom view's own colours.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);

signals:
    // The bar showing the item lays itself out again.
    void changed();

private:
    explicit BarButtonItem(Kind kind);
    void tintCustomView();

    Kind m_kind;
    QPointer<View> m_customView;
    double m_width = 0;
    QColor m_tintColor;
    // The colour this item gave the custom button's title, told apart from
    // one the button's owner set.
    QColor m_appliedTint;
};

} // namespace ui
