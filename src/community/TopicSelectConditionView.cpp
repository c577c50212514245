/*
 * Runs a filter bar whose title buttons and option lists are paired by a flag string attached to
 * each view. setTitleArray builds one button and one list per title; a tap on a button selects it,
 * shows the list with the same flag and grows the view to the screen height. Choosing an option
 * writes its id into the shared condition, updates the button, closes the list and reports the
 * flag. Closing shrinks the view back to the bar height and runs the stored completion when the
 * animation ends. The condition and the option arrays should be in place before the titles,
 * because the lists take their data and selected row from them when built.
 */
#include "community/TopicSelectConditionView.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxviewlayout.h"
#include "widgets/SingleTableView.h"
#include "widgets/YJPressButton.h"

#include "ui/Animation.h"
#include "ui/Event.h"
#include "ui/Screen.h"
#include "ui/text/Font.h"

#include <QVariantMap>

#include <algorithm>

namespace {

const QString kViewKey = QStringLiteral("B11");
const QString kContainerKey = QStringLiteral("B12");
const QString kBarKey = QStringLiteral("B15");
const QString kTitleKey = QStringLiteral("T3");
const QString kSelectedTitleKey = QStringLiteral("T7");
const QString kTitle = QStringLiteral("title");
const QString kFlag = QStringLiteral("flag");
// The id of an option that narrows nothing; choosing it brings back the button's resting title.
const QString kNothing = QStringLiteral("0");
constexpr double kBarTitleFontSize = 16;

// One maker shared by all bars. As a function-local static it is constructed on first use, so it
// can be set at any point of program start.
TopicSelectConditionView::ServerPickerMaker &serverPickerMaker()
{
    static TopicSelectConditionView::ServerPickerMaker maker;
    return maker;
}

ui::Rect withHeight(const ui::Rect &r, double height)
{
    return ui::Rect(r.x(), r.y(), r.width(), height);
}

} // namespace

// The bar height is remembered apart from the frame, because the frame's height changes to the
// screen's while a list is open.
TopicSelectConditionView::TopicSelectConditionView(const ui::Rect &frame)
    : ui::View(frame), m_barHeight(frame.height())
{
    kxconfig::setConfigBackground(this, kViewKey);
    m_bar = new ui::View(ui::Rect(0, 0, frame.width(), m_barHeight));
    kxconfig::setConfigBackground(m_bar, kBarKey);
    addSubview(m_bar);
    // Starts with no height and fully transparent; openSelectView reveals it.
    m_container = new ui::View(ui::Rect(0, m_barHeight, frame.width(), 0));
    kxconfig::setConfigBackground(m_container, kContainerKey);
    m_container->setAlpha(0);
    addSubview(m_container);
}

TopicSelectConditionView::~TopicSelectConditionView() = default;

// The maker is consulted while titles are being set, so it affects only lists built after this
// call.
void TopicSelectConditionView::setServerPickerMaker(ServerPickerMaker maker)
{
    serverPickerMaker() = std::move(maker);
}

// Reads the flag attached by setCustomObj. A view with no object, or with one that is not a
// QString, gives an empty flag.
QString TopicSelectConditionView::flagOf(const ui::View *view)
{
    const std::any *object = kxviewlayout::customObj(view);
    const QString *flag = object ? std::any_cast<QString>(object) : nullptr;
    return flag ? *flag : QString();
}

ui::View *TopicSelectConditionView::listWithFlag(const QString &flag) const
{
    for (ui::View *list : m_container->subviews())
        if (flagOf(list) == flag)
            return list;
    return nullptr;
}

// --- Building ------------------------------------------------------------------------------

void TopicSelectConditionView::clearBar()
{
    for (YJPressButton *button : m_titleButtons)
        button->removeFromSuperview();
    m_titleButtons.clear();
    // Walks a copy, since removing a view changes the container's own collection of subviews.
    for (ui::View *list : std::vector<ui::View *>(m_container->subviews()))
        list->removeFromSuperview();
}

