/*
 * Builds a row of group buttons and runs the option panel that opens below it. A tap on a group
 * button reaches showSubSelector, which refills one reused panel and hangs it, with the cover, in
 * the bar's superview. A tap on an option goes to buttonSelected, which stores the choice on the
 * group button, reports it and closes. m_selectedButton links the two steps, and the group
 * button's tag leads to its entry in m_array. Closing goes through hideExtendView, which detaches
 * panel and cover but keeps them for the next opening.
 */
#include "herodb/JVSelector.h"

#include "core/KXAppEngine.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxstring.h"
#include "core/kxviewlayout.h"

#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QVariantMap>

#include <cfloat>

namespace {

const QString kJVSelectorAllOption = QStringLiteral("全部");
const QString kJVSelectorAllTitle = QStringLiteral("类型");
const QString kJVSelectorLineKey = QStringLiteral("L2");
constexpr double kJVSelectorLine = 0.5;
constexpr double kJVSelectorFontSize = 14;
constexpr int kJVSelectorPerRow = 4;
constexpr double kJVSelectorGap = 9;
constexpr double kJVSelectorPanelEdge = 10;
constexpr double kJVSelectorOptionHeight = 28;
constexpr double kJVSelectorImageDrop = 13;

ui::Image jvSelectorKeyImage(const QString &key)
{
    return ui::Image(KXAppEngine::imageForColorKey(key));
}

QString jvSelectorText(const std::any *object)
{
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a missing
    // object and one that is not a QString both come back as an empty string.
    if (!object)
        return QString();
    if (const auto *text = std::any_cast<QString>(object))
        return *text;
    return QString();
}

} // namespace

JVSelector::JVSelector(const QVariantList &array)
    : ui::View(ui::Rect())
{
    createSelectorWithArray(array);
}

JVSelector *JVSelector::initWithArray(const QVariantList &array)
{
    return new JVSelector(array);
}

void JVSelector::createSelectorWithArray(const QVariantList &array)
{
    // An empty definition leaves the bar as it stands and avoids dividing by zero below.
    if (array.isEmpty())
        return;
    m_array = array;
    m_allParrentNames.clear();
    m_allParrentBtns.clear();
    const double n = double(array.size());
    // The separators are taken off the screen width before it is shared out. Four groups on a 375
    // point screen give (375 - 1.5) / 4 = 93.375 each, and button i starts at i * 93.875.
    const double width = (ui::Screen::bounds().width() - (n - 1) * kJVSelectorLine) / n;

    for (qsizetype i = 0; i < array.size(); ++i) {
        const QVariantMap group = array.at(i).toMap();
        const QString name = group.isEmpty() ? QString() : group.firstKey();
        auto *button = new ui::Button();
        button->setTitle(name, ui::ControlStateNormal);
        button->setBackgroundImage(jvSelectorKeyImage(QStringLiteral("S2")), ui::ControlStateNormal);
        button->setBackgroundImage(jvSelectorKeyImage(QStringLiteral("S3")), ui::ControlStateSelected);
        button->setAdjustsImageWhenHighlighted(false);
        // The title is set before these calls because they measure it. Both calls write the same
        // insets, so those of the second, with the selected arrow's width, are the ones that stay.
        adjustButtonPosition(button, QStringLiteral("下拉_默认"), ui::ControlStateNormal);
        adjustButtonPosition(button, QStringLiteral("下拉_选中"), ui::ControlStateSelected);
        kxconfig::setConfigSText(button, QStringLiteral("T5"));
        kxconfig::setConfigNText(button, QStringLiteral("T6"));
        button->setTag(TagBase + int(i));
        m_allParrentBtns.push_back(button);
        if (!group.isEmpty())
            m_allParrentNames.append(name);
        button->addTarget(ui::TouchUpInside, this, [this, button] { showSubSelector(button); });
        addSubview(button);
        const double x = double(i) * (width + kJVSelectorLine);
        ui::constraints::make(button, [&](ui::ConstraintMaker &make) {
            make.leading().equalTo(this).offset(x);
            make.top().bottom().equalTo(this);
            make.width().equalTo(width);
            make.height().equalTo(BarHeight);
        });

        auto *separator = new ui::View();
        kxconfig::setConfigBackground(separator, kJVSelectorLineKey);
        addSubview(separator);
        ui::constraints::make(separator, [&](ui::ConstraintMaker &make) {
            make.leading().equalTo(ui::trailingOf(button));
            make.top().bottom().equalTo(this);
            make.width().equalTo(kJVSelectorLine);
        });
    }

    auto *bottomLine = new ui::View();
    kxconfig::setConfigBackground(bottomLine, kJVSelectorLineKey);
    addSubview(bottomLine);
    ui::constraints::make(bottomLine, [&](ui::ConstraintMaker &make) {
        make.leading().trailing().bottom().equalTo(this);
        make.height().equalTo(kJVSelectorLine);
    });
}

