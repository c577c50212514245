/*
 * Builds a bar of like, dislike and comment buttons in one of six layouts and turns taps into a
 * state, counts and calls to a delegate. A bar is made in steps: a builder creates its views, a
 * set-up method gives them starting values or frames, and viewSwitchTheme applies the colours and
 * pictures the type has there. The steps share the outlet members (m_likeCell and the others),
 * which stay null where a layout lacks that part, so code serving several types checks them. A
 * cell's tap enters through onBtnClicked, which checks network and login; operationOnType then
 * lets m_btnState decide whether it counts, and tellDelegate reports it.
 */
#include "comment/YJCommentView.h"

#include "comment/YJCommentViewCell.h"
#include "comment/YJCommentViewDelegate.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <QColor>
#include <QPointer>

#include <initializer_list>
#include <utility>

namespace {

// ---- the layout as built (what a layout file would hold) ---------------------------
constexpr int kYJCommentViewTypeCount = 6;
// Type 1 is laid out from the right: three cells of this width take the right end and the write
// button gets the rest, less its margin on both sides.
constexpr double kYJCommentViewType1CellWidth = 64;
constexpr double kYJCommentViewType1WriteLeft = 10;
constexpr double kYJCommentViewType1WriteTop = 7;
constexpr double kYJCommentViewType1WriteHeight = 35;
constexpr double kYJCommentViewType1CutTop = 10;
constexpr double kYJCommentViewType1CutHeight = 29;
constexpr double kYJCommentViewType2Height = 44;
constexpr double kYJCommentViewType4Height = 44;
// Types 1, 2 and 4 set their pictures at the cell's left, the count after them.
constexpr double kYJCommentViewLeftContentInset = 8;
constexpr double kYJCommentViewWriteContentInset = 10;
constexpr double kYJCommentViewWriteTitleGap = 6;
constexpr double kYJCommentViewWriteFontSize = 14;
// Type 6 draws its pictures a little left of the middle, the count just right
// of it. The comment count stays centred on its badge, so the left picture
// inset (which places the badge) puts the badge there too: this far left of
// the cell's middle, for a count of two digits.
constexpr double kYJCommentViewType6ImageShift = 6;
constexpr double kYJCommentViewType6BadgeBeforeMiddle = 24;
constexpr double kYJCommentViewType6CutTop = 10;
constexpr double kYJCommentViewType6CutHeight = 24;
// Fixed colours for the types whose background viewSwitchTheme leaves alone (2, 3 and 4), and for
// type 3's write title and line.
const QColor kYJCommentViewLayoutBackground(0xff, 0xff, 0xff);
const QColor kYJCommentViewLayoutWriteTitle(0x99, 0x99, 0x99);
const QColor kYJCommentViewLayoutType3Line(0xe2, 0xe2, 0xe7);
const QString kYJCommentViewWriteTitle = QStringLiteral("写评论...");

// ---- what each type sets up in code -------------------------------------------------
constexpr double kYJCommentViewType1LabelTop = 5;
// The two ratios leave 0.072 of the width for the line (1) and two gaps (16), so type 3 fits only
// on screens at least about 237 wide. Raising a ratio or the gap raises that limit.
constexpr double kYJCommentViewType3WriteRatio = 0.528;
constexpr double kYJCommentViewType3LineWidth = 1;
constexpr double kYJCommentViewType3Gap = 8;
constexpr double kYJCommentViewType3CellRatio = 0.2;
constexpr double kYJCommentViewType5LabelTop = 23;
// Compared for equality in setUpType5, so the narrow corrections apply at exactly this width and
// at no other, not even a smaller one.
constexpr double kYJCommentViewNarrowScreenWidth = 320;
constexpr double kYJCommentViewNarrowLabelShift = 18;
constexpr double kYJCommentViewNarrowContentLeft = 35;
constexpr double kYJCommentViewNarrowCommentTop = 10;
constexpr double kYJCommentViewType6LabelTop = 15;
constexpr double kYJCommentViewType6LabelAfterMiddle = 10;
const QString kYJCommentViewLikePlaceholder = QStringLiteral("赞");
const QString kYJCommentViewDislikePlaceholder = QStringLiteral("踩");
const QString kYJCommentViewReplyPlaceholder = QStringLiteral("回复");
const QString kYJCommentViewCommentPlaceholder = QStringLiteral("评论");
const QString kYJCommentViewZero = QStringLiteral("0");
const QString kYJCommentViewOfflineText = QStringLiteral("网络已断开，请连接后重试");

// ---- theme --------------------------------------------------------------------------
const QString kYJCommentViewBarKeyPlain = QStringLiteral("B13");
const QString kYJCommentViewBarKeyType5 = QStringLiteral("B2");
const QString kYJCommentViewCountKeyType1 = QStringLiteral("T7");
const QString kYJCommentViewCountKeyMuted = QStringLiteral("T2");
const QString kYJCommentViewPlusOneKey = QStringLiteral("T7");
const QString kYJCommentViewWriteTitleKey = QStringLiteral("T2");
const QString kYJCommentViewLineUpKey = QStringLiteral("L2");
const QString kYJCommentViewCenterCutKey = QStringLiteral("L1");
// Plain colours, not theme keys: types 2 and 4 are given the same tints again after a theme
// switch.
const QString kYJCommentViewLikeBadgeHex = QStringLiteral("f68926");
const QString kYJCommentViewOtherBadgeHex = QStringLiteral("4b88f2");
const QString kYJCommentViewBottomLikeImage = QStringLiteral("动态-底部-赞.png");
const QString kYJCommentViewBottomLikedImage = QStringLiteral("动态-底部-已赞.png");
const QString kYJCommentViewBottomDislikeImage = QStringLiteral("动态-底部-踩");
const QString kYJCommentViewBottomDislikedImage = QStringLiteral("动态-底部-已踩");
const QString kYJCommentViewBottomCommentImage = QStringLiteral("动态-底部-评论");
const QString kYJCommentViewWriteImage = QStringLiteral("资讯_输入框");
const QString kYJCommentViewPostLikeImage = QStringLiteral("动态-赞-常态.png");
const QString kYJCommentViewPostLikedImage = QStringLiteral("动态-赞-已赞.png");
const QString kYJCommentViewPostCommentImage = QStringLiteral("动态-评论");

// Sets a cell's picture for the normal state and, if `selected` is not empty, for the selected
// state. Comment cells pass no selected picture, since setBtnState selects only the like and
// dislike buttons.
void yjCommentViewSetImages(YJCommentViewCell *cell, const QString &normal, const QString &selected)
{
    if (!cell)
        return;
    cell->btn()->setImage(ui::imageNamed(normal), ui::ControlStateNormal);
    if (!selected.isEmpty())
        cell->btn()->setImage(ui::imageNamed(selected), ui::ControlStateSelected);
}

// Clear badges and keyed count and "+1" colours: the look of types 1, 5 and 6.
void yjCommentViewThemeCell(YJCommentViewCell *cell, const QString &countKey, const QString &plusOneKey)
{
    if (!cell)
        return;
    cell->infoView()->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(cell->infoLabel(), countKey);
    // The label can be gone: setUpType6 removes it from the like cell before the theme is first
    // applied.
    if (BaseLabel *plusOne = cell->plusOneLabel())
        kxconfig::setConfigText(plusOne, plusOneKey);
}

// A fixed colour on the badge and the "+1": the look of types 2 and 4.
void yjCommentViewTintCell(YJCommentViewCell *cell, const QString &hex)
{
    if (!cell)
        return;
    const QColor color = kxcolor::kx_colorWithHexString(hex);
    cell->infoView()->setBackgroundColor(color);
    if (BaseLabel *plusOne = cell->plusOneLabel())
        plusOne->setTextColor(color);
}

// Changes the width and keeps origin and height, so a view's right edge moves while its left edge
// stays.
void yjCommentViewSetWidth(ui::View *view, double width)
{
    if (!view)
        return;
    ui::Rect frame = view->frame();
    frame.size.width = width;
    view->setFrame(frame);
}

// Takes no null, unlike the width helper: the set-up methods call it on the bar itself.
void yjCommentViewSetHeight(ui::View *view, double height)
{
    ui::Rect frame = view->frame();
    frame.size.height = height;
    view->setFrame(frame);
}

// Moves the count up or down inside its cell and keeps its x. In types 1 and 5, and for type 6's
// like, the caller also unties the label from the badge.
void yjCommentViewSetLabelTop(YJCommentViewCell *cell, double top)
{
    ui::Rect frame = cell->infoLabel()->frame();
    frame.origin.y = top;
    cell->infoLabel()->setFrame(frame);
}

// Copies the cell's present size, so it has to run after the cell got its final frame; a later
// resize of the cell needs another call.
void yjCommentViewFillCell(YJCommentViewCell *cell)
{
    cell->btn()->setFrame(ui::Rect(ui::Point(), cell->frame().size));
}

// Each picture at its cell's left with the count after it: types 1 to 4.
void yjCommentViewAlignLeft(std::initializer_list<YJCommentViewCell *> cells)
{
    for (YJCommentViewCell *cell : cells) {
        cell->btn()->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        cell->btn()->setContentEdgeInsets(ui::EdgeInsets(0, kYJCommentViewLeftContentInset, 0, 0));
    }
}

// The pictures of a post's like (liked when selected) and comment cells.
void yjCommentViewSetPostImages(YJCommentViewCell *like, YJCommentViewCell *comment)
{
    yjCommentViewSetImages(like, kYJCommentViewPostLikeImage, kYJCommentViewPostLikedImage);
    yjCommentViewSetImages(comment, kYJCommentViewPostCommentImage, QString());
}

// The pictures of the bottom bar's like, dislike and comment cells.
void yjCommentViewSetBottomImages(YJCommentViewCell *like, YJCommentViewCell *unlike, YJCommentViewCell *comment)
{
    yjCommentViewSetImages(like, kYJCommentViewBottomLikeImage, kYJCommentViewBottomLikedImage);
    yjCommentViewSetImages(unlike, kYJCommentViewBottomDislikeImage, kYJCommentViewBottomDislikedImage);
    yjCommentViewSetImages(comment, kYJCommentViewBottomCommentImage, QString());
}

// The keyed colours of the line along the top and of the cut between cells,
// where the layout has them.
void yjCommentViewThemeLines(LineView *lineUp, LineView *centerCut)
{
    if (lineUp)
        lineUp->setConfigBackground(kYJCommentViewLineUpKey);
    // Type 5 arrives here with a top line but no cut, because its builder adds none.
    if (centerCut) {
        centerCut->setConfigBackground(kYJCommentViewCenterCutKey);
        yjCommentViewSetWidth(centerCut, YJCommentView::CenterCutLineWidth);
    }
}

} // namespace