void TopicSelectConditionView::setTitleArray(const QVariant &titles)
{
    m_titleArray = titles;
    // Only an actual QVariantList is accepted; a value that could merely be converted, such as a
    // QStringList, is turned away. The present bar then stays as it was, although titleArray()
    // already returns the new value.
    if (titles.metaType() != QMetaType::fromType<QVariantList>())
        return;
    const QVariantList list = titles.toList();
    if (list.isEmpty())
        return;
    // A second title array replaces the bar rather than piling onto it.
    clearBar();
    // Three titles on a 375-point screen get 125 points each, at x = 0, 125 and 250.
    m_titleWidth = ui::Screen::bounds().width() / double(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariantMap title = list.at(i).toMap();
        const QString flag = title.value(kFlag).toString();
        YJPressButton *button =
            createConditionBtnWithFrame(ui::Rect(double(i) * m_titleWidth, 0, m_titleWidth, frame().height()));
        // This flag ties the button to its list: titleBtnClicked and optionChosen find one from
        // the other by it.
        kxviewlayout::setCustomObj(button, flag);
        button->setTitle(title.value(kTitle).toString(), ui::ControlStateNormal);
        // The handler holds a guarded pointer, so it does nothing once the button is destroyed.
        const QPointer<YJPressButton> sender(button);
        button->addTarget(ui::TouchUpInside, this, [this, sender] {
            if (sender)
                titleBtnClicked(sender);
        });
        m_bar->addSubview(button);
        m_titleButtons.push_back(button);
        addListForFlag(flag);
    }
    // Opens a list at once only if the sex options have already been set.
    openFirstSelectView();
}

YJPressButton *TopicSelectConditionView::createConditionBtnWithFrame(const ui::Rect &frame)
{
    auto *button = new YJPressButton(frame);
    button->setTitleColor(KXAppEngine::colorForColorKey(kTitleKey), ui::ControlStateNormal);
    button->setTitleColor(KXAppEngine::colorForColorKey(kSelectedTitleKey), ui::ControlStateSelected);
    // A clear image in all three states lets the bar's colour show through, leaving the title
    // colour to mark the selection.
    const ui::Image clear = kximage::ky_imageWithColor(Qt::transparent);
    for (ui::ControlStates state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateSelected})
        button->setBackgroundImage(clear, state);
    button->contentLabel()->setFont(ui::Font::systemFont(kBarTitleFontSize));
    return button;
}

void TopicSelectConditionView::addListForFlag(const QString &flag)
{
    const ui::Rect frame(0, 0, m_container->frame().width(), 0);
    if (flag == DynamicConditionSelect::ServerFlag) {
        ui::View *picker = serverPickerMaker() ? serverPickerMaker()(frame, m_titleWidth) : nullptr;
        // Without a maker, or when it returns null, an empty view takes the picker's place, so the
        // flag still has a list. Only a real picker is kept in m_serverPicker, which is how
        // listHeight tells the two apart: 250 for the picker, 0 for the placeholder.
        if (!picker)
            picker = new ui::View(frame);
        else
            m_serverPicker = picker;
        kxviewlayout::setCustomObj(picker, flag);
        m_container->addSubview(picker);
        return;
    }
    // Flags other than sex and rank also get a table, but no data source or selected row.
    auto *list = new SingleTableView(frame);
    kxviewlayout::setCustomObj(list, flag);
    const QString sexId = m_selectCondtion ? m_selectCondtion->sexId : QString();
    const QString rankId = m_selectCondtion ? m_selectCondtion->rankId : QString();
    if (flag == DynamicConditionSelect::SexFlag) {
        list->setDataSource(m_sexArray);
        list->setIndex(findDetaultSelectedIndexPathWithArray(m_sexArray, sexId, DynamicConditionSelect::SexKey));
    } else if (flag == DynamicConditionSelect::RankFlag) {
        list->setDataSource(m_rankArray);
        list->setIndex(findDetaultSelectedIndexPathWithArray(m_rankArray, rankId, DynamicConditionSelect::RankKey));
    }
    list->setDataSelected([this](SingleTableView *chosenIn, const SingleTableView::Option &option) {
        // An option that does not hold a map is treated as an empty map.
        const auto *map = std::any_cast<QVariantMap>(&option);
        optionChosen(chosenIn, map ? *map : QVariantMap());
    });
    m_container->addSubview(list);
}

