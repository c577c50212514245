/*
 * Shows a transparent sheet with a row of text buttons for one comment, to copy, report or delete
 * it. Callers set the records first; showAtPoint() then turns news records into the floor and
 * sub-comment form, picks the items that the records and the type allow, builds the bubble and
 * attaches the sheet. A tapped title leads through itemTapped() to its action, and the actions end
 * in hiden(), which tells the host before the sheet leaves. Deleting waits for an alert and is
 * left to the host's block.
 */
#include "comment/KXCommentOperationView.h"

#include "comment/FeedTopicCommendCell.h"

#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"

#include "account/KXUser.h"
#include "core/KXNamedScreen.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "widgets/KXAlertView.h"

#include "foundation/Dispatch.h"
#include "foundation/Reachability.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <utility>

namespace {

// The report screen, made by its class name.
const QString kOperationReportClass = QStringLiteral("VZReportVC");
const QString kOperationTitleKey = QStringLiteral("T10");
const QString kOperationPrivilegedUser = QStringLiteral("1");
constexpr double kOperationTitleFontSize = 16;
constexpr double kOperationBubbleCap = 5;

// Exact text equality; a field that was never set matches nothing.
bool operationSameUser(const QString &a, const QString &b) { return !a.isNull() && !b.isNull() && a == b; }

} // namespace

KXCommentOperationView::KXCommentOperationView(int type)
    : ui::View(ui::Rect(ui::Point(0, 0), ui::Screen::bounds().size)), m_operationType(type)
{
    setBackgroundColor(Qt::transparent);
    setTag(ViewTag);
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

KXCommentOperationView *KXCommentOperationView::newsCommentSheet(const std::shared_ptr<KBaseContent> &record,
                                                                FeedTopicCommendCell *cell,
                                                                ui::ViewController *controller, HideBlock hidden)
{
    // Type 0 gets no delete item, as mayDelete() wants type 1.
    auto *sheet = new KXCommentOperationView(0);
    sheet->setInController(controller);
    // The cell may be destroyed while the sheet is up, so it is held weakly; its highlight is
    // cleared before the host's own callback runs.
    const QPointer<FeedTopicCommendCell> touched(cell);
    sheet->setHide([touched, hidden = std::move(hidden)] {
        if (touched)
            touched->clearHighlightStatus();
        if (hidden)
            hidden();
    });
    if (const auto comment = std::dynamic_pointer_cast<NewsHotCommentModelData>(record))
        sheet->setHotCommentData(comment);
    else if (const auto quoted = std::dynamic_pointer_cast<NewsHotCommentModelDataParent>(record))
        sheet->setHotParentCommntData(quoted);
    // The sheet is returned unshown; the caller still has to present it, for instance through
    // showOnHost().
    return sheet;
}

KXCommentOperationView::~KXCommentOperationView() = default;

void KXCommentOperationView::setHotParentCommntData(std::shared_ptr<NewsHotCommentModelDataParent> record)
{
    m_hotParentCommntData = std::move(record);
}

void KXCommentOperationView::setFeedData(std::shared_ptr<VZFeedDetailData> record) { m_feedData = std::move(record); }

void KXCommentOperationView::setFeedCommentData(std::shared_ptr<VZFeedDetailDataComments> record)
{
    m_feedCommentData = std::move(record);
}

void KXCommentOperationView::setCommentsData(std::shared_ptr<KXCommentsData> record)
{
    m_commentsData = std::move(record);
}

void KXCommentOperationView::setToCommentsData(std::shared_ptr<KXToCommentsData> record)
{
    m_toCommentsData = std::move(record);
}

// ---- items ------------------------------------------------------------------------------

// From here on the sheet knows only floors and sub-comments; a news comment
// carries over its id, author and text (content and baseContent alike).
void KXCommentOperationView::convertNewsRecords()
{
    // A record already set is kept, so showing the sheet again does not convert twice. A quoted
    // comment becomes a sub-comment, a news comment a floor.
    if (!m_feedCommentData && m_hotParentCommntData)
        m_feedCommentData = VZFeedDetailDataComments::createWithDictionary(m_hotParentCommntData->jsonDictionary());
    // The news comment is held weakly; if it has been released before the sheet is shown, no floor
    // is made from it.
    const std::shared_ptr<NewsHotCommentModelData> hot = m_hotCommentData.lock();
    if (!m_feedData && hot)
        m_feedData = VZFeedDetailData::createWithDictionary(hot->jsonDictionary());
}

bool KXCommentOperationView::mayDelete() const
{
    // Deletion needs type 1 and then either authorship of one of the records or the privileged
    // mark. Authors are compared by id text, and an id that was never set does not match, so two
    // missing ids do not make an author.
    if (m_operationType != 1)
        return false;
    const std::shared_ptr<KXUser> me = KXUser::me();
    if (m_feedCommentData && operationSameUser(me->user_id, m_feedCommentData->user_id))
        return true;
    if (m_feedData && operationSameUser(me->user_id, m_feedData->user_id))
        return true;
    return me->privilege == kOperationPrivilegedUser;
}

QStringList KXCommentOperationView::buildItems() const
{
    QStringList items{ReportTitle};
    const bool commentHasText = m_feedCommentData && !KXCommons::judgeNil(m_feedCommentData->content);
    const bool floorHasText = m_feedData && !KXCommons::judgeNil(m_feedData->content);
    // Text in either record is enough for the copy item. It goes in front, so a type 1 sheet on
    // the user's own text reads copy, report, delete, while a type 0 sheet without text has report
    // alone.
    if (commentHasText || floorHasText)
        items.prepend(CopyTitle);
    if (mayDelete())
        items.append(DeleteTitle);
    return items;
}

void KXCommentOperationView::buildBubble()
{
    // Takes down the row of an earlier showing first, so showing the sheet again leaves no second
    // bubble under the new one.
    for (ui::Button *button : std::as_const(m_buttons))
        button->removeFromSuperview();
    m_buttons.clear();
    if (m_bgView)
        m_bgView->removeFromSuperview();

    const ui::Rect bubble(0, 0, ItemWidth * double(m_items.size()), BubbleHeight);
    m_bgView = new ui::View(bubble);
    m_bgView->setBackgroundColor(Qt::transparent);
    addSubview(m_bgView);
    m_bg = new ui::ImageView(bubble);
    m_bg->setImage(ui::imageNamed(BubblePicture).stretchable(kOperationBubbleCap, kOperationBubbleCap));
    m_bgView->addSubview(m_bg);

    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const QString title = m_items.at(i);
        auto *button = new ui::Button(ui::Button::Type::Custom,
                                      ui::Rect(ItemWidth * double(i), 0, ItemWidth, ButtonHeight));
        button->setTitle(title, ui::ControlStateNormal);
        button->titleLabel()->setFont(ui::Font::systemFont(kOperationTitleFontSize));
        kxconfig::setConfigNText(button, kOperationTitleKey);
        button->setTag(ButtonTagBase + int(i));
        // The title is captured by value and decides the action, so a button's meaning does not
        // depend on its position, which shifts when the copy item is absent.
        button->addTarget(ui::TouchUpInside, this, [this, title] { itemTapped(title); });
        m_bgView->addSubview(button);
        m_buttons.append(button);
    }
}

