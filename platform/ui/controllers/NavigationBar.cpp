#include "ui/controllers/NavigationBar.h"

#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace ui {

namespace {

const QColor kTranslucentBackground(248, 248, 248, 235);
const QColor kOpaqueBackground(248, 248, 248);
const QColor kDefaultShadow(0, 0, 0, 77);
const QColor kDefaultTint(0, 122, 255);
constexpr double kDefaultShadowHeight = 0.5;
constexpr double kTitleFontSize = 17;
constexpr double kBackFontSize = 17;
const QString kBackArrow = QStringLiteral("\u2039 ");
const QString kBackFallbackTitle = QStringLiteral("Back");
// A back title longer than this gives way to the fallback, as the bar has
// no room for it beside the title.
constexpr double kBackTitleMaxWidth = 100;

bool contains(const std::vector<View *> &views, const View *view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

NavigationBar::Appearance &navigationBarAppearance()
{
    static NavigationBar::Appearance appearance;
    return appearance;
}

} // namespace

const NavigationBar::Appearance &NavigationBar::appearance()
{
    return navigationBarAppearance();
}

void NavigationBar::setAppearance(const Appearance &appearance)
{
    navigationBarAppearance() = appearance;
}

NavigationBar::NavigationBar(const Rect &frame)
    : View(frame.size.isEmpty() ? Rect(frame.origin, {frame.width(), Height}) : frame)
    , m_barTintColor(appearance().barTintColor.value_or(QColor()))
    , m_tintColor(appearance().tintColor.value_or(QColor()))
{
    m_background = new ImageView;
    m_background->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(m_background);
    m_shadow = new ImageView;
    m_shadow->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    addSubview(m_shadow);
    m_titleLabel = new Label;
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);
    updateBackground();
    updateTitleLabel();
}

NavigationBar::~NavigationBar() = default;

std::vector<NavigationItem *> NavigationBar::items() const
{
    std::vector<NavigationItem *> live;
    for (const QPointer<NavigationItem> &item : m_items)
        if (item)
            live.push_back(item);
    return live;
}

void NavigationBar::setItems(const std::vector<NavigationItem *> &items, bool animated)
{
    for (const QMetaObject::Connection &c : m_itemConnections)
        disconnect(c);
    m_itemConnections.clear();
    m_items.assign(items.begin(), items.end());
    for (NavigationItem *item : items)
        if (item)
            m_itemConnections.push_back(connect(item, &NavigationItem::changed, this, &NavigationBar::itemChanged));
    itemChanged();
}

NavigationItem *NavigationBar::topItem() const
{
    const std::vector<NavigationItem *> live = items();
    return live.empty() ? nullptr : live.back();
}

NavigationItem *NavigationBar::backItem() const
{
    const std::vector<NavigationItem *> live = items();
    return live.size() < 2 ? nullptr : live[live.size() - 2];
}

void NavigationBar::itemChanged()
{
    setNeedsLayout();
}

// --- Look ----------------------------------------------------------------------

Image NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const
{
    auto it = m_backgroundImages.find(metrics);
    return it == m_backgroundImages.end() ? Image() : it->second;
}

void NavigationBar::setBackgroundImage(const Image &image, BarMetrics metrics)
{
    if (image.isNull())
        m_backgroundImages.erase(metrics);
    else
        m_backgroundImages[metrics] = image;
    updateBackground();
}

void NavigationBar::setShadowImage(const Image &image)
{
    m_shadowImage = image;
    updateBackground();
}

void NavigationBar::setTranslucent(bool translucent)
{
    if (translucent == m_translucent)
        return;
    m_translucent = translucent;
    updateBackground();
    emit translucencyChanged();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTintColor = color;
    updateBackground();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tintColor = color;
    if (m_backButton)
        m_backButton->setTitleColor(m_tintColor.isValid() ? m_tintColor : kDefaultTint, ControlStateNormal);
}

void NavigationBar::setTitleTextAttributes(const TitleTextAttributes &attributes)
{
    m_titleAttributes = attributes;
    updateTitleLabel();
    setNeedsLayout();
}

void NavigationBar::updateBackground()
{
    const Image image = backgroundImageForBarMetrics(BarMetrics::Default);
    m_background->setImage(image);
    QColor color = m_barTintColor.isValid() ? m_barTintColor
                                            : (m_translucent ? kTranslucentBackground : kOpaqueBackground);
    if (!m_translucent)
        color.setAlpha(255);
    m_background->setBackgroundColor(image.isNull() ? color : QColor());
    m_shadow->setImage(m_shadowImage);
    m_shadow->setBackgroundColor(m_shadowImage.isNull() ? kDefaultShadow : QColor());
    setNeedsLayout();
}

void NavigationBar::updateTitleLabel()
{
    const TitleTextAttributes &a = m_titleAttributes;
    m_titleLabel->setFont(a.font.value_or(Font::boldSystemFont(kTitleFontSize)));
    m_titleLabel->setTextColor(a.foregroundColor.value_or(QColor(Qt::black)));
    m_titleLabel->setTextShadowColor(a.shadowColor.value_or(QColor()));
    m_titleLabel->setTextShadowOffset(a.shadowOffset.value_or(Size(0, -1)));
}