// --- Choosing --------------------------------------------------------------------------------

void TopicSelectConditionView::optionChosen(ui::View *list, const QVariantMap &option)
{
    const QString title = option.value(kTitle).toString();
    const QString flag = flagOf(list);
    // Stays empty when there is no condition or the flag is neither sex nor rank; the owner is
    // still called, with an empty flag.
    QString reported;
    // Stores the id and retitles the matching button. An option with id "0" puts the resting title
    // back, while one with id "1" shows the option's own title.
    const auto apply = [&](QString &stored, const QString &key, const QString &restingTitle) {
        stored = option.value(key).toString();
        for (YJPressButton *button : m_titleButtons)
            if (flagOf(button) == flag)
                button->setTitle(stored == kNothing ? restingTitle : title, ui::ControlStateNormal);
        reported = flag;
    };
    if (m_selectCondtion && flag == DynamicConditionSelect::SexFlag)
        apply(m_selectCondtion->sexId, DynamicConditionSelect::SexKey, SexTitle);
    else if (m_selectCondtion && flag == DynamicConditionSelect::RankFlag)
        apply(m_selectCondtion->rankId, DynamicConditionSelect::RankKey, RankTitle);
    if (auto *single = dynamic_cast<SingleTableView *>(list)) {
        const QVariantList &options = flag == DynamicConditionSelect::SexFlag ? m_sexArray : m_rankArray;
        const QString key = flag == DynamicConditionSelect::SexFlag ? DynamicConditionSelect::SexKey
                                                                     : DynamicConditionSelect::RankKey;
        // The row is found again by the option's id, as the callback delivers the option and not
        // its position.
        single->setIndex(findDetaultSelectedIndexPathWithArray(options, option.value(key), key));
        single->tableView()->reloadData();
    }
    judgeIsSelectContent();
    // The empty completion replaces an earlier one, so a slide-away left by outsideTouch cannot
    // run after a choice.
    closeView([](bool) {});
    if (m_conditionSelected)
        m_conditionSelected(m_selectCondtion, reported);
}

// Covers three cases: a tap on the selected title closes its list like an outside touch, a tap on
// another title while a list is open swaps the lists without animation, and a tap while closed
// opens with animation.
void TopicSelectConditionView::titleBtnClicked(YJPressButton *button)
{
    if (!button)
        return;
    if (button->isSelected()) {
        changeBtnStatus(button);
        judgeIsSelectContent();
        closeOpenedView();
        return;
    }
    // Read before bringSubviewtoFrontWithFlag, which sets m_openContent itself.
    const bool wasOpen = m_openContent;
    changeBtnStatus(button);
    bringSubviewtoFrontWithFlag(flagOf(button));
    if (!wasOpen)
        openSelectView();
}

// Toggles the given button and deselects the others, so at most one is selected. Null matches no
// button and therefore clears them all, as closeView needs.
void TopicSelectConditionView::changeBtnStatus(YJPressButton *button)
{
    for (YJPressButton *title : m_titleButtons)
        title->setSelected(title == button ? !title->isSelected() : false);
}

// --- Showing and hiding ----------------------------------------------------------------------

double TopicSelectConditionView::listHeight(ui::View *list) const
{
    if (auto *single = dynamic_cast<SingleTableView *>(list))
        return single->dataHeight();
    if (list && list == m_serverPicker.data())
        return ServerPickerHeight;
    return 0;
}

