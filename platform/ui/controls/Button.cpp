#include "ui/controls/Button.h"

#include "ui/controls/ControlColors.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace ui {

namespace {
constexpr double kButtonTitleFontSize = 15;
// How much of a system button's content shows while it is pressed.
constexpr double kSystemHighlightAlpha = 0.2;
constexpr double kUnbounded = 1e6;
// One-line titles whose size is remembered; past that the list starts over.
constexpr int kTitleSizesKept = 256;

// The sizes of one-line titles measured so far. A one-line label measures
// its whole line whatever width it is offered, so its size follows from
// what it shows and how (text and attributes, font, alignment, break mode),
// and the same titles come back on every button and every row that shows
// them ("评论  3" on each row with three comments): each is laid out once.
class TitleSizes {
public:
    static TitleSizes &shared()
    {
        thread_local TitleSizes sizes;
        return sizes;
    }

    Size sizeOf(const Label &title)
    {
        std::vector<Entry> &entries = m_entries[title.attributedText().string()];
        for (const Entry &entry : entries)
            if (entry.matches(title))
                return entry.size;
        const Size size = title.sizeThatFits({kUnbounded, kUnbounded});
        if (m_count >= kTitleSizesKept) {
            m_entries.clear();
            m_count = 0;
            return size;
        }
        entries.push_back({title.attributedText(), title.font(), title.textAlignment(), title.lineBreakMode(), size});
        ++m_count;
        return size;
    }

private:
    struct Entry {
        AttributedString text;
        QFont font;
        TextAlignment alignment;
        LineBreakMode lineBreakMode;
        Size size;

        bool matches(const Label &title) const
        {
            return alignment == title.textAlignment() && lineBreakMode == title.lineBreakMode()
                && font == title.font() && text == title.attributedText();
        }
    };
    QHash<QString, std::vector<Entry>> m_entries;
    int m_count = 0;
};
} // namespace

Button::Button(Type type, const Rect &frame) : Control(frame), m_type(type)
{
    updateContent();
}

Button::~Button() = default;

Label *Button::titleLabel() const
{
    return m_titleLabel ? m_titleLabel : makeTitleLabel();
}

ImageView *Button::imageView() const
{
    return m_imageView ? m_imageView : makeImageView();
}

// The label joins right above the image view (or lowest), where it would
// have been had it been there from the start, with the current values. Once
// the button has been laid out it also takes its place at once (a subclass
// may ask for it in its own layoutSubviews(), after the button's); before
// that the first layout places it, as subclasses' rect functions expect.
Label *Button::makeTitleLabel() const
{
    auto *self = const_cast<Button *>(this);
    auto *label = new Label();
    label->setFont(Font::systemFont(kButtonTitleFontSize));
    label->setLineBreakMode(LineBreakMode::TruncateMiddle);
    label->setHidden(true);
    const ControlStates s = state();
    label->setTextColor(titleColor(s));
    if (m_imageView)
        self->insertSubviewAboveSubview(label, m_imageView);
    else
        self->insertSubviewAtIndex(label, 0);
    m_titleLabel = label;
    self->updateTitle(*label, s, contentFade());
    if (m_laidOut)
        label->setFrame(titleRectForContentRect(contentRectForBounds(bounds())));
    self->setNeedsLayout();
    return label;
}

ImageView *Button::makeImageView() const
{
    auto *self = const_cast<Button *>(this);
    auto *view = new ImageView();
    view->setHidden(true);
    self->insertSubviewAtIndex(view, 0);
    m_imageView = view;
    self->updateImage(*view, contentFade());
    if (m_laidOut)
        view->setFrame(imageRectForContentRect(contentRectForBounds(bounds())));
    self->setNeedsLayout();
    return view;
}

// --- Values per state ------------------------------------------------------------------

template <class T>
T Button::lookup(ControlStates state, T StateValues::*field, const T &none) const
{
    auto isSet = [](const T &v) {
        if constexpr (std::is_same_v<T, QColor>)
            return v.isValid();
        else if constexpr (std::is_same_v<T, Image>)
            return !v.isNull();
        else
            return v.has_value();
    };
    for (ControlStates s : {state, ControlStates(ControlStateNormal)}) {
        auto it = m_values.find(s);
        if (it != m_values.end() && isSet(it->second.*field))
            return it->second.*field;
    }
    return none;
}

void Button::setTitle(const QString &title, ControlStates state)
{
    values(state).title = title.isNull() ? std::nullopt : std::optional<QString>(title);
    updateContent();
}

QString Button::title(ControlStates state) const
{
    return lookup(state, &StateValues::title, std::optional<QString>()).value_or(QString());
}

void Button::setAttributedTitle(const std::optional<AttributedString> &title, ControlStates state)
{
    values(state).attributedTitle = title;
    updateContent();
}

std::optional<AttributedString> Button::attributedTitle(ControlStates state) const
{
    return lookup(state, &StateValues::attributedTitle, std::optional<AttributedString>());
}

void Button::setTitleColor(const QColor &color, ControlStates state)
{
    values(state).titleColor = color;
    updateContent();
}