// Title and arrow centred together, the arrow 13 points lower. Computed for
// the title the button has now; a later title keeps these insets.
void JVSelector::adjustButtonPosition(ui::Button *button, const QString &imageName, ui::ControlStates state)
{
    const QFont font = ui::Font::systemFont(kJVSelectorFontSize);
    button->titleLabel()->setFont(font);
    const ui::Image image = ui::imageNamed(imageName);
    button->setImage(image, state);
    const double imageWidth = image.size().width;
    ui::EdgeInsets title = button->titleEdgeInsets();
    title.left = -imageWidth / 2;
    title.right = imageWidth / 2;
    button->setTitleEdgeInsets(title);
    // The huge bounds keep the text from wrapping. Opposite left and right insets shift without
    // resizing: with a 28 point title and a 10 point arrow, the title moves 5 left and the arrow
    // 14 right.
    const double titleWidth =
        kxstring::boundingRectWithSize(button->currentTitle(), QSizeF(double(FLT_MAX), double(FLT_MAX)), font).width();
    ui::EdgeInsets insets;
    insets.top = kJVSelectorImageDrop;
    insets.left = titleWidth / 2;
    insets.bottom = -kJVSelectorImageDrop;
    insets.right = -titleWidth / 2;
    button->setImageEdgeInsets(insets);
}

ui::TapGestureRecognizer *JVSelector::gesture()
{
    if (!m_gesture) {
        m_gesture = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { hideExtendView(); });
        m_gesture->setNumberOfTapsRequired(1);
        m_gesture->setNumberOfTouchesRequired(1);
    }
    return m_gesture;
}

ui::View *JVSelector::extendView()
{
    if (!m_extendView) {
        m_extendView = new ui::View();
        m_extendView->setOwner(this);
        m_extendView->setBackgroundColor(KXAppEngine::colorForColorKey(QStringLiteral("S3")));
    }
    return m_extendView;
}

// The recognizer ends on the cover (it is handed there last): a tap on the
// panel's empty area does not close it.
ui::View *JVSelector::coverView()
{
    if (!m_coverView) {
        m_coverView = new ui::View();
        m_coverView->setOwner(this);
        m_coverView->setBackgroundColor(KXAppEngine::colorForColorKey(QStringLiteral("B14")));
        m_coverView->addGestureRecognizer(gesture());
    }
    return m_coverView;
}

std::vector<ui::Button *> JVSelector::optionButtons() const
{
    std::vector<ui::Button *> buttons;
    // Reads the member, not extendView(), so asking creates nothing. The buttons stay in the panel
    // after it closes, so the last opened group's options are returned until another opening
    // replaces them.
    if (!m_extendView)
        return buttons;
    for (ui::View *child : m_extendView->subviews())
        if (auto *button = qobject_cast<ui::Button *>(child))
            buttons.push_back(button);
    return buttons;
}