// ---- making a bar ----------------------------------------------------------------------

YJCommentView *YJCommentView::initType1() { return initType(1); }
YJCommentView *YJCommentView::initType2() { return initType(2); }
YJCommentView *YJCommentView::initType3() { return initType(3); }
YJCommentView *YJCommentView::initType4() { return initType(4); }
YJCommentView *YJCommentView::initType5() { return initType(5); }
YJCommentView *YJCommentView::initType6() { return initType(6); }

// Makes a bar ready for use, or returns null for a type outside 1 to 6. The order matters: the
// set-up methods dereference the outlets that the builder filled, and viewSwitchTheme picks its
// branch by m_commentViewType, so the type must be stored before that call. The caller receives a
// bar that no smart pointer holds any more.
YJCommentView *YJCommentView::initType(int type)
{
    YJCommentView *bar = takeFromNib(type);
    if (!bar)
        return nullptr;
    switch (type) {
    case 1: bar->setUpType1(); break;
    case 2: bar->setUpType2(); break;
    case 3: bar->setUpType3(); break;
    case 4: bar->setUpType4(); break;
    case 5: bar->setUpType5(); break;
    case 6: bar->setUpType6(); break;
    default: break;
    }
    bar->m_commentViewType = type;
    bar->setBtnState(StateNone);
    bar->viewSwitchTheme();
    return bar;
}

