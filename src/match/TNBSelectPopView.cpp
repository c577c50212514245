/*
 * Lays out a drop-down grid of buttons and slides it between two frames, the hidden one lying a
 * full height above the shown one. setSelectItemsData makes the buttons and works out both frames
 * from the number of rows; showing and hiding then pass one of them to moveTo. The owner answers
 * through optional interfaces found by dynamic_cast. Item size, columns, spacing, keys and
 * delegate must be set before the items, as the buttons are made from them.
 */
#include "match/TNBSelectPopView.h"

#include "match/LiveDesignUnits.h"

#include "core/LineView.h"
#include "core/kxconfig.h"
#include "network/KBaseContent.h"

#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"

#include <cmath>

namespace {

const QString kPopBackgroundKey = QStringLiteral("B12");
const QString kPopLineKey = QStringLiteral("L2");
const QString kPopFrameBorderHex = QStringLiteral("5B9FF4");
constexpr double kPopLineHeight = 1;
constexpr ui::Size kPopFrameSize{70, 26};
constexpr double kPopFrameBorder = 1;

// The record's text under the key, as the record writes it back.
QString valueOf(const TNBSelectPopView::Item &item, const QString &key)
{
    return item ? item->jsonDictionary().value(key).toString() : QString();
}

} // namespace

TNBSelectPopView::TNBSelectPopView(const ui::Rect &frame) : ui::ScrollView(frame), m_shownFrame(frame)
{
    m_hiddenFrame = frame;
    // Starts out of sight: a frame at y 0 with height 60 is hidden at y -60.
    m_hiddenFrame.origin.y -= frame.height();
    setFrame(m_hiddenFrame);
    configViews();
}

TNBSelectPopView::~TNBSelectPopView() = default;

void TNBSelectPopView::configViews()
{
    kxconfig::setConfigBackground(this, kPopBackgroundKey);
    auto *line = new LineView(ui::Rect(0, 0, ui::Screen::bounds().width(), kPopLineHeight));
    line->setConfigBackground(kPopLineKey);
    addSubview(line);
    auto *outline = new ui::View(ui::Rect(ui::Point(), kPopFrameSize));
    outline->setBorderWidth(kPopFrameBorder);
    outline->setBorderColor(QColor(u'#' + kPopFrameBorderHex));
    outline->setBackgroundColor(Qt::transparent);
    addSubview(outline);
    m_backgroundView = new ui::View(bounds());
    kxconfig::setConfigBackground(m_backgroundView, kPopBackgroundKey);
    addSubview(m_backgroundView);
}

void TNBSelectPopView::setSelectItemsData(const std::vector<Item> &items)
{
    m_items = items;
    // The old buttons leave the grid; detached, they go at the next turn.
    for (const QPointer<ui::Button> &button : m_buttons) {
        if (button)
            button->removeFromSuperview();
    }
    // The list must be empty before the new buttons are added, or it would keep pointers to the
    // old ones.
    m_buttons.clear();
    const int columns = m_itemsCountOfRow;
    const int n = int(items.size());
    // Rounds up, so a part-filled row counts: 11 items in 5 columns give (11 + 4) / 5 = 3 rows.
    // With no columns there are no rows and no buttons, which also keeps makeButton from dividing
    // by zero.
    const int rows = columns > 0 ? (n + columns - 1) / columns : 0;
    for (int i = 0; i < n && columns > 0; ++i)
        m_buttons.emplace_back(makeButton(items[size_t(i)], i));

    const double width = frame().width();
    const double h = m_itemRect.height();
    const double v = m_itemVerticalSpace;
    // One space on top and one under each row: with height 26, space 10 and 3 rows, 10 + 36 * 3 =
    // 118.
    const double content = v + (h + v) * rows;
    const double backgroundHeight = content + livedesign::hp(BottomSpace);
    m_backgroundView->setFrame(ui::Rect(0, 0, width, backgroundHeight));
    setContentSize(ui::Size(width, backgroundHeight));
    const double limit = ui::Screen::bounds().height() - NavigationLess;
    // A grid too tall for the screen gets the limit as its frame height, and the content size set
    // above lets the rest scroll.
    const double visible = content < limit ? backgroundHeight : limit;
    m_shownFrame = ui::Rect(m_shownFrame.x(), m_shownFrame.y(), width, visible);
    m_hiddenFrame = ui::Rect(m_shownFrame.x(), m_shownFrame.y() - visible, width, visible);
    // New items may change the height while the grid is open or closed, so it takes the new frame
    // for the state it is in.
    setFrame(m_isDisplay ? m_shownFrame : m_hiddenFrame);
}

ui::Button *TNBSelectPopView::makeButton(const Item &item, int index)
{
    const int columns = m_itemsCountOfRow;
    const double w = m_itemRect.width();
    const double h = m_itemRect.height();
    const double v = m_itemVerticalSpace;
    const double gap = (frame().width() - columns * w) / SideGapDivisor;
    ui::Button *button = nullptr;
    TNBSelectPopDelegate *delegate = m_delegate.get();
    // A cross-cast: it finds the interface only if the delegate object also derives from it, and
    // gives null otherwise or without a delegate. A plain button then stands in.
    if (auto *maker = dynamic_cast<TNBSelectPopCreateButton *>(delegate))
        button = maker->createButtonItemWithCustomId(valueOf(item, m_statusKey));
    if (!button)
        button = new ui::Button();
    button->setTitle(valueOf(item, m_itemNameKey), ui::ControlStateNormal);
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    // Index 7 in 5 columns is column 2, row 1: two steps of w + gap to the right and one of h + v
    // down.
    button->setFrame(ui::Rect(gap + (w + gap) * (index % columns), v + (h + v) * (index / columns), w, h));
    const QPointer<TNBSelectPopView> self(this);
    // The item is captured by value, so the record lives as long as the button's handler. The
    // delegate is looked up at the tap, not now.
    button->addTarget(ui::TouchUpInside, this, [self, item] {
        if (!self)
            return;
        if (auto *chooser = dynamic_cast<TNBSelectPopDidSelect *>(self->m_delegate.get()))
            chooser->didSelectItemWithData(item);
    });
    m_backgroundView->addSubview(button);
    return button;
}

void TNBSelectPopView::moveTo(const ui::Rect &target, bool animated, bool display)
{
    const QPointer<TNBSelectPopView> self(this);
    if (!animated) {
        setFrame(target);
        m_isDisplay = display;
        return;
    }
    ui::Animation::animate(
        SlideDuration, [self, target] { if (self) self->setFrame(target); },
        [self, display](bool) {
            if (self)
                self->m_isDisplay = display;
        });
}

void TNBSelectPopView::showSelectPopViewWithAnimation(bool animated)
{
    if (m_isDisplay)
        return;
    // The button turns at once, ahead of the slide.
    if (m_relateButton)
        m_relateButton->setSelected(true);
    moveTo(m_shownFrame, animated, true);
}

void TNBSelectPopView::hideSelectPopViewWithAnimation(bool animated)
{
    if (!m_isDisplay)
        return;
    if (m_relateButton)
        m_relateButton->setSelected(false);
    moveTo(m_hiddenFrame, animated, false);
}

void TNBSelectPopView::touchesBegan(const ui::TouchSet &touches, const ui::Event &event)
{
    // The scroll view handles the touch first; then a touch that reaches the grid itself closes
    // it.
    ui::ScrollView::touchesBegan(touches, event);
    hideSelectPopViewWithAnimation(true);
}
