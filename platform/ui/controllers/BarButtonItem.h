#pragma once

#include "ui/View.h"

#include <QObject>
#include <QPointer>

#include <memory>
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
class BarButtonItem : public QObject {
    Q_OBJECT

public:
    enum class Kind { Custom, FixedSpace };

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

signals:
    // The bar showing the item lays itself out again.
    void changed();

private:
    explicit BarButtonItem(Kind kind);

    Kind m_kind;
    QPointer<View> m_customView;
    double m_width = 0;
};

} // namespace ui