// Positions count from 1, as the types do: position 3 takes views[2]. Position 0 or less and
// anything above 6 give null instead of an index outside the list.
YJCommentView *YJCommentView::takeFromNib(int position)
{
    std::vector<std::unique_ptr<YJCommentView>> views = loadNib();
    if (position < 1 || size_t(position) > views.size())
        return nullptr;
    // The other views of the layout go when the list does.
    return views[size_t(position) - 1].release();
}

// Builds one bar of each type at the screen's width, in type order. Asking for a single bar
// therefore builds six, and takeFromNib keeps one of them.
std::vector<std::unique_ptr<YJCommentView>> YJCommentView::loadNib()
{
    const double width = ui::Screen::bounds().width();
    std::vector<std::unique_ptr<YJCommentView>> views;
    views.reserve(kYJCommentViewTypeCount);
    // The place in this table is the type number less one, which takeFromNib relies on. Swapping
    // two rows would hand a set-up method a bar without the outlets it dereferences; a new type
    // belongs at the end.
    const std::pair<double, void (YJCommentView::*)()> layouts[] = {
        {Type1Height, &YJCommentView::buildNibType1}, {kYJCommentViewType2Height, &YJCommentView::buildNibType2},
        {Type3Height, &YJCommentView::buildNibType3}, {kYJCommentViewType4Height, &YJCommentView::buildNibType4},
        {Type5Height, &YJCommentView::buildNibType5}, {Type6Height, &YJCommentView::buildNibType6},
    };
    for (const auto &[height, build] : layouts) {
        // The view is held by a unique_ptr before its builder runs, and the builder sees the final
        // width and height through frame().
        std::unique_ptr<YJCommentView> view(new YJCommentView(ui::Rect(0, 0, width, height)));
        (view.get()->*build)();
        views.push_back(std::move(view));
    }
    return views;
}

// Every bar registers for theme changes when constructed, including the five that takeFromNib
// discards; their destructors take them off again.
YJCommentView::YJCommentView(const ui::Rect &frame)
    : ui::View(frame)
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

// Must mirror the constructor, or the theme manager would keep an observer that no longer exists.
// The manager is looked up anew and may be null, as it may be when registering.
YJCommentView::~YJCommentView()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

// Creates a cell inside the bar and returns it for the caller to store in an outlet. Type 6 passes
// picture insets of its own; the other builders rely on the default in the declaration.
YJCommentViewCell *YJCommentView::addCell(const ui::Rect &frame, const ui::EdgeInsets &imageEdgeInsets)
{
    auto *cell = new YJCommentViewCell(frame, imageEdgeInsets);
    addSubview(cell);
    return cell;
}

// The line starts as wide as the screen and stretches with the bar; the flexible bottom margin
// keeps it at the top edge when the height changes.
LineView *YJCommentView::addLineUp()
{
    auto *line = new LineView(ui::Rect(0, 0, ui::Screen::bounds().width(), LineHeight));
    line->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleBottomMargin);
    addSubview(line);
    return line;
}