// Alpha marks the current list: bringSubviewtoFrontWithFlag zeroes all of them before showing one.
// The container's own alpha is not considered.
ui::View *TopicSelectConditionView::visibleList() const
{
    for (ui::View *list : m_container->subviews())
        if (list->alpha() > 0)
            return list;
    return nullptr;
}

void TopicSelectConditionView::bringSubviewtoFrontWithFlag(const QString &flag)
{
    for (ui::View *list : m_container->subviews())
        list->setAlpha(0);
    ui::View *list = listWithFlag(flag);
    if (!list)
        return;
    // Long lists are capped: 400 points of rows open at 250, while 120 points open at 120.
    m_openHeight = std::min(listHeight(list), MaxListHeight);
    list->setAlpha(1);
    m_container->bringSubviewToFront(list);
    list->setFrame(withHeight(list->frame(), m_openHeight));
    m_container->setFrame(withHeight(m_container->frame(), m_openHeight));
    // Covering the screen lets touches below the list reach this view and close it.
    setFrame(withHeight(frame(), ui::Screen::bounds().height()));
    m_openContent = true;
}

// Expects bringSubviewtoFrontWithFlag to have run, since it relies on the height and the visible
// list chosen there.
void TopicSelectConditionView::openSelectView()
{
    setFrame(withHeight(frame(), ui::Screen::bounds().height()));
    m_container->setFrame(withHeight(m_container->frame(), m_openHeight));
    m_container->setAlpha(1);
    m_openContent = true;
    ui::View *list = visibleList();
    if (!list)
        return;
    // The list is collapsed first so that the animation has a height to grow from; the container
    // already has its full height.
    list->setFrame(withHeight(list->frame(), 0));
    const double height = m_openHeight;
    const QPointer<ui::View> shown(list);
    ui::Animation::animate(AnimationSeconds, [shown, height] {
        if (shown)
            shown->setFrame(withHeight(shown->frame(), height));
    });
}

// The view itself shrinks to the bar at once, and only the list and the container are animated.
// Guarded pointers let any of them be destroyed before the animation ends.
void TopicSelectConditionView::closeSelectView()
{
    setFrame(withHeight(frame(), m_barHeight));
    m_openContent = false;
    // Looked up before the animation, which sets the alpha that visibleList depends on to 0.
    const QPointer<ui::View> shown(visibleList());
    const QPointer<ui::View> container(m_container);
    const QPointer<TopicSelectConditionView> self(this);
    ui::Animation::animate(
        AnimationSeconds,
        [shown, container] {
            for (ui::View *v : {shown.data(), container.data()}) {
                if (!v)
                    continue;
                v->setAlpha(0);
                v->setFrame(withHeight(v->frame(), 0));
            }
        },
        [self](bool finished) {
            // The completion is read when the animation ends, not when it starts, so a later
            // closeView replaces the one that will run.
            if (self && self->m_closeViewComplecated)
                self->m_closeViewComplecated(finished);
        });
}

void TopicSelectConditionView::closeView(CloseCompletion completion)
{
    // Stored before closing starts, because closeSelectView takes its completion from this member.
    m_closeViewComplecated = std::move(completion);
    changeBtnStatus(nullptr);
    closeSelectView();
}

void TopicSelectConditionView::outsideTouch()
{
    const QPointer<TopicSelectConditionView> self(this);
    closeView([self](bool) {
        // With a filter in force the bar stays in place; it slides away only when nothing is
        // narrowed and the view still has a superview.
        if (!self || self->m_isSelectContent || !self->superview())
            return;
        ui::Animation::animate(AnimationSeconds, [self] {
            if (!self)
                return;
            const ui::Rect f = self->frame();
            // The frame is back to the bar height by now, so a 40-point bar moves to y = -40, just
            // above the superview's top edge. openToalView brings it back to 0.
            self->setFrame(ui::Rect(f.x(), -f.height(), f.width(), f.height()));
        });
    });
    // Called without waiting for the animation, and whether or not a filter is set.
    if (m_cancelSelect)
        m_cancelSelect();
}

