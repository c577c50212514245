#include "core/kxviewgeometry.h"

#include "ui/View.h"
#include "ui/scroll/ScrollView.h"

namespace {

ui::Rect frameOf(const ui::View *view)
{
    return view ? view->frame() : ui::Rect();
}

template <class Change>
void changeFrame(ui::View *view, Change change)
{
    if (!view)
        return;
    ui::Rect frame = view->frame();
    change(frame);
    view->setFrame(frame);
}

// The sum of `pick` over the view and its ancestors, scroll offsets taken
// off when asked.
template <class Pick, class Offset>
double sumToRoot(const ui::View *view, Pick pick, Offset offset, bool lessScrollOffsets)
{
    double sum = 0;
    for (const ui::View *v = view; v; v = v->superview()) {
        sum += pick(v->frame());
        if (lessScrollOffsets)
            if (auto *scroll = dynamic_cast<const ui::ScrollView *>(v))
                sum -= offset(scroll->contentOffset());
    }
    return sum;
}

double pickX(const ui::Rect &r) { return r.x(); }
double pickY(const ui::Rect &r) { return r.y(); }
double offsetX(const ui::Point &p) { return p.x; }
double offsetY(const ui::Point &p) { return p.y; }

} // namespace

namespace kxviewgeometry {

double left(const ui::View *view) { return frameOf(view).x(); }
double top(const ui::View *view) { return frameOf(view).y(); }
double right(const ui::View *view) { return frameOf(view).x() + frameOf(view).width(); }
double bottom(const ui::View *view) { return frameOf(view).y() + frameOf(view).height(); }
double centerX(const ui::View *view) { return view ? view->center().x : 0; }
double centerY(const ui::View *view) { return view ? view->center().y : 0; }
double width(const ui::View *view) { return frameOf(view).width(); }
double height(const ui::View *view) { return frameOf(view).height(); }
ui::Point origin(const ui::View *view) { return frameOf(view).origin; }
ui::Size size(const ui::View *view) { return frameOf(view).size; }

void setLeft(ui::View *view, double x)
{
    changeFrame(view, [x](ui::Rect &f) { f.origin.x = x; });
}

void setTop(ui::View *view, double y)
{
    changeFrame(view, [y](ui::Rect &f) { f.origin.y = y; });
}

void setRight(ui::View *view, double r)
{
    changeFrame(view, [r](ui::Rect &f) { f.origin.x = r - f.size.width; });
}

void setBottom(ui::View *view, double b)
{
    changeFrame(view, [b](ui::Rect &f) { f.origin.y = b - f.size.height; });
}

void setCenterX(ui::View *view, double x)
{
    if (view)
        view->setCenter({x, view->center().y});
}

void setCenterY(ui::View *view, double y)
{
    if (view)
        view->setCenter({view->center().x, y});
}

void setWidth(ui::View *view, double w)
{
    changeFrame(view, [w](ui::Rect &f) { f.size.width = w; });
}

void setHeight(ui::View *view, double h)
{
    changeFrame(view, [h](ui::Rect &f) { f.size.height = h; });
}

void setOrigin(ui::View *view, const ui::Point &o)
{
    changeFrame(view, [o](ui::Rect &f) { f.origin = o; });
}

void setSize(ui::View *view, const ui::Size &s)
{
    changeFrame(view, [s](ui::Rect &f) { f.size = s; });
}

double ttScreenX(const ui::View *view) { return sumToRoot(view, pickX, offsetX, false); }
double ttScreenY(const ui::View *view) { return sumToRoot(view, pickY, offsetY, false); }
double screenViewX(const ui::View *view) { return sumToRoot(view, pickX, offsetX, true); }
double screenViewY(const ui::View *view) { return sumToRoot(view, pickY, offsetY, true); }

ui::Rect screenFrame(const ui::View *view)
{
    return ui::Rect(screenViewX(view), screenViewY(view), width(view), height(view));
}

void showIndicator(ui::View *, unsigned) {}

} // namespace kxviewgeometry