LineView *YJCommentView::addCenterCutLine(const ui::Rect &frame)
{
    auto *line = new LineView(frame);
    addSubview(line);
    return line;
}

// Makes the write button that types 1 and 3 share and sends its taps to writeCommentBtnClick.
// Title colour and insets are left to the caller: type 1 takes its colour from the theme, while
// type 3 sets a fixed one in its builder.
ui::Button *YJCommentView::addWriteButton(const ui::Rect &frame)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, frame);
    button->setTitle(kYJCommentViewWriteTitle, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kYJCommentViewWriteFontSize));
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    button->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) { writeCommentBtnClick(&sender); });
    addSubview(button);
    return button;
}

// On a bar 320 wide the cells start at 320 - 3 * 64 = 128, then 192 and 256, and the write button
// runs from 10 to 118, which leaves 10 free on each side of it.
void YJCommentView::buildNibType1()
{
    const double width = frame().width();
    const double cellsLeft = width - 3 * kYJCommentViewType1CellWidth;
    m_writeCommentBtn = addWriteButton(ui::Rect(kYJCommentViewType1WriteLeft, kYJCommentViewType1WriteTop,
                                                cellsLeft - 2 * kYJCommentViewType1WriteLeft,
                                                kYJCommentViewType1WriteHeight));
    // Of the views in this row only the write button stretches. The cells and the cut have a
    // flexible left margin instead, so they keep their size and their distance from the right edge
    // when the bar's width changes.
    m_writeCommentBtn->setAutoresizingMask(ui::FlexibleWidth);
    m_writeCommentBtn->setContentEdgeInsets(ui::EdgeInsets(0, kYJCommentViewWriteContentInset, 0, 0));
    m_writeCommentBtn->setTitleEdgeInsets(ui::EdgeInsets(0, kYJCommentViewWriteTitleGap, 0, 0));
    // Pointers to the members themselves, so that the loop fills the outlets. Their order is the
    // order on screen, from left to right: like, dislike, comment.
    QPointer<YJCommentViewCell> *outlets[] = {&m_likeCell, &m_unlikeCell, &m_commentCell};
    for (int n = 0; n < 3; ++n) {
        YJCommentViewCell *cell =
            addCell(ui::Rect(cellsLeft + n * kYJCommentViewType1CellWidth, 0, kYJCommentViewType1CellWidth, Type1Height));
        cell->setAutoresizingMask(ui::FlexibleLeftMargin);
        yjCommentViewAlignLeft({cell});
        *outlets[n] = cell;
    }
    m_lineUp = addLineUp();
    m_centerCutLine = addCenterCutLine(
        ui::Rect(cellsLeft, kYJCommentViewType1CutTop, CenterCutLineWidth, kYJCommentViewType1CutHeight));
    m_centerCutLine->setAutoresizingMask(ui::FlexibleLeftMargin);
}

// Types 2 and 4: cells side by side, each picture at its cell's left with the
// count after it, the badges tinted.
void YJCommentView::buildNibType2()
{
    // The background has to be set here, because viewSwitchTheme only tints the badges and the
    // \"+1\" of this type.
    setBackgroundColor(kYJCommentViewLayoutBackground);
    const double half = frame().width() / 2;
    m_likeCell = addCell(ui::Rect(0, 0, half, frame().height()));
    m_commentCell = addCell(ui::Rect(half, 0, half, frame().height()));
    yjCommentViewSetPostImages(m_likeCell, m_commentCell);
    yjCommentViewAlignLeft({m_likeCell, m_commentCell});
}

void YJCommentView::buildNibType3()
{
    setBackgroundColor(kYJCommentViewLayoutBackground);
    // The frames in this builder are provisional: setUpType3 replaces those of the button, the
    // line and both cells with ones worked out from the screen's width.
    m_type2WriteBtn = addWriteButton(ui::Rect(0, 0, frame().width() / 2, frame().height()));
    m_type2WriteBtn->setTitleColor(kYJCommentViewLayoutWriteTitle, ui::ControlStateNormal);
    m_type2WriteBtn->setContentEdgeInsets(ui::EdgeInsets(0, kYJCommentViewWriteContentInset, 0, 0));
    m_type2Line = new ui::View(ui::Rect(frame().width() / 2, 0, kYJCommentViewType3LineWidth, frame().height()));
    m_type2Line->setBackgroundColor(kYJCommentViewLayoutType3Line);
    addSubview(m_type2Line);
    m_likeCell = addCell(ui::Rect(frame().width() / 2, 0, frame().width() / 4, frame().height()));
    m_commentCell = addCell(ui::Rect(frame().width() * 3 / 4, 0, frame().width() / 4, frame().height()));
    // The cell types are given here because setUpType3 deals with frames only; in the other
    // layouts the set-up method assigns them.
    m_likeCell->setCellBtnType(YJCommentViewCell::Like);
    m_commentCell->setCellBtnType(YJCommentViewCell::Comment);
    yjCommentViewSetPostImages(m_likeCell, m_commentCell);
    yjCommentViewAlignLeft({m_likeCell, m_commentCell});
}

