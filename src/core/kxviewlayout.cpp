#include "core/kxviewlayout.h"

#include "core/kxviewgeometry.h"
#include "ui/Screen.h"

#include <cmath>

namespace {

const char kCustomObj[] = "customObj";
const char kAnotherCusObj[] = "anotherCusObj";
const char kCornered[] = "baseForm_cornered";
const char kIsCircle[] = "baseForm_isCircle";

constexpr double kDesignWidth = 375;
constexpr double kDesignHeight = 667;
constexpr double kShortScreenHeight = 480;
constexpr double kShortScreenDesignHeight = 568;

template <class T>
const T *attached(const ui::View *view, const char *key)
{
    const std::any *value = view ? view->attachedObject(key) : nullptr;
    return value ? std::any_cast<T>(value) : nullptr;
}

} // namespace

namespace kxviewlayout {

void setFrameX(ui::View *view, double x) { kxviewgeometry::setLeft(view, x); }
void setFrameY(ui::View *view, double y) { kxviewgeometry::setTop(view, y); }
void setFrameWidth(ui::View *view, double width) { kxviewgeometry::setWidth(view, std::isnan(width) ? 0 : width); }
void setFrameHeight(ui::View *view, double height) { kxviewgeometry::setHeight(view, height); }
void setFrameSize(ui::View *view, const ui::Size &size) { kxviewgeometry::setSize(view, size); }
void setFrameOrigin(ui::View *view, const ui::Point &origin) { kxviewgeometry::setOrigin(view, origin); }

float getFrameX(const ui::View *view) { return float(kxviewgeometry::left(view)); }
float getFrameY(const ui::View *view) { return float(kxviewgeometry::top(view)); }
float getFrameWidth(const ui::View *view) { return float(kxviewgeometry::width(view)); }
float getFrameHeight(const ui::View *view) { return float(kxviewgeometry::height(view)); }
float getFrameRight(const ui::View *view) { return getFrameX(view) + getFrameWidth(view); }
float getFrameBottom(const ui::View *view) { return getFrameY(view) + getFrameHeight(view); }

float getVisibleFrameRight(const ui::View *view)
{
    return view && view->isHidden() ? getFrameX(view) : getFrameRight(view);
}

float getVisibleFrameBottom(const ui::View *view)
{
    return view && view->isHidden() ? getFrameY(view) : getFrameBottom(view);
}

void setCustomObj(ui::View *view, std::any object)
{
    if (view)
        view->setAttachedObject(kCustomObj, std::move(object));
}

const std::any *customObj(const ui::View *view)
{
    return view ? view->attachedObject(kCustomObj) : nullptr;
}

void setAnotherCusObj(ui::View *view, std::any object)
{
    if (view)
        view->setAttachedObject(kAnotherCusObj, std::move(object));
}

const std::any *anotherCusObj(const ui::View *view)
{
    return view ? view->attachedObject(kAnotherCusObj) : nullptr;
}

void setCornered(ui::View *view, float radius)
{
    if (!view)
        return;
    view->setClipsToBounds(true);
    view->setAttachedObject(kCornered, radius);
    view->setCornerRadius(radius);
}

float cornered(const ui::View *view)
{
    const float *radius = attached<float>(view, kCornered);
    return radius ? *radius : 0.f;
}

void setIsCircle(ui::View *view, bool circle)
{
    if (!view)
        return;
    view->setClipsToBounds(true);
    view->setAttachedObject(kIsCircle, circle);
    if (circle)
        view->setCornerRadius(view->frame().width() / 2);
}

bool isCircle(const ui::View *view)
{
    const bool *circle = attached<bool>(view, kIsCircle);
    return circle && *circle;
}

void removeAllSubView(ui::View *view)
{
    if (!view)
        return;
    while (!view->subviews().empty())
        view->subviews().front()->removeFromSuperview();
}

double layoutScreenHeight()
{
    const double height = ui::Screen::bounds().height();
    return height <= kShortScreenHeight ? kShortScreenDesignHeight : height;
}

void calcRectFrom750Size(ui::View *view)
{
    if (!view)
        return;
    const ui::Size screen = ui::Screen::bounds().size;
    const double height = layoutScreenHeight();
    const ui::Rect f = view->frame();
    view->setFrame(ui::Rect(f.x() / kDesignWidth * screen.width, f.y() / kDesignHeight * height,
                            f.width() / kDesignWidth * screen.width, f.height() / kDesignHeight * height));
}

} // namespace kxviewlayout
