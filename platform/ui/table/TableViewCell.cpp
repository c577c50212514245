#include "ui/table/TableViewCell.h"

#include "ui/Animation.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCellAccessory.h"
#include "ui/table/TableViewDeleteButton.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace ui {

namespace {

const QColor kSelectedBackground(217, 217, 217);
const QColor kDetailColor(142, 142, 147);
const QColor kValue2TextColor(0, 122, 255);
constexpr double kTextFontSize = 17;
constexpr double kSubtitleDetailFontSize = 12;
constexpr double kValue2TextFontSize = 12;
constexpr double kValue2TextWidth = 67;
constexpr double kValue2Gap = 6;
// Between the accessory and the content.
constexpr double kAccessoryGap = 10;
constexpr double kSeparatorThickness = 0.5;
constexpr double kSelectionFadeDuration = 0.3;

} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, const QString &reuseIdentifier)
    : View(Rect(0, 0, 320, DefaultHeight)), m_style(style), m_reuseIdentifier(reuseIdentifier)
{
    init();
}

TableViewCell::TableViewCell(const Rect &frame)
    : View(frame)
{
    init();
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::init()
{
    setBackgroundColor(Qt::white);
    m_contentView = new View(bounds());
    addSubview(m_contentView);
    m_separator = new View();
    m_separator->setUserInteractionEnabled(false);
    m_separator->setHidden(true);
    addSubview(m_separator);
}

TableView *TableViewCell::tableView() const
{
    return qobject_cast<TableView *>(superview());
}

Label *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label();
        m_textLabel->setFont(Font::systemFont(m_style == TableViewCellStyle::Value2 ? kValue2TextFontSize
                                                                                   : kTextFontSize));
        if (m_style == TableViewCellStyle::Value2) {
            m_textLabel->setTextColor(kValue2TextColor);
            m_textLabel->setTextAlignment(TextAlignment::Right);
        }
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

Label *TableViewCell::detailTextLabel()
{
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = new Label();
        switch (m_style) {
        case TableViewCellStyle::Value1:
            m_detailTextLabel->setFont(Font::systemFont(kTextFontSize));
            m_detailTextLabel->setTextColor(kDetailColor);
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Subtitle:
            m_detailTextLabel->setFont(Font::systemFont(kSubtitleDetailFontSize));
            break;
        default:
            m_detailTextLabel->setFont(Font::systemFont(kTextFontSize));
            break;
        }
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

ImageView *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView();
        m_contentView->insertSubviewAtIndex(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setBackgroundView(View *view)
{
    m_backgrounds.setBackground(view);
}

void TableViewCell::setSelectedBackgroundView(View *view)
{
    if (!m_backgrounds.setSelected(view, selectedBackgroundAnchor()))
        return;
    m_defaultSelectedBackground = false;
    if (view)
        view->setHidden(true);
    updateSelectionAppearance(false);
    setNeedsLayout();
}

View *TableViewCell::selectedBackgroundAnchor() const
{
    return m_deleteButton ? static_cast<View *>(m_deleteButton) : m_contentView;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    m_selectionStyle = style;
    updateSelectionAppearance(false);
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    m_accessoryType = type;
    if (type == TableViewCellAccessoryType::None) {
        if (m_accessoryMark)
            m_accessoryMark->setHidden(true);
    } else if (!m_accessoryMark) {
        m_accessoryMark = new TableViewCellAccessory(type);
        insertSubviewAboveSubview(m_accessoryMark, m_contentView);
    } else {
        m_accessoryMark->setType(type);
        m_accessoryMark->setHidden(false);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(View *view)
{
    if (view == m_accessoryView)
        return;
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = view;
    if (view)
        insertSubviewAboveSubview(view, m_contentView);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    m_selected = selected;
    updateSelectionAppearance(animated);
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    m_highlighted = highlighted;
    updateSelectionAppearance(animated);
}

void TableViewCell::updateSelectionAppearance(bool animated)
{
    const bool lit = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    if (lit && !m_backgrounds.selected()) {
        auto *grey = new View(bounds());
        grey->setBackgroundColor(kSelectedBackground);
        m_backgrounds.setSelected(grey, selectedBackgroundAnchor());
        m_defaultSelectedBackground = true;
        grey->setFrame(bounds());
    }
    if (View *sb = m_backgrounds.selected()) {
        if (lit) {
            sb->setHidden(false);
            Animation::performWithoutAnimation([sb] { sb->setAlpha(1); });
        } else if (animated && !sb->isHidden()) {
            QPointer<View> guard(sb);
            QPointer<TableViewCell> self(this);
            Animation::animate(kSelectionFadeDuration, [sb] { sb->setAlpha(0); }, [self, guard](bool finished) {
                if (self && guard && finished && !(self->m_selected || self->m_highlighted))
                    guard->setHidden(true);
            });
        } else {
            sb->setHidden(true);
        }
    }
    for (Label *label : {m_textLabel, m_detailTextLabel})
        if (label)
            label->setHighlighted(lit);
    if (m_imageView)
        m_imageView->setHighlighted(lit);
}

void TableViewCell::setSeparatorInset(const EdgeInsets &inset)
{
    m_separatorInset = inset;
    setNeedsLayout();
}

void TableViewCell::prepareForReuse()
{
    removeDeleteButton();
    setSwipeOffset(0);
    if (m_highlighted)
        setHighlighted(false, false);
}

QString TableViewCell::accessibleText() const
{
    return m_textLabel ? m_textLabel->text() : QString();
}

Rect TableViewCell::accessoryFrame() const
{
    Size size;
    if (m_accessoryView)
        size = m_accessoryView->frame().size;
    else if (m_accessoryType != TableViewCellAccessoryType::None)
        size = TableViewCellAccessory::sizeForType(m_accessoryType);
    if (size.isEmpty())
        return {};
    const Rect b = bounds();
    return {b.width() - Margin - size.width + m_swipeOffset, (b.height() - size.height) / 2, size.width, size.height};
}

void TableViewCell::layoutSubviews()
{
    const Rect b = bounds();
    m_backgrounds.layout(b);
    const Rect accessory = accessoryFrame();
    double contentWidth = b.width();
    if (!accessory.isEmpty())
        contentWidth = accessory.x() - m_swipeOffset - kAccessoryGap;
    m_contentView->setFrame({m_swipeOffset, 0, std::max(0.0, contentWidth), b.height()});
    if (m_accessoryView)
        m_accessoryView->setFrame(accessory);
    else if (m_accessoryMark)
        m_accessoryMark->setFrame(accessory);
    if (m_deleteButton) {
        const double open = std::max(0.0, -m_swipeOffset);
        m_deleteButton->setFrame({b.width() - open, 0, open, b.height()});
    }
    const EdgeInsets inset = m_separatorInset.value_or(m_tableSeparatorInset);
    if (m_separatorAlongWidth)
        m_separator->setFrame({inset.left, b.height() - kSeparatorThickness,
                               std::max(0.0, b.width() - inset.left - inset.right), kSeparatorThickness});
    else
        m_separator->setFrame({b.width() - kSeparatorThickness, inset.top, kSeparatorThickness,
                               std::max(0.0, b.height() - inset.top - inset.bottom)});
    if (m_separator->superview() == this && subviews().back() != m_separator)
        bringSubviewToFront(m_separator);
    layoutDefaultViews();
}

void TableViewCell::layoutDefaultViews()
{
    const Rect cb = m_contentView->bounds();
    double textX = Margin;
    if (m_imageView && !m_imageView->image().isNull()) {
        Size s = m_imageView->image().size();
        if (s.height > cb.height()) {
            s.width *= cb.height() / s.height;
            s.height = cb.height();
        }
        m_imageView->setFrame({Margin, (cb.height() - s.height) / 2, s.width, s.height});
        textX = Margin + s.width + Margin;
    } else if (m_imageView) {
        m_imageView->setFrame({});
    }
    const double right = cb.width() - Margin;
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame({textX, 0, std::max(0.0, right - textX), cb.height()});
        break;
    case TableViewCellStyle::Value1: {
        const double detailWidth =
            m_detailTextLabel ? std::min(m_detailTextLabel->sizeThatFits(cb.size).width, right - textX) : 0;
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({right - detailWidth, 0, detailWidth, cb.height()});
        if (m_textLabel)
            m_textLabel->setFrame({textX, 0, std::max(0.0, right - detailWidth - textX), cb.height()});
        break;
    }
    case TableViewCellStyle::Value2:
        if (m_textLabel)
            m_textLabel->setFrame({Margin, 0, kValue2TextWidth, cb.height()});
        if (m_detailTextLabel) {
            const double x = Margin + kValue2TextWidth + kValue2Gap;
            m_detailTextLabel->setFrame({x, 0, std::max(0.0, right - x), cb.height()});
        }
        break;
    case TableViewCellStyle::Subtitle: {
        const double width = std::max(0.0, right - textX);
        const double th = m_textLabel ? m_textLabel->sizeThatFits({width, cb.height()}).height : 0;
        const double dh = m_detailTextLabel ? m_detailTextLabel->sizeThatFits({width, cb.height()}).height : 0;
        const double top = (cb.height() - th - dh) / 2;
        if (m_textLabel)
            m_textLabel->setFrame({textX, top, width, th});
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame({textX, top + th, width, dh});
        break;
    }
    }
}

void TableViewCell::configureSeparator(bool shown, const QColor &color, const EdgeInsets &inset, bool alongWidth)
{
    m_separator->setHidden(!shown);
    m_separator->setBackgroundColor(color);
    if (inset != m_tableSeparatorInset || alongWidth != m_separatorAlongWidth) {
        m_tableSeparatorInset = inset;
        m_separatorAlongWidth = alongWidth;
        setNeedsLayout();
    }
}

void TableViewCell::setSwipeOffset(double offset)
{
    if (offset == m_swipeOffset)
        return;
    m_swipeOffset = offset;
    // Placed here (not only in the layout pass) so an animation block that
    // sets the offset animates the content's slide.
    layoutSubviews();
}

TableViewDeleteButton *TableViewCell::showDeleteButton(const QString &title)
{
    if (!m_deleteButton) {
        m_deleteButton = new TableViewDeleteButton(title);
        insertSubviewBelowSubview(m_deleteButton, m_contentView);
    }
    return m_deleteButton;
}

void TableViewCell::removeDeleteButton()
{
    if (!m_deleteButton)
        return;
    TableViewDeleteButton *button = m_deleteButton;
    m_deleteButton = nullptr;
    // Not deleted here: the button's own tap may be what removes it.
    button->onTap = nullptr;
    button->removeFromSuperview();
}

double TableViewCell::deleteButtonWidth() const
{
    return m_deleteButton ? m_deleteButton->preferredWidth() : 0;
}

} // namespace ui