void YJCommentView::buildNibType4()
{
    // Type 4 mixes two picture sets: like and comment use the post's pictures, and dislike uses
    // the bottom bar's. They are set once here, as viewSwitchTheme does not load pictures for this
    // type.
    setBackgroundColor(kYJCommentViewLayoutBackground);
    const double third = frame().width() / 3;
    m_likeCell = addCell(ui::Rect(0, 0, third, frame().height()));
    m_unlikeCell = addCell(ui::Rect(third, 0, third, frame().height()));
    m_commentCell = addCell(ui::Rect(2 * third, 0, third, frame().height()));
    yjCommentViewSetPostImages(m_likeCell, m_commentCell);
    yjCommentViewSetImages(m_unlikeCell, kYJCommentViewBottomDislikeImage, kYJCommentViewBottomDislikedImage);
    yjCommentViewAlignLeft({m_likeCell, m_unlikeCell, m_commentCell});
}

// Type 5: thirds, each picture in the middle of its cell and the count left
// of it.
void YJCommentView::buildNibType5()
{
    // No pictures are set here: the first viewSwitchTheme in initType loads them, as it does for
    // types 1 and 6.
    const double third = frame().width() / 3;
    m_likeCell = addCell(ui::Rect(0, 0, third, frame().height()));
    m_unlikeCell = addCell(ui::Rect(third, 0, third, frame().height()));
    m_commentCell = addCell(ui::Rect(2 * third, 0, third, frame().height()));
    m_lineUp = addLineUp();
}

// On a bar 320 wide each cell is 160 wide with its middle at 80. The left inset is 80 - 24 = 56
// and the right one 56 + 12 = 68, so the picture is centred at 74, which is 6 left of the middle.
// The right inset needs twice the shift because centring halves the difference between the two.
void YJCommentView::buildNibType6()
{
    const double half = frame().width() / 2;
    const double left = half / 2 - kYJCommentViewType6BadgeBeforeMiddle;
    const ui::EdgeInsets picture(0, left, 0, left + 2 * kYJCommentViewType6ImageShift);
    m_likeCell = addCell(ui::Rect(0, 0, half, frame().height()), picture);
    m_commentCell = addCell(ui::Rect(half, 0, half, frame().height()), picture);
    m_lineUp = addLineUp();
    m_centerCutLine = addCenterCutLine(
        ui::Rect(half, kYJCommentViewType6CutTop, CenterCutLineWidth, kYJCommentViewType6CutHeight));
}

// ---- setting a type up ---------------------------------------------------------------

void YJCommentView::applyCountsCell(YJCommentViewCell *cell, int cellBtnType)
{
    // Shared by types 2 and 4, whose frames stay as built. The delegate brings the cell's taps to
    // onBtnClicked, and the cell type tells there which button was tapped.
    cell->setInfoString(kYJCommentViewZero);
    cell->setDelegate(this);
    cell->setCellBtnType(cellBtnType);
}

void YJCommentView::setUpType1()
{
    yjCommentViewSetHeight(this, Type1Height);
    const std::pair<YJCommentViewCell *, int> cells[] = {
        {m_likeCell, YJCommentViewCell::Like},
        {m_unlikeCell, YJCommentViewCell::Dislike},
        {m_commentCell, YJCommentViewCell::Comment},
    };
    // The cells keep the frames from the builder; only the count's place inside each of them
    // changes.
    for (const auto &[cell, type] : cells) {
        cell->setInfoString(kYJCommentViewZero);
        cell->setPlaceholderStr(QString());
        yjCommentViewSetLabelTop(cell, kYJCommentViewType1LabelTop);
        cell->setInfoLabelTiedToBadge(false);
        cell->setDelegate(this);
        cell->setCellBtnType(type);
    }
    // With this flag off, operationOnType ignores a tap on a button that is already on, so a like
    // or dislike given on this bar cannot be taken back by tapping again.
    m_likeCell->setNeedUpdateBtn(false);
    m_unlikeCell->setNeedUpdateBtn(false);
}

void YJCommentView::setUpType2()
{
    applyCountsCell(m_likeCell, YJCommentViewCell::Like);
    applyCountsCell(m_commentCell, YJCommentViewCell::Comment);
}

// Lays the parts out from left to right, each starting from the right edge of the one before, so
// the order of the calls matters. At a width of 320 the button ends at 168.96 and the line at
// 169.96; the like cell runs from 177.96 to 241.96 and the comment cell from 249.96 to 313.96.
void YJCommentView::setUpType3()
{
    const double width = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, width, Type3Height));
    const double height = frame().height();
    m_type2WriteBtn->setFrame(ui::Rect(0, 0, kYJCommentViewType3WriteRatio * width, height));
    m_type2Line->setFrame(ui::Rect(m_type2WriteBtn->frame().maxX(), 0, kYJCommentViewType3LineWidth, height));
    const double cellWidth = kYJCommentViewType3CellRatio * width;
    m_likeCell->setFrame(ui::Rect(m_type2Line->frame().maxX() + kYJCommentViewType3Gap, 0, cellWidth, height));
    m_commentCell->setFrame(ui::Rect(m_likeCell->frame().maxX() + kYJCommentViewType3Gap, 0, cellWidth, height));
    yjCommentViewFillCell(m_likeCell);
    // Both cells were just given the same width and height, so the like cell's size is also the
    // comment cell's.
    m_commentCell->btn()->setFrame(ui::Rect(ui::Point(), m_likeCell->frame().size));
}