QColor Button::defaultTitleColor(ControlStates state) const
{
    if (m_type == Type::Custom)
        return Qt::white;
    return (state & ControlStateDisabled) ? controlcolors::disabledTitle() : controlcolors::tint();
}

QColor Button::titleColor(ControlStates state) const
{
    auto it = m_values.find(state);
    if (it != m_values.end() && it->second.titleColor.isValid())
        return it->second.titleColor;
    // A system button greys its title when disabled whatever its normal colour.
    if (m_type == Type::System && (state & ControlStateDisabled))
        return defaultTitleColor(state);
    return lookup(ControlStates(ControlStateNormal), &StateValues::titleColor, defaultTitleColor(state));
}

void Button::setTitleShadowColor(const QColor &color, ControlStates state)
{
    values(state).titleShadowColor = color;
    updateContent();
}

QColor Button::titleShadowColor(ControlStates state) const
{
    return lookup(state, &StateValues::titleShadowColor, QColor());
}

void Button::setImage(const Image &image, ControlStates state)
{
    values(state).image = image;
    m_adjustedCache.clear();
    updateContent();
}

Image Button::image(ControlStates state) const
{
    return lookup(state, &StateValues::image, Image());
}

void Button::setBackgroundImage(const Image &image, ControlStates state)
{
    values(state).backgroundImage = image;
    m_adjustedCache.clear();
    updateContent();
}

Image Button::backgroundImage(ControlStates state) const
{
    return lookup(state, &StateValues::backgroundImage, Image());
}

// --- Look --------------------------------------------------------------------------------

void Button::setContentEdgeInsets(const EdgeInsets &insets)
{
    m_contentInsets = insets;
    setNeedsLayout();
    m_fittingSize = sizeThatFits({});
    invalidateIntrinsicContentSize();
}

void Button::setTitleEdgeInsets(const EdgeInsets &insets)
{
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets &insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool on)
{
    m_adjustsWhenHighlighted = on;
    updateContent();
}

void Button::setAdjustsImageWhenDisabled(bool on)
{
    m_adjustsWhenDisabled = on;
    updateContent();
}

bool Button::hasOwnImage(Image StateValues::*field) const
{
    auto it = m_values.find(state());
    return it != m_values.end() && !(it->second.*field).isNull();
}

Image Button::adjusted(const Image &shown, bool ownValue) const
{
    if (shown.isNull() || ownValue || m_type != Type::Custom)
        return shown;
    const ControlStates s = state();
    const bool darken = (s & ControlStateHighlighted) && m_adjustsWhenHighlighted;
    const bool lighten = (s & ControlStateDisabled) && m_adjustsWhenDisabled;
    if (!darken && !lighten)
        return shown;
    const auto key = std::make_pair(shown.qimage().cacheKey(), ControlStates(darken ? ControlStateHighlighted : ControlStateDisabled));
    auto it = m_adjustedCache.find(key);
    if (it == m_adjustedCache.end())
        it = m_adjustedCache.emplace(key, darken ? shown.darkened() : shown.lightened()).first;
    return Image(it->second.qimage(), shown.scale()).stretchable(shown.capInsets());
}

Image Button::displayedImage() const
{
    return adjusted(currentImage(), hasOwnImage(&StateValues::image));
}

Image Button::displayedBackgroundImage() const
{
    return adjusted(currentBackgroundImage(), hasOwnImage(&StateValues::backgroundImage));
}

void Button::stateDidChange()
{
    updateContent();
}

double Button::contentFade() const
{
    return m_type == Type::System && (state() & ControlStateHighlighted) ? kSystemHighlightAlpha : 1.0;
}

void Button::updateTitle(Label &label, ControlStates s, double fade)
{
    if (const std::optional<AttributedString> attributed = attributedTitle(s)) {
        label.setAttributedText(*attributed);
    } else {
        label.setText(title(s));
        label.setTextColor(titleColor(s));
    }
    label.setTextShadowColor(titleShadowColor(s));
    label.setHidden(label.text().isEmpty());
    label.setAlpha(fade);
}

void Button::updateImage(ImageView &view, double fade)
{
    const Image picture = displayedImage();
    view.setImage(picture);
    view.setHidden(picture.isNull());
    view.setAlpha(fade);
}

void Button::updateContent()
{
    const ControlStates s = state();
    const double fade = contentFade();
    if (m_titleLabel) {
        updateTitle(*m_titleLabel, s, fade);
    } else {
        const std::optional<AttributedString> attributed = attributedTitle(s);
        // Without a title there is nothing the label would show.
        if (attributed ? !attributed->string().isEmpty() : !title(s).isEmpty())
            makeTitleLabel();
    }
    if (m_imageView)
        updateImage(*m_imageView, fade);
    else if (!currentImage().isNull())
        makeImageView();

    setNeedsLayout();
    setNeedsDisplay();
    // A press changes the state on every touch; only a new size concerns the layout.
    const Size fit = sizeThatFits({});
    if (!(fit == m_fittingSize)) {
        m_fittingSize = fit;
        invalidateIntrinsicContentSize();
    }
}