Size NavigationBar::sizeThatFits(const Size &size) const
{
    return {size.width, Height};
}

// --- Layout ----------------------------------------------------------------------

void NavigationBar::layoutSubviews()
{
    const Rect b = bounds();
    m_background->setFrame({0, -StatusBarHeight, b.width(), b.height() + StatusBarHeight});
    const double shadowHeight = m_shadowImage.isNull() ? kDefaultShadowHeight : m_shadowImage.size().height;
    m_shadow->setFrame({0, b.height(), b.width(), shadowHeight});

    NavigationItem *top = topItem();
    std::vector<View *> shown;
    const double left = layoutLeft(top, shown);
    const double right = layoutRight(top, shown);
    layoutTitle(top, left, right, shown);
    showOnly(shown);
}

double NavigationBar::layoutLeft(NavigationItem *top, std::vector<View *> &shown)
{
    const double height = bounds().height();
    double x = EdgeMargin;
    double end = 0;
    if (top && !top->leftBarButtonItems().empty()) {
        for (const BarButtonItemPtr &item : top->leftBarButtonItems()) {
            View *view = item->customView();
            if (item->kind() == BarButtonItem::Kind::FixedSpace || !view) {
                x += item->effectiveWidth();
                continue;
            }
            const Size size = view->frame().size;
            view->setFrame({x, (height - size.height) / 2, size.width, size.height});
            shown.push_back(view);
            end = x + size.width;
            x = end + ItemSpacing;
        }
        return end;
    }
    NavigationItem *back = backItem();
    if (!top || !back || top->hidesBackButton())
        return end;
    Button *button = ensureBackButton();
    const QString backTitle = back->title().trimmed();
    button->setTitle(kBackArrow + (backTitle.isEmpty() ? kBackFallbackTitle : backTitle), ControlStateNormal);
    Size size = button->sizeThatFits({0, height});
    if (size.width > kBackTitleMaxWidth) {
        button->setTitle(kBackArrow + kBackFallbackTitle, ControlStateNormal);
        size = button->sizeThatFits({0, height});
    }
    button->setFrame({EdgeMargin / 2, 0, size.width, height});
    shown.push_back(button);
    return button->frame().maxX();
}

double NavigationBar::layoutRight(NavigationItem *top, std::vector<View *> &shown)
{
    const Rect b = bounds();
    double x = b.width() - EdgeMargin;
    double start = b.width();
    if (!top)
        return start;
    for (const BarButtonItemPtr &item : top->rightBarButtonItems()) {
        View *view = item->customView();
        if (item->kind() == BarButtonItem::Kind::FixedSpace || !view) {
            x -= item->effectiveWidth();
            continue;
        }
        const Size size = view->frame().size;
        start = x - size.width;
        view->setFrame({start, (b.height() - size.height) / 2, size.width, size.height});
        shown.push_back(view);
        x = start - ItemSpacing;
    }
    return start;
}

void NavigationBar::layoutTitle(NavigationItem *top, double left, double right, std::vector<View *> &shown)
{
    const Rect b = bounds();
    View *titleView = top ? top->titleView() : nullptr;
    Size size;
    if (titleView) {
        size = titleView->frame().size;
    } else {
        m_titleLabel->setText(top ? top->title() : QString());
        size = m_titleLabel->sizeThatFits({b.width(), b.height()});
        size.width = std::min(size.width, std::max(0.0, b.width() - 2 * std::max(left, b.width() - right)));
    }
    // Centred on the bar, moved aside where an item is in the way.
    double x = (b.width() - size.width) / 2;
    const double gap = left > 0 ? ItemSpacing : 0;
    if (x < left + gap)
        x = left + gap;
    if (x + size.width > right - ItemSpacing && right < b.width())
        x = std::max(left + gap, right - ItemSpacing - size.width);
    View *shownTitle = titleView ? titleView : static_cast<View *>(m_titleLabel);
    shownTitle->setFrame({x, (b.height() - size.height) / 2, size.width, size.height});
    shown.push_back(shownTitle);
}

void NavigationBar::showOnly(const std::vector<View *> &shown)
{
    // The bar's own label and back button only hide; items' views leave
    // (their items keep them).
    for (const QPointer<View> &view : m_placed)
        if (view && view != m_titleLabel && view != m_backButton && view->superview() == this
            && !contains(shown, view))
            view->removeFromSuperview();
    m_placed.clear();
    for (View *view : shown) {
        if (view->superview() != this)
            addSubview(view);
        m_placed.push_back(view);
    }
    m_titleLabel->setHidden(!contains(shown, m_titleLabel));
    if (m_backButton)
        m_backButton->setHidden(!contains(shown, m_backButton));
}

Button *NavigationBar::ensureBackButton()
{
    if (m_backButton)
        return m_backButton;
    m_backButton = new Button(Button::Type::Custom);
    m_backButton->titleLabel()->setFont(Font::systemFont(kBackFontSize));
    m_backButton->setTitleColor(m_tintColor.isValid() ? m_tintColor : kDefaultTint, ControlStateNormal);
    m_backButton->addTarget(TouchUpInside, this, [this] {
        if (m_backAction)
            m_backAction();
    });
    addSubview(m_backButton);
    return m_backButton;
}

} // namespace ui