void KXCommentOperationView::viewSwitchTheme()
{
    for (ui::Button *button : std::as_const(m_buttons))
        kxconfig::setConfigNText(button, kOperationTitleKey);
    // Null until the first showing, though the sheet observes the theme from construction.
    if (m_bg)
        m_bg->setImage(ui::imageNamed(BubblePicture).stretchable(kOperationBubbleCap, kOperationBubbleCap));
}

// ---- showing and hiding -----------------------------------------------------------------

void KXCommentOperationView::showOnHost(KXCommentOperationView *sheet, ui::ViewController *host,
                                        const ui::Point &point, int delayMs)
{
    // Either may be destroyed during the delay, so both are held weakly.
    const QPointer<KXCommentOperationView> pending(sheet);
    const QPointer<ui::ViewController> guard(host);
    const auto present = [pending, guard, point] {
        if (!pending)
            return;
        if (!guard) {
            // A sheet not yet attached has no parent view to destroy it, so without its host it is
            // deleted here. A null host ends here as well.
            delete pending.data();
            return;
        }
        pending->showAtPoint(point, guard->view());
    };
    if (delayMs > 0)
        fnd::Dispatch::after(delayMs, present, sheet);
    else
        present();
}

void KXCommentOperationView::showAtPoint(const ui::Point &point, ui::View *inView)
{
    if (!inView)
        return;
    convertNewsRecords();
    m_items = buildItems();
    buildBubble();

    const ui::Rect host = inView->bounds();
    setFrame(ui::Rect(host.x(), host.y() + m_frameY, host.width(), host.height()));
    ui::Rect bubble = m_bgView->frame();
    // Only the point's y is used, measured within the sheet, so m_frameY adds to it. Across, the
    // bubble is centred by the screen's width: a 180-wide bubble on a 400-wide screen starts at
    // 200 - 90 = 110.
    bubble.origin.y = point.y;
    bubble.origin.x = ui::Screen::bounds().width() / 2 - bubble.width() / 2;
    m_bgView->setFrame(bubble);
    inView->addSubview(this);
}

