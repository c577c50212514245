/*
 * Shows what is being reported, lets the user pick one reason and add a remark, and posts the
 * result. The subviews are built once, from viewDidLoad through initUI, each placed below the one
 * before it. m_selectIndex holds the choice: row taps and check buttons both end in choose(),
 * which brings the visible rows and the submit button into line with it. publishReport() then
 * sends the record's id with that index and the remark, and m_handle keeps a second request from
 * starting while one is out. Keyboard notices shift the whole view and shift it back.
 */
#include "post/VZReportVC.h"

#include "post/VZReportCell.h"
#include "post/model/KXRequestManager+temp.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXFadeColorButton.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxstring.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/TextLengthLimit.h"
#include "ui/controls/TextView.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/overlays/Toast.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <utility>

namespace {

constexpr double kReportMargin = 12;
constexpr double kReportQuoteFontSize = 15;
constexpr double kReportCloseWidth = 60;
constexpr double kReportSubmitSide = 40;
constexpr double kReportHintHeight = 36;
constexpr double kReportRemarkTitleHeight = 20;
constexpr double kReportRemarkHeight = 100;
const QString kReportHint = QStringLiteral("请选择举报原因");
const QString kReportRemarkTitle = QStringLiteral("举报说明（选填）");
constexpr double kReportRemarkFontSize = 15;
// The placeholder sits where the field's first line of text starts.
constexpr double kReportPlaceholderInsetX = 5;
constexpr double kReportPlaceholderInsetY = 8;

// Nothing to read once its markup, line breaks and picture marks are gone.
bool reportOnlyPictures(const QString &plain)
{
    if (KXCommons::judgeNil(plain))
        return true;
    for (const QChar c : plain) {
        if (c != ' ' && c != '\n' && c != QChar(0xFFFC))
            return false;
    }
    return true;
}

// Every colour key set on the view and below it, applied again from the
// current table: the rows, areas and labels of the screen keep theirs.
void reportReapplyKeys(ui::View *view)
{
    if (!view)
        return;
    // A view with an empty key is passed over, so a colour set on it directly is not replaced
    // here. Its children are visited all the same.
    const QString background = kxconfig::configBackground(view);
    if (!background.isEmpty())
        kxconfig::setConfigBackground(view, background);
    if (auto *label = dynamic_cast<ui::Label *>(view)) {
        const QString text = kxconfig::configText(label);
        if (!text.isEmpty())
            kxconfig::setConfigText(label, text);
    }
    for (ui::View *child : view->subviews())
        reportReapplyKeys(child);
}

} // namespace

// Each constructor that takes a record sets the report type with it, since publishReport() sends
// the two together.
VZReportVC::VZReportVC(std::shared_ptr<VZFeedListData> topic)
    : m_topic(std::move(topic)), m_reportType(TopicReportType)
{
}

VZReportVC::VZReportVC(std::shared_ptr<VZFeedDetailData> floor, QString content)
    : m_floor(std::move(floor)), m_content(std::move(content)), m_reportType(FloorReportType)
{
}

VZReportVC::VZReportVC(std::shared_ptr<VZFeedDetailDataComments> comment)
    : m_comment(std::move(comment)), m_reportType(CommentReportType)
{
}

VZReportVC::~VZReportVC()
{
    // Undoes the observeKeyboard() call made at the end of initUI().
    unObserveKeyboard();
    // The table lives in the view hierarchy, which may outlive the screen.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void VZReportVC::setFloor(const std::shared_ptr<VZFeedDetailData> &floor)
{
    // The default constructor leaves m_reportType empty, so a screen made by class name gets its
    // type from this setter or from setComment(). setContent() does not touch the type.
    m_floor = floor;
    m_reportType = FloorReportType;
}

void VZReportVC::setComment(const std::shared_ptr<VZFeedDetailDataComments> &comment)
{
    m_comment = comment;
    m_reportType = CommentReportType;
}

bool VZReportVC::registerByName()
{
    // The local static registers on the first call only; later calls return the stored result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZReportVC, ui::ViewController>(QStringLiteral("VZReportVC"));
    return registered;
}

QString VZReportVC::quotedText() const
{
    // Content handed in with the record wins over the record's own text. After it the order is
    // topic, floor, comment, as in quotedName() and publishReport(), so that name, text and id
    // come from the same record. Only a topic's text has its HTML removed; a floor counts as
    // pictures only when its content is empty.
    if (!KXCommons::judgeNil(m_content))
        return m_content;
    if (m_topic) {
        const QString plain = kxstring::noHtmlString(m_topic->content);
        return reportOnlyPictures(plain) ? PicturesOnly : plain;
    }
    if (m_floor)
        return m_floor->content.isEmpty() ? PicturesOnly : m_floor->content;
    return m_comment ? m_comment->content : QString();
}

void VZReportVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_selectIndex = -1;
    setTitle(Title);
    // The screen is the root of a presented navigation controller, which
    // gives it no back button: this is the way out.
    navigationItem()->setLeftBarButtonItems(
        kxleftbarbuttonitem::leftRightBTNsWithName(CloseTitle, kReportCloseWidth, this, [this] { close(); }));
    m_rightButton = new KXFadeColorButton(ui::Rect(0, 0, kReportSubmitSide, kReportSubmitSide));
    m_rightButton->setTitle(SubmitTitle, ui::ControlStateNormal);
    m_rightButton->titleLabel()->setFont(ui::Font::systemFont(16));
    m_rightButton->setTitleColor(KXAppEngine::colorForColorKey("T11"), ui::ControlStateNormal);
    m_rightButton->setTitleColor(KXAppEngine::colorForColorKey("T8"), ui::ControlStateDisabled);
    // Stays disabled until choose() gets a row. The button is made before initUI() builds the
    // table, because choose() uses it without a null check.
    m_rightButton->setEnabled(false);
    m_rightButton->addTarget(ui::TouchUpInside, this, [this] { publishReport(); });
    navigationItem()->setRightBarButtonItems(
        kxleftbarbuttonitem::leftRightBTNsWithCustomView(m_rightButton, kReportSubmitSide));
    initUI();
}