void TopicSelectConditionView::touchesBegan(const ui::TouchSet &, const ui::Event &)
{
    outsideTouch();
}

void TopicSelectConditionView::touchesMoved(const ui::TouchSet &, const ui::Event &)
{
    outsideTouch();
}

void TopicSelectConditionView::closeOpenedView()
{
    outsideTouch();
}

// Slides the bar back to the top of its superview and opens the first list once it has arrived.
// Without a superview it does nothing.
void TopicSelectConditionView::openToalView()
{
    if (!superview())
        return;
    const QPointer<TopicSelectConditionView> self(this);
    ui::Animation::animate(
        AnimationSeconds,
        [self] {
            if (!self)
                return;
            const ui::Rect f = self->frame();
            self->setFrame(ui::Rect(f.x(), 0, f.width(), f.height()));
        },
        [self](bool) {
            if (self)
                self->openFirstSelectView();
        });
}

// Needs both titles and sex options, whichever title comes first. Both setTitleArray and
// setSexArray call this, so the one that supplies the missing part opens the list.
void TopicSelectConditionView::openFirstSelectView()
{
    if (!m_titleButtons.empty() && !m_sexArray.isEmpty())
        titleBtnClicked(m_titleButtons.front());
}

void TopicSelectConditionView::judgeIsSelectContent()
{
    // toInt gives 0 for an empty or non-numeric id, so "" and "0" count as no filter and "2"
    // counts as one. A server choice plays no part here.
    m_isSelectContent = m_selectCondtion
                        && (m_selectCondtion->sexId.toInt() > 0 || m_selectCondtion->rankId.toInt() > 0);
}

// --- Options ------------------------------------------------------------------------------------

quint64 TopicSelectConditionView::findDetaultSelectedIndexPathWithArray(const QVariantList &array,
                                                                        const QVariant &selectedId,
                                                                        const QString &valueKey)
{
    // Row 0 is the answer for an empty array, a nil id and an id that is not found, so callers
    // cannot tell these from a match on the first row.
    if (array.isEmpty() || KXCommons::judgeNil(selectedId))
        return 0;
    const QString wanted = selectedId.toString();
    for (qsizetype i = 0; i < array.size(); ++i)
        if (array.at(i).toMap().value(valueKey).toString() == wanted)
            return quint64(i);
    return 0;
}

void TopicSelectConditionView::setSexArray(const QVariantList &options)
{
    m_sexArray = options;
    for (ui::View *list : m_container->subviews())
        if (auto *single = dynamic_cast<SingleTableView *>(list); single && flagOf(list) == DynamicConditionSelect::SexFlag)
            single->setDataSource(options);
    openFirstSelectView();
}

void TopicSelectConditionView::setRankArray(const QVariantList &options)
{
    m_rankArray = options;
    // Unlike setSexArray, this opens nothing; with no rank list built yet, the options just wait
    // for addListForFlag.
    if (auto *single = dynamic_cast<SingleTableView *>(listWithFlag(DynamicConditionSelect::RankFlag)))
        single->setDataSource(options);
}

void TopicSelectConditionView::setSelectCondtion(const Condition &condition)
{
    // The object is shared with the owner, so later choices write straight into it. Only the
    // selected rows are updated here, not the button titles, and a null condition leaves the rows
    // as they were.
    m_selectCondtion = condition;
    for (ui::View *list : m_container->subviews()) {
        auto *single = dynamic_cast<SingleTableView *>(list);
        if (!single || !condition)
            continue;
        const QString flag = flagOf(list);
        if (flag == DynamicConditionSelect::RankFlag)
            single->setIndex(findDetaultSelectedIndexPathWithArray(m_rankArray, condition->rankId,
                                                                   DynamicConditionSelect::RankKey));
        else if (flag == DynamicConditionSelect::SexFlag)
            single->setIndex(findDetaultSelectedIndexPathWithArray(m_sexArray, condition->sexId,
                                                                   DynamicConditionSelect::SexKey));
    }
}