void YJCommentView::setUpType4()
{
    applyCountsCell(m_likeCell, YJCommentViewCell::Like);
    applyCountsCell(m_unlikeCell, YJCommentViewCell::Dislike);
    applyCountsCell(m_commentCell, YJCommentViewCell::Comment);
}

// Fills the three cells first and fixes their frames at the end. The count labels and button
// insets are set inside the cells, so they do not depend on where each cell finally stands.
void YJCommentView::setUpType5()
{
    const double width = ui::Screen::bounds().width();
    const double third = width / 3;
    yjCommentViewSetHeight(this, Type5Height);
    const std::pair<YJCommentViewCell *, QString> placeholders[] = {
        {m_likeCell, kYJCommentViewLikePlaceholder},
        {m_unlikeCell, kYJCommentViewDislikePlaceholder},
        {m_commentCell, kYJCommentViewReplyPlaceholder},
    };
    for (const auto &[cell, placeholder] : placeholders) {
        yjCommentViewSetWidth(cell, third);
        // The count first: the placeholder shows from the next count on.
        cell->setInfoString(kYJCommentViewZero);
        cell->setPlaceholderStr(placeholder);
    }
    // Matched by index with the placeholders above: both lists must stay in the order like,
    // dislike, comment.
    const int types[] = {YJCommentViewCell::Like, YJCommentViewCell::Dislike, YJCommentViewCell::Comment};
    for (int n = 0; n < 3; ++n) {
        YJCommentViewCell *cell = placeholders[n].first;
        yjCommentViewSetLabelTop(cell, kYJCommentViewType5LabelTop);
        cell->setInfoLabelTiedToBadge(false);
        cell->setDelegate(this);
        cell->setCellBtnType(types[n]);
    }
    // On the narrow screen a third is only about 107 wide, so the counts move 18 to the left and
    // the button contents get a left inset of 35; the comment button also gets one of 10 at the
    // top. The label shift is relative to the present x, so running it twice would move the labels
    // by 36.
    if (width == kYJCommentViewNarrowScreenWidth) {
        for (const auto &entry : placeholders) {
            ui::Rect label = entry.first->infoLabel()->frame();
            label.origin.x -= kYJCommentViewNarrowLabelShift;
            entry.first->infoLabel()->setFrame(label);
        }
        const ui::EdgeInsets side(0, kYJCommentViewNarrowContentLeft, 0, 0);
        m_likeCell->btn()->setContentEdgeInsets(side);
        m_unlikeCell->btn()->setContentEdgeInsets(side);
        m_commentCell->btn()->setContentEdgeInsets(
            ui::EdgeInsets(kYJCommentViewNarrowCommentTop, kYJCommentViewNarrowContentLeft, 0, 0));
    }
    setFrame(ui::Rect(0, 0, width, Type5Height));
    const double height = frame().height();
    // Each cell starts at the right edge of its neighbour, so they must be placed in this order.
    // At a width of 375 they start at 0, 125 and 250.
    m_likeCell->setFrame(ui::Rect(0, 0, third, height));
    m_unlikeCell->setFrame(ui::Rect(m_likeCell->frame().maxX(), 0, third, height));
    m_commentCell->setFrame(ui::Rect(m_unlikeCell->frame().maxX(), 0, third, height));
    for (YJCommentViewCell *cell : {m_likeCell.data(), m_unlikeCell.data(), m_commentCell.data()})
        cell->btn()->setFrame(ui::Rect(ui::Point(), m_likeCell->frame().size));
}

void YJCommentView::setUpType6()
{
    const double width = ui::Screen::bounds().width();
    const double half = width / 2;
    yjCommentViewSetHeight(this, Type6Height);
    yjCommentViewSetWidth(m_likeCell, half);
    yjCommentViewSetWidth(m_commentCell, half);

    // The placeholder goes in before the zero, the reverse of type 5, so this first count already
    // finds it.
    m_likeCell->setPlaceholderStr(kYJCommentViewLikePlaceholder);
    m_likeCell->setInfoString(kYJCommentViewZero);
    // A like on a post shows no "+1".
    m_likeCell->removePlusOneLabel();
    yjCommentViewSetLabelTop(m_likeCell, kYJCommentViewType6LabelTop);
    m_likeCell->setInfoLabelTiedToBadge(false);
    m_likeCell->setDelegate(this);
    // Keeps the picture from being dimmed while the button is held down.
    m_likeCell->btn()->setAdjustsImageWhenHighlighted(false);
    m_likeCell->setCellBtnType(YJCommentViewCell::Like);
    // As in type 1, a second tap on a given like does nothing.
    m_likeCell->setNeedUpdateBtn(false);

    m_commentCell->setPlaceholderStr(kYJCommentViewCommentPlaceholder);
    m_commentCell->setInfoString(kYJCommentViewZero);
    yjCommentViewSetLabelTop(m_commentCell, kYJCommentViewType6LabelTop);
    m_commentCell->setDelegate(this);
    m_commentCell->setCellBtnType(YJCommentViewCell::Comment);

    ui::Rect cut = m_centerCutLine->frame();
    cut.origin.x = half;
    cut.size.width = CenterCutLineWidth;
    m_centerCutLine->setFrame(cut);

    setFrame(ui::Rect(0, 0, width, Type6Height));
    const double height = frame().height();
    m_likeCell->setFrame(ui::Rect(0, 0, half, height));
    m_commentCell->setFrame(ui::Rect(m_likeCell->frame().maxX(), 0, half, height));
    // Runs after the cells have their final frames, since both the button size and the label
    // position are read from them. In a cell 160 wide the label starts at 160 / 2 + 10 = 90.
    for (YJCommentViewCell *cell : {m_likeCell.data(), m_commentCell.data()}) {
        yjCommentViewFillCell(cell);
        ui::Rect label = cell->infoLabel()->frame();
        label.origin.x = cell->frame().width() / 2 + kYJCommentViewType6LabelAfterMiddle;
        cell->infoLabel()->setFrame(label);
    }
}

