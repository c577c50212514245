/*
 * Builds a horizontal bar of title buttons inside a scroll view, with short separators between
 * them and a line along the bottom. All of it is placed by frames once, in the constructor, from
 * the bar's bounds and the screen's size. Buttons carry their index in their tag, which both the
 * tap and the selection read back. The two are separate: a tap only reports the index to the
 * callback, and the highlight moves when setSelectedIndex is called.
 */
#include "herodb/SegmentView.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"

namespace {

const QString kSegmentViewNormalTextKey = QStringLiteral("T3");
const QString kSegmentViewSelectedTextKey = QStringLiteral("T5");
const QString kSegmentViewLineKey = QStringLiteral("L2");
constexpr double kSegmentViewNormalFontSize = 14;
constexpr double kSegmentViewSelectedFontSize = 16;
constexpr double kSegmentViewLineThickness = 0.5;
constexpr int kSegmentViewEvenShareLimit = 5;
constexpr double kSegmentViewScrollingShare = 5.5;
// Separator height and the band it is centred in, in design points of a 667-point-tall screen.
constexpr double kSegmentViewSeparatorHeight = 10;
constexpr double kSegmentViewSeparatorBand = 11;
constexpr double kSegmentViewDesignHeight = 667;
// Screens this short are laid out as the 568-point one.
constexpr double kSegmentViewShortScreen = 480;
constexpr double kSegmentViewShortScreenAs = 568;

// Only the separators use this height. A 480-point screen counts as 568, so their scale there is
// 568 / 667 and not 480 / 667.
double segmentViewScreenHeight()
{
    const double h = ui::Screen::bounds().height();
    return h <= kSegmentViewShortScreen ? kSegmentViewShortScreenAs : h;
}

// The selected state and the font size change together here, so a button cannot be marked selected
// and keep the smaller font.
void segmentViewStyleButton(ui::Button *button, bool selected)
{
    button->setSelected(selected);
    button->titleLabel()->setFont(
        ui::Font::systemFont(selected ? kSegmentViewSelectedFontSize : kSegmentViewNormalFontSize));
}

} // namespace