void VZReportVC::initUI()
{
    ui::View *root = view();
    kxconfig::setConfigBackground(root, QStringLiteral("B2"));
    const double width = root->bounds().width();
    // From here top carries the lower edge of what has been placed. With a quote 18 high, addQuote
    // returns 42, the hint fills 42 to 78, the five rows 78 to 278, and the remark title starts at
    // 290.
    double top = addQuote(0);
    auto *hint = new BaseLabel(ui::Rect(kReportMargin, top, width - 2 * kReportMargin, kReportHintHeight));
    auto *hintArea = new ui::View(ui::Rect(0, top, width, kReportHintHeight));
    kxconfig::setConfigBackground(hintArea, QStringLiteral("B3"));
    // Added before the hint label, so that the coloured area lies behind the text.
    root->addSubview(hintArea);
    hint->setText(kReportHint);
    kxconfig::setConfigText(hint, QStringLiteral("T1"));
    root->addSubview(hint);
    top += kReportHintHeight;
    // Exactly as high as all its rows, 5 * 40 = 200, so every reason shows without scrolling.
    m_table = new ui::TableView(ui::Rect(0, top, width, RowHeight * Reasons.size()));
    m_table->setBounces(false);
    m_table->setBackgroundColor(Qt::transparent);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    root->addSubview(m_table);
    addRemark(top + RowHeight * Reasons.size() + kReportMargin);
    auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { dismissKeyBoard(); });
    // As delegate this screen refuses the touch unless the remark is being edited, so that
    // otherwise a tap on a reason is left to the table and its check buttons.
    tap->setDelegate(this);
    root->addGestureRecognizer(tap);
    observeKeyboard();
}

QString VZReportVC::quotedName() const
{
    if (m_topic)
        return m_topic->user_name;
    if (m_floor)
        return m_floor->user_name;
    return m_comment ? m_comment->user_name : QString();
}

void VZReportVC::showQuote()
{
    // Also reached from viewSwitchTheme(). The colours are fixed inside the attributed string, so
    // a new theme needs the whole line built again.
    if (!m_contentLabel)
        return;
    const QFont font = ui::Font::systemFont(kReportQuoteFontSize);
    ui::AttributedString line(quotedName() + QStringLiteral("："),
                              {.font = font, .foregroundColor = KXAppEngine::colorForColorKey("T5")});
    line.append(quotedText(), {.font = font, .foregroundColor = KXAppEngine::colorForColorKey("T6")});
    m_contentLabel->setAttributedText(line);
}

double VZReportVC::addQuote(double top)
{
    ui::View *root = view();
    const double width = root->bounds().width() - 2 * kReportMargin;
    m_contentLabel = new BaseLabel(ui::Rect(kReportMargin, top + kReportMargin, width, 0));
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setFont(ui::Font::systemFont(kReportQuoteFontSize));
    // The text has to be in place before the height is measured. The label starts with height 0
    // and gets its real frame from sizeThatFits, where 10000 is just an upper bound for the
    // height.
    showQuote();
    const double height = m_contentLabel->sizeThatFits(ui::Size(width, 10000)).height;
    m_contentLabel->setFrame(ui::Rect(kReportMargin, top + kReportMargin, width, height));
    auto *block = new ui::View(ui::Rect(0, top, root->bounds().width(), height + 2 * kReportMargin));
    kxconfig::setConfigBackground(block, QStringLiteral("B5"));
    root->addSubview(block);
    root->addSubview(m_contentLabel);
    // The block's lower edge, with one margin above the text and one below: a text 18 high placed
    // at top 0 gives 42.
    return top + height + 2 * kReportMargin;
}

void VZReportVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (!isViewLoaded())
        return;
    // This covers only colours that were set by key. The quoted line, the remark's text and the
    // button's titles took theirs straight from colorForColorKey, so they are set again one by one
    // below.
    reportReapplyKeys(view());
    showQuote();
    if (m_remark)
        m_remark->setTextColor(KXAppEngine::colorForColorKey("T6"));
    if (m_rightButton) {
        m_rightButton->setTitleColor(KXAppEngine::colorForColorKey("T11"), ui::ControlStateNormal);
        m_rightButton->setTitleColor(KXAppEngine::colorForColorKey("T8"), ui::ControlStateDisabled);
    }
}

void VZReportVC::addRemark(double top)
{
    ui::View *root = view();
    const double width = root->bounds().width() - 2 * kReportMargin;
    m_remarkTitle = new BaseLabel(ui::Rect(kReportMargin, top, width, kReportRemarkTitleHeight));
    m_remarkTitle->setText(kReportRemarkTitle);
    kxconfig::setConfigText(m_remarkTitle, QStringLiteral("T1"));
    root->addSubview(m_remarkTitle);
    m_remark = new ui::TextView(
        ui::Rect(kReportMargin, top + kReportRemarkTitleHeight + kReportMargin, width, kReportRemarkHeight));
    m_remark->setFont(ui::Font::systemFont(kReportRemarkFontSize));
    m_remark->setTextColor(KXAppEngine::colorForColorKey("T6"));
    kxconfig::setConfigBackground(m_remark, QStringLiteral("B2"));
    // Only a replacement that is exactly one newline counts as the return key. Pasted text such as
    // "a\nb" goes in with its line break.
    m_remark->setShouldChangeText(this, [this](ui::TextRange, const QString &replacement) {
        // The return key ends editing and types nothing.
        if (replacement == QLatin1String("\n")) {
            m_remark->resignFirstResponder();
            return false;
        }
        return true;
    });
    m_remark->setDidChange(this, [this] { remarkChanged(); });
    root->addSubview(m_remark);
    const ui::Rect field = m_remark->frame();
    // Placed from the field's own frame: a field at (12, 322) puts the placeholder at (17, 330).
    // It is added after the field, so it lies on top, and it takes no touches, so a tap on it can
    // still reach the field.
    m_placeholder = new BaseLabel(ui::Rect(field.x() + kReportPlaceholderInsetX, field.y() + kReportPlaceholderInsetY,
                                           field.width() - 2 * kReportPlaceholderInsetX, kReportRemarkTitleHeight));
    m_placeholder->setFont(ui::Font::systemFont(kReportRemarkFontSize));
    m_placeholder->setText(Placeholder);
    kxconfig::setConfigText(m_placeholder, QStringLiteral("T2"));
    m_placeholder->setUserInteractionEnabled(false);
    root->addSubview(m_placeholder);
}

void VZReportVC::remarkChanged()
{
    const QString text = m_remark->text();
    if (m_placeholder)
        m_placeholder->setHidden(!text.isEmpty());
    // size() counts UTF-16 units, so an emoji outside the basic plane uses up two of the 140. A
    // text of exactly 140 stays as it is; one of 141 brings up the toast and is cut.
    if (text.size() <= RemarkLimit)
        return;
    ui::Toast::showInfo(TooLong);
    // Whole characters only: half a surrogate pair is no text.
    m_remark->setText(ui::TextLengthLimit::truncated(text, RemarkLimit));
}

int VZReportVC::numberOfRows(ui::TableView &, int) { return int(Reasons.size()); }

ui::TableViewCell *VZReportVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on nothing but VZReportCell being queued under this identifier. A new cell
    // gets the same identifier from its constructor's default argument, so it can be reused later.
    auto *cell = static_cast<VZReportCell *>(tableView.dequeueReusableCell(VZReportCell::CellIdentifier));
    if (!cell)
        cell = new VZReportCell();
    const int row = indexPath.row;
    cell->setData(Reasons.at(row));
    // Both branches are needed: a reused cell still carries the check state of the row it showed
    // before.
    if (row == m_selectIndex)
        cell->selectBtn();
    else
        cell->unselectBtn();
    // Set again on every call, because a reused cell would otherwise report the row it was first
    // made for. Unchecking passes -1, which clears the choice.
    cell->btnValueChange = [this, row](bool selected) { choose(selected ? row : -1); };
    return cell;
}

std::optional<double> VZReportVC::heightForRow(ui::TableView &, const ui::IndexPath &) { return RowHeight; }

void VZReportVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, false);
    // A tap on the chosen row takes the choice back: with row 2 chosen, tapping row 2 gives -1 and
    // tapping row 3 gives 3.
    choose(indexPath.row == m_selectIndex ? -1 : indexPath.row);
}

void VZReportVC::choose(int row)
{
    // Stored before the rows are updated, since a row that is not visible now takes its state from
    // here in cellForRow(). Going from 1 to 3 unchecks row 1 and checks row 3; -1 matches no row
    // and so unchecks them all. The cell's setters don't call btnValueChange, so this does not
    // come back into choose().
    m_selectIndex = row;
    for (ui::TableViewCell *visible : m_table->visibleCells()) {
        auto *cell = static_cast<VZReportCell *>(visible);
        const auto path = m_table->indexPathForCell(cell);
        if (path && path->row == row)
            cell->selectBtn();
        else
            cell->unselectBtn();
    }
    // checkPara: a reason is needed, the remark is not.
    m_rightButton->setEnabled(m_selectIndex != -1);
}

void VZReportVC::publishReport()
{
    // m_handle is -1 while no request is out. Both callbacks set it back to -1, so after a failure
    // the user can submit again.
    if (m_selectIndex == -1 || m_handle != -1)
        return;
    QString targetId;
    if (m_topic)
        targetId = m_topic->id;
    else if (m_floor)
        targetId = m_floor->id;
    else if (m_comment)
        targetId = m_comment->id;
    ui::Toast::show();
    // The answer may come after the screen is gone. The callbacks hold this guarded pointer
    // instead of this: the toast appears either way, but members are touched only while the screen
    // lives.
    const QPointer<VZReportVC> screen(this);
    m_handle = KXRequestManagerTemp::postReportWithType(
        m_reportType, targetId, QString::number(m_selectIndex), m_remark->text(),
        [screen](const KXResponse &, int) {
            ui::Toast::showSuccess(Reported);
            if (!screen)
                return;
            screen->m_handle = -1;
            // The screen stays for PopDelayMs, one second, after the success toast. It may be
            // closed by hand in that time, so the pointer and its navigation controller are
            // checked again when the delay ends.
            fnd::Dispatch::after(PopDelayMs, [screen] {
                if (screen && screen->navigationController())
                    screen->navigationController()->dismissViewControllerAnimated(true);
            }, screen);
        },
        [screen](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (screen)
                screen->m_handle = -1;
        });
}

void VZReportVC::close()
{
    ui::NavigationController *navigation = navigationController();
    // Without a navigation controller around it, the screen has to dismiss itself.
    if (!navigation) {
        dismissViewControllerAnimated(true);
        return;
    }
    navigation->dismissViewControllerAnimated(true);
    navigation->popViewControllerAnimated(true);
}

ui::View *VZReportVC::findFirstResponder(ui::View *view)
{
    // One test ends both cases: a null view gives null, and a view that is itself first responder
    // is returned before its children are looked at.
    if (!view || view->isFirstResponder())
        return view;
    for (ui::View *child : view->subviews()) {
        if (ui::View *found = findFirstResponder(child))
            return found;
    }
    return nullptr;
}

void VZReportVC::dismissKeyBoard()
{
    if (ui::View *responder = findFirstResponder(view()))
        responder->resignFirstResponder();
}

bool VZReportVC::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &, const ui::Touch &)
{
    return m_remark && m_remark->isFirstResponder();
}

void VZReportVC::keyboardWillShow(const QRectF &endFrame, double duration, unsigned)
{
    if (!m_remark || !isViewLoaded())
        return;
    // The lower limit of what stays visible, compared with the field's bottom edge. On a screen
    // 667 high with a keyboard of 258 it is 667 - 64 - 258 = 345; a field ending at 422 overlaps
    // by 77, so the view moves up 77. Without overlap the transform is the identity.
    const double visible = ui::Screen::bounds().size.height - 64 - endFrame.height();
    const double overlap = m_remark->frame().maxY() - visible;
    const auto transform = overlap > 0 ? ui::AffineTransform::translation(0, -overlap) : ui::AffineTransform();
    // The transform replaces the earlier one, and the field's frame is in the view's own
    // coordinates, which the shift does not change. A second notice with another keyboard height
    // therefore doesn't add to the first.
    ui::Animation::animate(duration, [this, transform] { view()->setTransform(transform); });
}

void VZReportVC::keyboardWillHide(const QRectF &, double duration, unsigned)
{
    // The identity transform puts the view back wherever keyboardWillShow() had moved it, and
    // changes nothing if it had not moved.
    if (isViewLoaded())
        ui::Animation::animate(duration, [this] { view()->setTransform(ui::AffineTransform()); });
}