// ---- state ---------------------------------------------------------------------------

void YJCommentView::setBtnState(int state)
{
    // Sets the state from outside, without changing a count or telling the delegate. An unknown
    // value is stored too and leaves the buttons' selection as it was; operationOnType then
    // ignores likes and dislikes until a known state is set.
    m_btnState = state;
    const auto select = [](YJCommentViewCell *cell, bool on) {
        // Types 2, 3 and 6 have no dislike cell, so its pointer is null here.
        if (cell)
            cell->btn()->setSelected(on);
    };
    switch (state) {
    case StateNone:
        select(m_likeCell, false);
        select(m_unlikeCell, false);
        break;
    case StateLiked:
        select(m_likeCell, true);
        select(m_unlikeCell, false);
        break;
    case StateDisliked:
        select(m_likeCell, false);
        select(m_unlikeCell, true);
        break;
    default:
        break;
    }
}

// Replaces the count kept by the bar and the one shown. A later like or its undoing overwrites the
// kept one with the label's text.
void YJCommentView::setLikeCnt(const QString &count)
{
    m_likeCnt = count;
    if (m_likeCell)
        m_likeCell->setInfoString(count);
}

// On a layout without a dislike cell the count is only stored.
void YJCommentView::setUnlikeCnt(const QString &count)
{
    m_unlikeCnt = count;
    if (m_unlikeCell)
        m_unlikeCell->setInfoString(count);
}

void YJCommentView::setCommentCnt(const QString &count)
{
    m_commentCnt = count;
    if (m_commentCell)
        m_commentCell->setInfoString(count);
}

YJCommentViewDelegate *YJCommentView::delegate() const
{
    return m_delegate.get();
}