// --- Geometry ------------------------------------------------------------------------------

Rect Button::backgroundRectForBounds(const Rect &bounds) const
{
    return bounds;
}

Rect Button::contentRectForBounds(const Rect &bounds) const
{
    return bounds.inset(m_contentInsets);
}

Size Button::imageSizeIn(const Rect &area) const
{
    const Image picture = currentImage();
    if (picture.isNull())
        return {};
    const Size s = picture.size();
    // A picture larger than the content is squeezed into it.
    return {std::min(s.width, std::max(0.0, area.width())), std::min(s.height, std::max(0.0, area.height()))};
}

bool Button::showsTitleText() const
{
    return m_titleLabel && !m_titleLabel->text().isEmpty();
}

Size Button::titleSizeIn(const Rect &area, double imageWidth) const
{
    if (!showsTitleText())
        return {};
    const double room = std::max(0.0, area.width() - imageWidth);
    const Size fits = titleFittingSize({room, std::max(0.0, area.height())});
    return {std::min(fits.width, room), std::min(fits.height, std::max(0.0, area.height()))};
}

Size Button::titleFittingSize(const Size &size) const
{
    if (!showsTitleText())
        return {};
    if (m_titleLabel->numberOfLines() != 1)
        return m_titleLabel->sizeThatFits(size);
    return TitleSizes::shared().sizeOf(*m_titleLabel);
}

namespace {

// Where an item of `width` starts in `area`, when `before` and `after`
// (the other item's width on either side) share the row with it.
double placeX(ContentHorizontalAlignment align, const Rect &area, double before, double width, double after)
{
    switch (align) {
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill: return area.x() + before;
    case ContentHorizontalAlignment::Right: return area.maxX() - after - width;
    case ContentHorizontalAlignment::Center: break;
    }
    return area.x() + (area.width() - before - width - after) / 2 + before;
}

double placeY(ContentVerticalAlignment align, const Rect &area, double height)
{
    switch (align) {
    case ContentVerticalAlignment::Top:
    case ContentVerticalAlignment::Fill: return area.y();
    case ContentVerticalAlignment::Bottom: return area.maxY() - height;
    case ContentVerticalAlignment::Center: break;
    }
    return area.y() + (area.height() - height) / 2;
}

} // namespace

Rect Button::imageRectForContentRect(const Rect &content) const
{
    const Rect area = content.inset(m_imageInsets);
    Size image = imageSizeIn(area);
    if (image.width <= 0 && image.height <= 0)
        return {area.center(), Size()};
    const double titleWidth = titleSizeIn(content.inset(m_titleInsets), image.width).width;
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill)
        image.width = std::max(0.0, area.width() - titleWidth);
    if (contentVerticalAlignment() == ContentVerticalAlignment::Fill)
        image.height = area.height();
    return {placeX(contentHorizontalAlignment(), area, 0, image.width, titleWidth),
            placeY(contentVerticalAlignment(), area, image.height), image.width, image.height};
}

Rect Button::titleRectForContentRect(const Rect &content) const
{
    const Rect area = content.inset(m_titleInsets);
    const double imageWidth = imageSizeIn(content.inset(m_imageInsets)).width;
    Size title = titleSizeIn(area, imageWidth);
    if (title.width <= 0 && title.height <= 0)
        return {area.center(), Size()};
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill)
        title.width = std::max(0.0, area.width() - imageWidth);
    if (contentVerticalAlignment() == ContentVerticalAlignment::Fill)
        title.height = area.height();
    return {placeX(contentHorizontalAlignment(), area, imageWidth, title.width, 0),
            placeY(contentVerticalAlignment(), area, title.height), title.width, title.height};
}

void Button::layoutSubviews()
{
    m_laidOut = true;
    const Rect content = contentRectForBounds(bounds());
    if (m_imageView)
        m_imageView->setFrame(imageRectForContentRect(content));
    if (m_titleLabel)
        m_titleLabel->setFrame(titleRectForContentRect(content));
}

Size Button::sizeThatFits(const Size &) const
{
    const Size image = currentImage().size();
    const Size title = titleFittingSize({kUnbounded, kUnbounded});
    Size fit(image.width + title.width + m_contentInsets.left + m_contentInsets.right,
             std::max(image.height, title.height) + m_contentInsets.top + m_contentInsets.bottom);
    const Size background = currentBackgroundImage().size();
    return {std::max(fit.width, background.width), std::max(fit.height, background.height)};
}

Size Button::intrinsicContentSize() const
{
    return sizeThatFits({});
}

QString Button::accessibleText() const
{
    if (const std::optional<AttributedString> attributed = currentAttributedTitle())
        return attributed->string();
    return currentTitle();
}

bool Button::drawsContent() const
{
    return typeid(*this) != typeid(Button) || !currentBackgroundImage().isNull();
}

void Button::drawRect(QPainter &painter, const Rect &)
{
    const Image background = displayedBackgroundImage();
    if (background.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    background.draw(painter, backgroundRectForBounds(bounds()));
}

} // namespace ui