void JVSelector::showSubSelector(ui::Button *sender)
{
    m_selectedButton = sender;
    // Toggled first, so the test below sees the new state: a tap on the open group closes it,
    // while a tap on another group clears the first button and refills the same panel.
    sender->setSelected(!sender->isSelected());
    for (ui::Button *button : m_allParrentBtns)
        if (button != sender)
            button->setSelected(false);
    if (!sender->isSelected()) {
        hideExtendView();
        return;
    }

    ui::View *panel = extendView();
    for (ui::View *child : std::vector<ui::View *>(panel->subviews()))
        child->removeFromSuperview();
    const int index = sender->tag() % TagBase;
    // 45 is five gaps of kJVSelectorGap, three between the four columns and one at either side, so
    // it must follow a change of gap or column count. On a 375 point screen an option is 330 / 4 =
    // 82.5 wide.
    const double width = (ui::Screen::bounds().width() - 45) / kJVSelectorPerRow;
    const QVariantMap group = m_array.value(index).toMap();
    const QStringList options = group.isEmpty() ? QStringList() : group.first().toStringList();
    const QString chosen = jvSelectorText(kxviewlayout::customObj(sender));
    // Tells no choice yet from a stored one: before the first choice option 0 is marked,
    // afterwards the option whose text equals the stored text.
    const bool anyChosen = kxviewlayout::customObj(sender) != nullptr;

    ui::Button *rowFirst = nullptr;
    ui::Button *previous = nullptr;
    for (qsizetype k = 0; k < options.size(); ++k) {
        const QString &text = options.at(k);
        auto *option = new ui::Button();
        option->setTitle(text, ui::ControlStateNormal);
        option->setTitle(text, ui::ControlStateSelected);
        option->titleLabel()->setFont(ui::Font::systemFont(kJVSelectorFontSize));
        kxconfig::setConfigSText(option, QStringLiteral("T5"));
        option->setTitleColor(kxcolor::kx_colorWithHexString(QStringLiteral("888888")), ui::ControlStateNormal);
        if (anyChosen ? text == chosen : k == 0) {
            option->setSelected(true);
            option->setBorderWidth(1);
            option->setBorderColor(kxcolor::kx_colorWithHexString(QStringLiteral("2669bf")));
        }
        option->setCornerRadius(3);
        option->setClipsToBounds(true);
        option->addTarget(ui::TouchUpInside, this, [this, option] { buttonSelected(option); });
        option->setBackgroundImage(kximage::ky_imageWithColor(kxcolor::kx_colorWithHexString(QStringLiteral("dfe0e1"))), ui::ControlStateNormal);
        option->setBackgroundImage(jvSelectorKeyImage(QStringLiteral("S-BT1")), ui::ControlStateSelected);
        panel->addSubview(option);

        // k = 5 gives column 1 of the second row, placed beside option 4. A row's first option
        // hangs below the first of the row above, and the last option pins the panel's bottom,
        // which sets its height: six options make 10 + 28 + 9 + 28 + 10 = 85.
        const int column = int(k % kJVSelectorPerRow);
        ui::constraints::make(option, [&](ui::ConstraintMaker &make) {
            make.width().equalTo(width);
            make.height().equalTo(kJVSelectorOptionHeight);
            if (column == 0) {
                make.leading().equalTo(panel).offset(kJVSelectorGap);
                if (rowFirst)
                    make.top().equalTo(ui::bottomOf(rowFirst)).offset(kJVSelectorGap);
                else
                    make.top().equalTo(panel).offset(kJVSelectorPanelEdge);
            } else {
                make.leading().equalTo(ui::trailingOf(previous)).offset(kJVSelectorGap);
                make.centerY().equalTo(previous);
            }
            if (column == kJVSelectorPerRow - 1)
                make.trailing().equalTo(panel).offset(-kJVSelectorGap);
            if (k == options.size() - 1)
                make.bottom().equalTo(panel).offset(-kJVSelectorPanelEdge);
        });
        // Updated only after the constraints are made, so a new row's first option still sees the
        // first of the row above.
        if (column == 0)
            rowFirst = option;
        previous = option;
    }

    ui::View *host = superview();
    if (!host)
        return;
    // The panel goes in before the cover, because updateConstraints ties the cover's top to the
    // panel's bottom and skips a cover that has no superview.
    host->addSubview(panel);
    ui::constraints::remake(panel, [&](ui::ConstraintMaker &make) {
        make.top().equalTo(ui::bottomOf(this));
        make.leading().trailing().equalTo(this);
    });
    host->addSubview(coverView());
    updateConstraints();
}

void JVSelector::updateConstraints()
{
    if (m_coverView && m_coverView->superview()) {
        ui::View *host = superview();
        ui::constraints::remake(m_coverView, [&](ui::ConstraintMaker &make) {
            make.top().equalTo(ui::bottomOf(m_extendView));
            make.leading().trailing().equalTo(this);
            if (host)
                make.bottom().equalTo(host);
        });
    }
    ui::View::updateConstraints();
}

void JVSelector::buttonSelected(ui::Button *sender)
{
    if (!m_selectedButton)
        return;
    const QString text = sender->title(ui::ControlStateNormal);
    // The raw text is stored, not the shown title, so the next opening can match it against the
    // options. Choosing 全部 stores and reports 全部 while the bar shows 类型.
    kxviewlayout::setCustomObj(m_selectedButton, std::any(text));
    const QString shown = text == kJVSelectorAllOption ? kJVSelectorAllTitle : text;
    const int index = m_selectedButton->tag() - TagBase;
    // The handler runs before the title changes and the panel closes, so inside it the bar still
    // shows the previous title, though the new choice is already stored.
    if (index >= 0 && index < m_allParrentNames.size() && m_subButtonClicked)
        m_subButtonClicked(text, m_allParrentNames.at(index));
    m_selectedButton->setTitle(shown, ui::ControlStateNormal);
    m_selectedButton->setTitle(shown, ui::ControlStateSelected);
    for (ui::Button *button : m_allParrentBtns)
        button->setSelected(false);
    hideExtendView();
}

void JVSelector::hideExtendView()
{
    // Clears only the highlight; m_selectedButton keeps pointing at the last group. The null
    // checks let this run before any group was opened.
    if (m_selectedButton)
        m_selectedButton->setSelected(false);
    if (m_extendView)
        m_extendView->removeFromSuperview();
    if (m_coverView)
        m_coverView->removeFromSuperview();
}
