/*
 * Builds a scrolling grid of buttons from a list of option maps and reports the tapped option to a
 * callback. Setting the options rebuilds the buttons and then sizes the content from the row
 * count. Each button carries its own option map, which both the preselection and the tap handler
 * read back, so neither needs an index. The stored id and key name decide which button starts out
 * selected, whichever of options and id is set first.
 */
#include "community/TopicSingleSelectView.h"

#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxviewlayout.h"
#include "widgets/RightImageButton.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <cmath>

namespace {

constexpr double kGridTitleImageSpace = 10;
// The bar's title colours: a custom button's own white would vanish on a light list.
const QString kGridTitleKey = QStringLiteral("T3");
const QString kGridSelectedTitleKey = QStringLiteral("T7");
constexpr double kGridFontSize = 16;

} // namespace

TopicSingleSelectView::TopicSingleSelectView(const ui::Rect &frame) : ui::ScrollView(frame) {}

TopicSingleSelectView::~TopicSingleSelectView() = default;

void TopicSingleSelectView::setDataArray(const QVariantList &options)
{
    m_dataArray = options;
    configSelectBtns();
    // Runs after the options are stored, since dataHeight() counts m_dataArray.
    setContentSize(ui::Size(contentSize().width, dataHeight()));
}

double TopicSingleSelectView::dataHeight() const
{
    // The cast comes before the division so that a part-filled row still counts: 7 options give
    // 2.33, rounded up to 3 rows, or 147. Integer division would give 2 rows and cut off the last
    // button.
    return std::ceil(double(m_dataArray.size()) / Columns) * RowHeight;
}

void TopicSingleSelectView::setFrame(const ui::Rect &frame)
{
    ui::ScrollView::setFrame(frame);
    // A frame at least as tall as the rows leaves the content size untouched.
    if (frame.height() < dataHeight())
        setContentSize(ui::Size(contentSize().width, dataHeight()));
}

bool TopicSingleSelectView::matches(const QVariantMap &option) const
{
    // Without an id or a key nothing matches, so an option lacking the key is not taken for the
    // chosen one.
    if (KXCommons::judgeNil(m_selectedId) || m_keyName.isEmpty())
        return false;
    // Both sides are compared as text, so a numeric 5 matches the string "5".
    return option.value(m_keyName).toString() == m_selectedId.toString();
}

void TopicSingleSelectView::configSelectBtns()
{
    // A second array replaces the earlier buttons.
    for (RightImageButton *button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    // Columns divide the screen width, not the width of this view's frame.
    const double width = ui::Screen::bounds().width() / Columns;
    const QFont font = ui::Font::systemFont(kGridFontSize);
    for (qsizetype i = 0; i < m_dataArray.size(); ++i) {
        const QVariantMap option = m_dataArray.at(i).toMap();
        // Index 4 lands in column 1 of row 1, so its origin is (width, 49).
        auto *button = new RightImageButton(
            ui::Rect(double(i % Columns) * width, double(i / Columns) * RowHeight, width, RowHeight));
        button->setTitle(option.value(QStringLiteral("title")).toString(), ui::ControlStateNormal);
        button->setImage(ui::imageNamed(SelectedImage), ui::ControlStateSelected);
        button->setTitleImgSpace(kGridTitleImageSpace);
        kxconfig::setConfigNText(button, kGridTitleKey);
        kxconfig::setConfigSText(button, kGridSelectedTitleKey);
        button->titleLabel()->setFont(font);
        button->setTitleFont(font);
        // The option travels with the button as a QVariantMap; the any_casts in the other methods
        // must name that same type or they yield null.
        kxviewlayout::setCustomObj(button, option);
        const QPointer<RightImageButton> sender(button);
        button->addTarget(ui::TouchUpInside, this, [this, sender] {
            if (sender)
                titleBtnClicked(sender);
        });
        // Applies an id that was set before the options arrived, when there were no buttons to
        // select.
        button->setSelected(matches(option));
        addSubview(button);
        m_buttons.push_back(button);
    }
}

void TopicSingleSelectView::setDefaulSelectWithId(const QVariant &selectedId, const QString &keyName)
{
    // Both values are stored before the loop because matches() reads them from the members.
    m_selectedId = selectedId;
    m_keyName = keyName;
    for (RightImageButton *button : m_buttons) {
        const std::any *object = kxviewlayout::customObj(button);
        const auto *option = object ? std::any_cast<QVariantMap>(object) : nullptr;
        if (option && matches(*option)) {
            button->setSelected(true);
            return;
        }
    }
}

void TopicSingleSelectView::titleBtnClicked(RightImageButton *button)
{
    // Clearing every button first leaves one tick, and a tap on the chosen button keeps it chosen.
    for (RightImageButton *each : m_buttons)
        each->setSelected(false);
    button->setSelected(true);
    const std::any *object = kxviewlayout::customObj(button);
    // The pointer form of any_cast returns null on a type mismatch instead of throwing; the
    // callback then gets an empty map.
    const auto *option = object ? std::any_cast<QVariantMap>(object) : nullptr;
    if (m_conditionSelected)
        m_conditionSelected(this, option ? *option : QVariantMap(), m_keyName);
}