SegmentView::SegmentView(const ui::Rect &frame, const QStringList &titles)
    : ui::View(frame)
{
    createSegmentButtonWithTitles(titles);
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

SegmentView::SegmentView(const QStringList &titles)
    : SegmentView(ui::Rect(), titles)
{
}

SegmentView::~SegmentView()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

SegmentView *SegmentView::initWithFrame(const ui::Rect &frame, const QStringList &titles)
{
    return new SegmentView(frame, titles);
}

SegmentView *SegmentView::initWithTitleArray(const QStringList &titles)
{
    return new SegmentView(titles);
}

// Made on first use, so the constructor and setSelectedIndex reach the same scroll view whichever
// asks first.
ui::ScrollView *SegmentView::bgScrollView()
{
    if (!m_bgScrollView) {
        m_bgScrollView = new ui::ScrollView();
        m_bgScrollView->setShowsHorizontalScrollIndicator(false);
    }
    return m_bgScrollView;
}

void SegmentView::createSegmentButtonWithTitles(const QStringList &titles)
{
    const double h = bounds().height();
    const double screenWidth = ui::Screen::bounds().width();
    const double screenHeight = segmentViewScreenHeight();
    ui::ScrollView *scroll = bgScrollView();
    scroll->setFrame(ui::Rect(0, 0, bounds().width(), h));
    addSubview(scroll);

    const qsizetype n = titles.size();
    // Up to five titles share the screen evenly: five on a 375-point screen get 75 points each.
    // From six on, each gets 375 / 5.5 = 68.2, so six need 409 points and the bar scrolls, with
    // half a button showing at the edge. The check also keeps an empty list from dividing by zero.
    if (n > 0)
        m_buttonWidth = n <= kSegmentViewEvenShareLimit ? screenWidth / double(n) : screenWidth / kSegmentViewScrollingShare;
    scroll->setContentSize(ui::Size(m_buttonWidth * double(n), h));

    for (qsizetype i = 0; i < n; ++i) {
        auto *button = new ui::Button(ui::Rect(double(i) * m_buttonWidth, 0, m_buttonWidth, h));
        button->setTitle(titles.at(i), ui::ControlStateNormal);
        kxconfig::setConfigNText(button, kSegmentViewNormalTextKey);
        kxconfig::setConfigSText(button, kSegmentViewSelectedTextKey);
        // The offset must be taken off again wherever a tag is turned into an index, as
        // setSelectedIndex and buttonClick do.
        button->setTag(int(i) + TagBase);
        // The first title starts out selected.
        segmentViewStyleButton(button, i == 0);
        button->addTarget(ui::TouchUpInside, this, [this, button] { buttonClick(button); });
        m_buttonArray.push_back(button);
        scroll->addSubview(button);

        // Separators stand only between buttons, so n titles get n - 1 of them.
        if (i + 1 < n) {
            const double lineHeight = kSegmentViewSeparatorHeight * screenHeight / kSegmentViewDesignHeight;
            // On a 667-point screen and a bar 40 high, the separator starts at (40 - 11) / 2 =
            // 14.5 and is 10 points high. On other screens both the height and the band scale with
            // the screen, not with the bar.
            const double lineY = (h - kSegmentViewSeparatorBand * screenHeight / kSegmentViewDesignHeight) / 2;
            auto *line = new ui::View(ui::Rect(button->frame().maxX() - kSegmentViewLineThickness, lineY,
                                               kSegmentViewLineThickness, lineHeight));
            kxconfig::setConfigBackground(line, kSegmentViewLineKey);
            m_separators.push_back(line);
            // It lies on the last half point of its button, so it has to be added after that
            // button to be seen. The next button starts just past it.
            scroll->addSubview(line);
        }
    }

    // On the bar, not in the scroll view: it spans the screen whatever is scrolled.
    m_bottomLine = new ui::View(ui::Rect(0, h - kSegmentViewLineThickness, screenWidth, kSegmentViewLineThickness));
    kxconfig::setConfigBackground(m_bottomLine, kSegmentViewLineKey);
    addSubview(m_bottomLine);
}

// Restyles every button, so the earlier selection is cleared without being looked up. An index
// that matches no tag leaves none selected. The callback is not called from here, so a callback
// may call this method without causing a loop.
void SegmentView::setSelectedIndex(int index)
{
    for (ui::Button *button : m_buttonArray)
        segmentViewStyleButton(button, button->tag() - TagBase == index);
    m_selectedIndex = index;
    // The button's place is computed as it was at construction, index times button width, and the
    // bar scrolls there with animation.
    bgScrollView()->scrollRectToVisible(
        ui::Rect(double(index) * m_buttonWidth, 0, m_buttonWidth, bounds().height()), true);
}

void SegmentView::buttonClick(ui::Button *sender)
{
    if (sender && m_btnClick)
        m_btnClick(sender->tag() - TagBase);
}

void SegmentView::viewSwitchTheme()
{
    for (ui::Button *button : m_buttonArray) {
        kxconfig::setConfigNText(button, kxconfig::configNText(button));
        kxconfig::setConfigSText(button, kxconfig::configSText(button));
    }
    for (ui::View *line : m_separators)
        kxconfig::setConfigBackground(line, kxconfig::configBackground(line));
    if (m_bottomLine)
        kxconfig::setConfigBackground(m_bottomLine, kxconfig::configBackground(m_bottomLine));
    // The bar sets no background key for itself, so one exists only if it was given from outside.
    // Without a key the background is left alone.
    const QString background = kxconfig::configBackground(this);
    if (!background.isEmpty())
        kxconfig::setConfigBackground(this, background);
}