void KXCommentOperationView::hiden()
{
    // The sheet leaves once; a second call (another touch on the way out)
    // must not tell the host twice.
    if (!superview())
        return;
    if (m_hide)
        m_hide();
    removeFromSuperview();
}

void KXCommentOperationView::hiddenInView(ui::View *view)
{
    if (!view)
        return;
    // Looks at direct subviews only and takes off the first sheet found, without running its hide
    // callback. Returning at once matters, as the removal may change the list being walked.
    for (ui::View *subview : view->subviews()) {
        if (subview->tag() == ViewTag) {
            subview->removeFromSuperview();
            return;
        }
    }
}

void KXCommentOperationView::touchesBegan(const ui::TouchSet &, const ui::Event &) { hiden(); }

// ---- actions ----------------------------------------------------------------------------

void KXCommentOperationView::itemTapped(const QString &title)
{
    // Titles outside these three do nothing. Copying and reporting close the sheet at once;
    // deleting leaves it up until the alert is answered.
    if (title == CopyTitle)
        copyContent();
    else if (title == ReportTitle)
        report();
    else if (title == DeleteTitle)
        askDelete();
}

// The text as the server sent it, emoji codes and all. With both records
// set the sub-comment's text is the one left on the pasteboard.
void KXCommentOperationView::copyContent()
{
    // Each text is tested by itself, so the success toast appears only when there was something to
    // copy.
    if (m_feedData && !KXCommons::judgeNil(m_feedData->baseContent)) {
        ui::Pasteboard::general().setString(m_feedData->baseContent);
        ui::Toast::showSuccess(CopiedText);
    }
    if (m_feedCommentData && !KXCommons::judgeNil(m_feedCommentData->baseContent)) {
        ui::Pasteboard::general().setString(m_feedCommentData->baseContent);
        ui::Toast::showSuccess(CopiedText);
    }
    hiden();
}

void KXCommentOperationView::report()
{
    if (fnd::Reachability::shared().status() == fnd::Reachability::Status::NotReachable) {
        ui::Toast::showError(OfflineText);
    } else {
        // Hosts hand over one record; with both it is unclear what is reported.
        std::unique_ptr<ui::ViewController> screen;
        if (m_feedData && !m_feedCommentData)
            screen = KXNamedScreen::make(kOperationReportClass, {{QStringLiteral("floor"), QVariant::fromValue(m_feedData)},
                                                                 {QStringLiteral("content"), m_feedData->content}});
        else if (m_feedCommentData && !m_feedData)
            screen = KXNamedScreen::make(kOperationReportClass,
                                         {{QStringLiteral("comment"), QVariant::fromValue(m_feedCommentData)}});
        // release() hands the screen over to the navigation controller. With no controller to
        // present from, the unique_ptr destroys the unused screen.
        if (screen && m_inController)
            m_inController->presentViewController(new BZInteractiveNavigationController(screen.release()), true);
    }
    hiden();
}

void KXCommentOperationView::askDelete()
{
    // The sheet stays up under the alert; the records are the ones held now.
    KXAlertView *alert = KXAlertView::alertTitle(DeleteQuestion, QString());
    // The alert may outlast the sheet, so both buttons check this pointer before using it.
    const QPointer<KXCommentOperationView> sheet(this);
    alert->addButton(CancelTitle, [sheet](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (sheet)
            sheet->hiden();
    });
    alert->addButton(ConfirmTitle, [sheet](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (!sheet)
            return;
        // Copies: the host's block may let the sheet go.
        const DeleteBlock block = sheet->m_deleteBlock;
        const std::shared_ptr<VZFeedDetailData> floor = sheet->m_feedData;
        const std::shared_ptr<VZFeedDetailDataComments> comment = sheet->m_feedCommentData;
        if (block)
            block(floor, comment);
        // Checked again because the block may have destroyed the sheet; the copies above keep both
        // records alive through the call.
        if (sheet)
            sheet->hiden();
    });
    alert->show();
}