void YJCommentView::setDelegate(YJCommentViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

void YJCommentView::tellDelegate(int code)
{
    // The callback is optional: with no delegate, or one that does not implement
    // YJCommentViewBtnClicked, the cast gives null and the tap ends here.
    if (auto *target = dynamic_cast<YJCommentViewBtnClicked *>(delegate()))
        target->onBtnClicked(code);
}

// ---- taps ----------------------------------------------------------------------------

void YJCommentView::onBtnClicked(int cellBtnType)
{
    // A like or dislike needs a connection and then a login, checked in that order, so an offline
    // tap gets the message and no login prompt. The comment button passes both checks.
    if (cellBtnType != YJCommentViewCell::Comment &&
        fnd::Reachability::shared().status() == fnd::Reachability::Status::NotReachable) {
        ui::Toast::showError(kYJCommentViewOfflineText);
        return;
    }
    if (cellBtnType == YJCommentViewCell::Comment || KXUser::isLogin()) {
        operationOnType(cellBtnType);
        return;
    }
    // The login's answer may come after the bar has been destroyed, hence the guarded pointer
    // instead of a bare `this`. On success the original tap is carried out without a second one;
    // on failure nothing changes.
    const QPointer<YJCommentView> guarded(this);
    KXUserBrel::doLoginWithResult([guarded, cellBtnType](bool success) {
        if (success && guarded)
            guarded->operationOnType(cellBtnType);
    });
}

void YJCommentView::operationOnType(int cellBtnType)
{
    // A like and a dislike mirror each other: the tapped cell, the other
    // state that blocks it, and the count it updates.
    YJCommentViewCell *cell = nullptr;
    // For a tap that is not a comment: from StateNone it switches the button's state on, in the
    // applied state it may switch it off, and in the opposite state it is dropped. With a dislike
    // given, a tap on like changes nothing until m_btnState is back at StateNone.
    int applied = StateNone;
    int blocking = StateNone;
    QString *count = nullptr;
    switch (cellBtnType) {
    case YJCommentViewCell::Like:
        cell = m_likeCell;
        applied = StateLiked;
        blocking = StateDisliked;
        count = &m_likeCnt;
        break;
    case YJCommentViewCell::Dislike:
        cell = m_unlikeCell;
        applied = StateDisliked;
        blocking = StateLiked;
        count = &m_unlikeCnt;
        break;
    case YJCommentViewCell::Comment:
        tellDelegate(cellBtnType);
        return;
    default:
        return;
    }
    // The kept count is read back from the label after the cell has changed it, not calculated
    // here. Without a cell it becomes an empty string.
    const auto shownCount = [](YJCommentViewCell *c) { return c ? c->infoLabel()->text() : QString(); };
    if (m_btnState == blocking)
        return;
    if (m_btnState == applied) {
        // Taking a like or dislike back is allowed only where needUpdateBtn is set; types 1 and 6
        // turn it off.
        if (!cell || !cell->needUpdateBtn())
            return;
        m_btnState = StateNone;
        cell->infoLabelReduceOne();
        *count = shownCount(cell);
        // Giving and taking back send the same code. The state and the count are already updated
        // at this point, so a delegate that reads them sees the result of the tap.
        tellDelegate(cellBtnType);
        return;
    }
    // Reached with a value that setBtnState stored but does not know: the tap is dropped rather
    // than counted on top of it.
    if (m_btnState != StateNone)
        return;
    if (cell)
        cell->infoLabelplusOne();
    *count = shownCount(cell);
    // Written directly instead of through setBtnState, which would also set the selection of both
    // buttons.
    m_btnState = applied;
    tellDelegate(cellBtnType);
}

void YJCommentView::writeCommentBtnClick(ui::Control * /*sender*/)
{
    // Writing requires a login before the delegate hears of it, whereas a tap on the comment cell
    // is passed on without one.
    if (!KXUser::isLogin()) {
        // The prompt is all a logged-out tap gets: writing starts from a new tap.
        KXUserBrel::doLoginWithResult([](bool) {});
        return;
    }
    // The write button has no cell type, so it reports 0 where the cells report theirs.
    tellDelegate(0);
}

// ---- theme ---------------------------------------------------------------------------

void YJCommentView::viewSwitchTheme()
{
    // Called by initType and meant to be repeated on each theme change: it only sets colours,
    // pictures and the cut's width, so running it again adds no views and leaves counts and state
    // alone.
    switch (m_commentViewType) {
    case 1:
        kxconfig::setConfigBackground(this, kYJCommentViewBarKeyPlain);
        for (YJCommentViewCell *cell : {m_likeCell.data(), m_unlikeCell.data(), m_commentCell.data()})
            yjCommentViewThemeCell(cell, kYJCommentViewCountKeyType1, kYJCommentViewPlusOneKey);
        yjCommentViewSetBottomImages(m_likeCell, m_unlikeCell, m_commentCell);
        // Only type 1 fills this outlet; type 3 keeps its write button in m_type2WriteBtn.
        if (m_writeCommentBtn) {
            kxconfig::setConfigNText(m_writeCommentBtn, kYJCommentViewWriteTitleKey);
            m_writeCommentBtn->setImage(ui::imageNamed(kYJCommentViewWriteImage), ui::ControlStateNormal);
        }
        yjCommentViewThemeLines(m_lineUp, m_centerCutLine);
        break;
    // Types 2 and 4 refresh the badge and \"+1\" tints only: like has one colour, and the other
    // cells share a second.
    case 2:
        yjCommentViewTintCell(m_likeCell, kYJCommentViewLikeBadgeHex);
        yjCommentViewTintCell(m_commentCell, kYJCommentViewOtherBadgeHex);
        break;
    case 4:
        yjCommentViewTintCell(m_likeCell, kYJCommentViewLikeBadgeHex);
        yjCommentViewTintCell(m_unlikeCell, kYJCommentViewOtherBadgeHex);
        yjCommentViewTintCell(m_commentCell, kYJCommentViewOtherBadgeHex);
        break;
    case 5:
        kxconfig::setConfigBackground(this, kYJCommentViewBarKeyType5);
        for (YJCommentViewCell *cell : {m_likeCell.data(), m_unlikeCell.data(), m_commentCell.data()})
            yjCommentViewThemeCell(cell, kYJCommentViewCountKeyMuted, kYJCommentViewPlusOneKey);
        yjCommentViewSetBottomImages(m_likeCell, m_unlikeCell, m_commentCell);
        yjCommentViewThemeLines(m_lineUp, m_centerCutLine);
        break;
    case 6:
        kxconfig::setConfigBackground(this, kYJCommentViewBarKeyPlain);
        // Type 6 has only these two cells, so it themes them alone and takes the post's pictures,
        // not the bottom bar's set used by types 1 and 5.
        for (YJCommentViewCell *cell : {m_likeCell.data(), m_commentCell.data()})
            yjCommentViewThemeCell(cell, kYJCommentViewCountKeyMuted, kYJCommentViewPlusOneKey);
        yjCommentViewSetPostImages(m_likeCell, m_commentCell);
        yjCommentViewThemeLines(m_lineUp, m_centerCutLine);
        break;
    default:
        // Type 3 keeps the layout's look.
        break;
    }
}
