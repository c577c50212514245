/*
 * Runs a feedback form: it loads the questions under parent_ID, lets the user tick one, and takes
 * a description, a photo and a QQ number. Submission is a chain in which each step starts the
 * next: checkUpdateData validates and starts the ping, a device id is fetched if none is stored,
 * updateData uploads the photo if there is one, and updateUserFeedbackInfoWithPhotoID sends the
 * lot. child_ID carries the chosen question through that chain, while ping is filled on the side
 * by the ping service. Request callbacks hold a QPointer to the screen, because they can arrive
 * after it is gone.
 */
#include "usercenter/KXSubmitFeedbackViewController.h"

#include "usercenter/AdditionalDescriptionTableViewCell.h"
#include "usercenter/KXMyFeedbackViewController.h"
#include "usercenter/FeedbackSpecificQuestionTableViewCell.h"
#include "usercenter/model/KXFeedbackModel.h"
#include "usercenter/model/KXHTTPManager+Feedback.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "network/KXHTTPManager.h"
#include "network/KXRequestManager.h"
#include "post/model/KXRequestManager+temp.h"
#include "widgets/kxview.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "net/HTTPRequestOperation.h"
#include "net/PingService.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextInputTraits.h"
#include "ui/controls/TextView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Also the unit in which raisedTableY lifts the form, so changing it changes the keyboard offset.
constexpr double kSubmitRowHeight = 44;
constexpr double kSubmitDescriptionHeight = 108;
constexpr double kSubmitHeaderHeight = 44;
constexpr double kSubmitButtonHeader = 20;
constexpr double kSubmitBarInset = 64;
constexpr double kSubmitLabelLeft = 12;
constexpr double kSubmitFont = 16;
constexpr double kSubmitQQLeft = 20;
constexpr double kSubmitQQWidth = 250;
constexpr double kSubmitButtonInset = 20;
constexpr double kSubmitButtonHeight = 40;
// Seconds the form takes to slide with the keyboard.
constexpr double kSubmitKeyboardSlide = 0.1;
const QString kSubmitDeviceKey = QStringLiteral("device_id");
const QString kSubmitUploadType = QStringLiteral("11");
const QString kSubmitUploadTotal = QStringLiteral("1");
const QString kSubmitHeadText = QStringLiteral("选择具体问题:");
const QString kSubmitChecked = QStringLiteral("相册选择照片-勾选.png");
const QString kSubmitUnchecked = QStringLiteral("相册选择照片-未勾选.png");
const QString kSubmitHeaderKey = QStringLiteral("B3");
const QString kSubmitHeaderTextKey = QStringLiteral("T1");
const QString kSubmitQQTextKey = QStringLiteral("T6");
const QString kSubmitButtonKey = QStringLiteral("BT1");
const QString kSubmitButtonTitleKey = QStringLiteral("T4");
// The newline is in the set so that acceptsQQ lets the return key's character through.
const QString kSubmitDigits = QStringLiteral("0123456789\n");

ui::View *sectionHeader(const QString &title, double height)
{
    auto *header = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), height));
    kxconfig::setConfigBackground(header, kSubmitHeaderKey);
    if (!title.isEmpty()) {
        auto *label = new BaseLabel(ui::Rect(kSubmitLabelLeft, 0, header->bounds().width() - kSubmitLabelLeft, height));
        label->setFont(ui::Font::systemFont(kSubmitFont));
        label->setText(title);
        kxconfig::setConfigText(label, kSubmitHeaderTextKey);
        header->addSubview(label);
    }
    return header;
}

} // namespace

// The prompt given here is the description's placeholder until a question is picked; didSelectRow
// then puts in that question's own prompt.
KXSubmitFeedbackViewController::KXSubmitFeedbackViewController(const QString &ID, const QString &prompt_,
                                                               const QString &title)
    : parent_ID(ID), prompt(prompt_), text(QLatin1String(""))
{
    setTitle(title);
}

KXSubmitFeedbackViewController::~KXSubmitFeedbackViewController()
{
    // The ping handler captures a plain this, unlike the request callbacks. It is detached before
    // cancel, so an event raised by the cancelling cannot write into an object being destroyed.
    if (pingServices) {
        pingServices->setEventHandler(nullptr);
        pingServices->cancel();
    }
    cancelRequests();
    unObserveKeyboard();
}

// m_handle serves the list, device id and submit requests in turn, while the photo upload has its
// own number, with -1 for none. Both are reset after cancelling, so a second call finds nothing to
// cancel.
void KXSubmitFeedbackViewController::cancelRequests()
{
    if (m_handle)
        m_handle->cancel();
    m_handle = nullptr;
    if (m_uploadHandle != -1)
        KXRequestManager::cancelRequest(m_uploadHandle);
    m_uploadHandle = -1;
}

void KXSubmitFeedbackViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The views must exist before getData, whose callbacks use the table and its heading without
    // checking them.
    buildViews();
    // No row has index -1, so the list starts with every question unticked.
    selsetedCellNum = -1;
    m_handle = nullptr;
    getData();
}

void KXSubmitFeedbackViewController::buildViews()
{
    const ui::Rect screen = ui::Screen::bounds();
    tableview = new ui::TableView(ui::Rect(0, 0, screen.width(), screen.height() - kSubmitBarInset));
    tableview->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    tableview->setBackgroundColor(Qt::transparent);
    // The form stays hidden until the questions have arrived; a failed load hides it again behind
    // the retry view.
    tableview->setHidden(true);
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    head = sectionHeader(kSubmitHeadText, kSubmitHeaderHeight);
    addCell = new AdditionalDescriptionTableViewCell();
    addCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    addCell->setPlaceHolderWithString(prompt);
    // The form keeps these while the table has no use for them (an empty
    // list has no header; rows leave the table when scrolled away).
    head->setOwner(this);
    addCell->setOwner(this);
    view()->addSubview(tableview);
    observeKeyboard();
}

void KXSubmitFeedbackViewController::getData()
{
    // The success callback appends, so a retry has to begin with an empty list or the questions
    // could pile up.
    feedbackDataSource.clear();
    ui::Toast::show();
    const QPointer<KXSubmitFeedbackViewController> self(this);
    m_handle = KXHTTPManagerFeedback::Feedback_listWithParent_id(
        parent_ID,
        [self](const QVariant &data) {
            if (!self)
                return;
            self->m_handle = nullptr;
            ui::Toast::dismiss();
            self->tableview->setHidden(false);
            self->feedbackDataSource.append(KXFeedbackModel::listFromData(data));
            // The heading asks the user to choose a question, so it is taken off when there is
            // none to choose.
            self->tableview->setTableHeaderView(self->feedbackDataSource.isEmpty() ? nullptr : self->head);
            self->tableview->reloadData();
        },
        [self](int, const QString &message) {
            if (!self)
                return;
            self->m_handle = nullptr;
            ui::Toast::showError(message);
            self->tableview->setHidden(true);
            // The retry closure is kept by the view and may be called much later, so it gets a
            // guarded pointer of its own.
            const QPointer<KXSubmitFeedbackViewController> again = self;
            kxview::showLoadFailed(self->view(), [again] {
                if (again)
                    again->getData();
            });
        });
}

// --- Form ----------------------------------------------------------------------------------------

bool KXSubmitFeedbackViewController::acceptsQQ(const QString &resulting, const QString &inserted)
{
    // The length is tested on the whole text as it would be after the edit, but the characters
    // only on the inserted part, since earlier insertions went through the same test. A deletion
    // inserts nothing and so passes the second test.
    if (resulting.size() > MaxQQ)
        return false;
    for (const QChar c : inserted)
        if (!kSubmitDigits.contains(c))
            return false;
    return true;
}

// Section 0 holds the questions, 1 the description, 2 the QQ field and 3 the submit button. The
// other table methods rely on these numbers, and didSelectRow reloads section 0 by number.
int KXSubmitFeedbackViewController::numberOfSections(ui::TableView &) { return 4; }

int KXSubmitFeedbackViewController::numberOfRows(ui::TableView &, int section)
{
    return section == 0 ? int(feedbackDataSource.size()) : 1;
}

std::optional<double> KXSubmitFeedbackViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return indexPath.section == 1 ? kSubmitDescriptionHeight : kSubmitRowHeight;
}

std::optional<double> KXSubmitFeedbackViewController::heightForHeaderInSection(ui::TableView &, int section)
{
    // Section 0 needs no header because its title is the table's header view. Section 3 gets 20
    // points of empty space above the button, with no view for it.
    return section == 0 ? 0.0 : section == 3 ? kSubmitButtonHeader : kSubmitHeaderHeight;
}

ui::View *KXSubmitFeedbackViewController::viewForHeaderInSection(ui::TableView &, int section)
{
    if (section == 1)
        return sectionHeader(QStringLiteral("补充描述:"), kSubmitHeaderHeight);
    if (section == 2)
        return sectionHeader(QStringLiteral("联系QQ:"), kSubmitHeaderHeight);
    return nullptr;
}

// The description, QQ and submit cells are single instances that the form keeps, so typed text and
// the photo survive scrolling. Only the question rows are recycled.
ui::TableViewCell *KXSubmitFeedbackViewController::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 1)
        return addCell;
    if (indexPath.section == 2)
        return qqCell();
    if (indexPath.section == 3)
        return submitCell();
    auto *cell = dynamic_cast<SpecificQuestionTableViewCell *>(
        table.dequeueReusableCell(SpecificQuestionTableViewCell::ReuseIdentifier));
    if (!cell)
        cell = new SpecificQuestionTableViewCell();
    if (const auto record = feedbackDataSource.value(indexPath.row))
        cell->setCell(*record);
    // Set on every pass, because a recycled cell may still show the tick of the row it served
    // before.
    cell->selectImageView()->setImage(
        ui::imageNamed(indexPath.row == selsetedCellNum ? kSubmitChecked : kSubmitUnchecked));
    return cell;
}

// Built when the table first asks for the row and reused from then on. Until that moment
// QQtextField is null, which is why the submission code tests it before reading.
ui::TableViewCell *KXSubmitFeedbackViewController::qqCell()
{
    if (m_qqCell)
        return m_qqCell;
    m_qqCell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QString());
    m_qqCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Owned by the form, as the row leaves the table when it is scrolled away.
    m_qqCell->setOwner(this);
    QQtextField = new ui::TextField(ui::Rect(kSubmitQQLeft, 0, kSubmitQQWidth, kSubmitRowHeight));
    QQtextField->setBackgroundColor(Qt::transparent);
    QQtextField->setKeyboardType(ui::KeyboardType::NumberPad);
    QQtextField->setTextColor(KXAppEngine::colorForColorKey(kSubmitQQTextKey));
    QQtextField->setPlaceholder(QStringLiteral("选填，便于联系帮助你解决问题"));
    QQtextField->setShouldChangeCharacters(this, [this](ui::TextRange range, const QString &replacement) {
        // Works out the text the edit would produce, before it is applied. With "123", a range at
        // 1 of length 1 and the replacement "45", the result is "1453", and acceptsQQ decides on
        // that.
        QString resulting = QQtextField->text();
        resulting.replace(range.location, range.length, replacement);
        return acceptsQQ(resulting, replacement);
    });
    m_qqCell->contentView()->addSubview(QQtextField);
    return m_qqCell;
}

ui::TableViewCell *KXSubmitFeedbackViewController::submitCell()
{
    if (m_submitCell)
        return m_submitCell;
    m_submitCell = new ui::TableViewCell(ui::TableViewCellStyle::Default, QString());
    m_submitCell->setBackgroundColor(Qt::transparent);
    m_submitCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_submitCell->setOwner(this);
    const double w = ui::Screen::bounds().width() - 2 * kSubmitButtonInset;
    // The 40-point button is centred in the 44-point row, so it starts at y = 2. On a screen 320
    // points wide its width is 320 - 40 = 280.
    auto *button = new ui::Button(ui::Rect(kSubmitButtonInset, (kSubmitRowHeight - kSubmitButtonHeight) / 2, w,
                                           kSubmitButtonHeight));
    button->setTitle(QStringLiteral("提交"), ui::ControlStateNormal);
    kxconfig::setConfigBackground(button, kSubmitButtonKey);
    button->setTitleColor(KXAppEngine::colorForColorKey(kSubmitButtonTitleKey), ui::ControlStateNormal);
    button->addTarget(ui::TouchUpInside, this, [this] { checkUpdateData(); });
    m_submitCell->contentView()->addSubview(button);
    return m_submitCell;
}

void KXSubmitFeedbackViewController::didSelectRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    if (indexPath.section != 0)
        return;
    const auto record = feedbackDataSource.value(indexPath.row);
    if (!record)
        return;
    // child_ID is what gets submitted and selsetedCellNum is what shows the tick; they must change
    // together, or the form would send a question other than the one displayed.
    child_ID = record->ID;
    selsetedCellNum = indexPath.row;
    addCell->setPlaceHolderWithString(record->prompt);
    // Reloading the whole section clears the old tick and draws the new one, and leaves the cells
    // with the user's input alone.
    table.reloadSections({0}, ui::TableViewRowAnimation::Automatic);
}

void KXSubmitFeedbackViewController::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    // Only scrolling by the user's finger, or its after-run, closes the keyboard. Movement made by
    // code does not, so the field being edited keeps its focus.
    if (&scrollView == tableview && (scrollView.isDragging() || scrollView.isDecelerating()))
        view()->endEditing(true);
}

// --- Keyboard ------------------------------------------------------------------------------------

double KXSubmitFeedbackViewController::raisedTableY() const
{
    // Lifts the table by one row for each question plus one more, which equals the 44-point
    // heading. Three questions give -44 * 4 = -176, bringing the description section to the top.
    // The keyboard's own height plays no part.
    return -kSubmitRowHeight * double(feedbackDataSource.size() + 1);
}

void KXSubmitFeedbackViewController::keyboardWillShow(const QRectF &, double, unsigned)
{
    moveTableTo(raisedTableY());
}

void KXSubmitFeedbackViewController::keyboardWillHide(const QRectF &, double, unsigned)
{
    // A negative y means the table was raised, so a hide without a preceding lift starts no
    // animation.
    if (tableview && tableview->frame().y() < 0)
        moveTableTo(0);
}

void KXSubmitFeedbackViewController::moveTableTo(double y)
{
    if (!tableview)
        return;
    // The animation block may run when the table no longer exists, hence the guarded pointer. Only
    // y changes; the rest of the frame is read when the block runs.
    const QPointer<ui::TableView> table(tableview);
    ui::Animation::animate(kSubmitKeyboardSlide, [table, y] {
        if (!table)
            return;
        const ui::Rect f = table->frame();
        table->setFrame(ui::Rect(f.x(), y, f.width(), f.height()));
    });
}

// --- Submission ----------------------------------------------------------------------------------

std::optional<QVariantMap> KXSubmitFeedbackViewController::dictionaryWithJsonString(const QString &json)
{
    // A null string gives no result and no log entry, while an empty one goes to the parser, fails
    // and is logged. Valid JSON whose top level is an array gives an empty map, not nullopt.
    if (json.isNull())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        fnd::log::info(QStringLiteral("json解析失败：%1").arg(error.errorString()));
        return std::nullopt;
    }
    return document.object().toVariantMap();
}

void KXSubmitFeedbackViewController::checkUpdateData()
{
    // Nothing is sent until a question has been picked, since child_ID is filled only by
    // didSelectRow.
    if (child_ID.isEmpty()) {
        ui::Toast::showInfo(feedbackDataSource.isEmpty() ? QStringLiteral("请填写描述") : QStringLiteral("请选择问题分类！"));
        return;
    }
    if (QQtextField && QQtextField->text().size() > MaxQQ) {
        ui::Toast::showInfo(QStringLiteral("检查下QQ号呢，好像不正确!"));
        return;
    }
    QString script;
    // The loop does not stop at a match, so if two records shared an ID the later one's script
    // would count.
    for (const auto &record : feedbackDataSource)
        if (record->ID == child_ID)
            script = record->scrpit_url;
    // A script that fails to parse does not stop the submission: pingUrl is left empty, and
    // startService then falls back to the configured host. The same happens when the "ping" key is
    // absent.
    const auto parsed = dictionaryWithJsonString(script.isNull() ? QLatin1String("") : script);
    pingUrl = parsed ? parsed->value(QStringLiteral("ping")).toString() : QString();
    // Started ahead of the device id and upload requests, so the ping can gather a line while they
    // run. Nothing waits for it; the submission takes whatever line is there by then.
    startService();
    ui::Toast::show(QStringLiteral("正在提交反馈"));
    if (!KXCommons::judgeNil(fnd::UserDefaults::standard().objectForKey(kSubmitDeviceKey))) {
        updateData();
        return;
    }
    const QPointer<KXSubmitFeedbackViewController> self(this);
    m_handle = KXHTTPManager::getDeviceIDsuccess(
        [self](const QVariant &data) {
            // The id is stored even if the screen has been closed meanwhile, so the next
            // submission finds it. Only the rest of the chain depends on the screen.
            fnd::UserDefaults::standard().setObject(data.toMap().value(kSubmitDeviceKey), kSubmitDeviceKey);
            fnd::UserDefaults::standard().synchronize();
            if (self)
                self->updateData();
        },
        [self](int, const QString &message) {
            if (self)
                self->m_handle = nullptr;
            ui::Toast::showError(message);
        });
}

void KXSubmitFeedbackViewController::startService()
{
    if (!pingServices) {
        pingServices = std::make_unique<net::PingService>();
        // Each event overwrites the previous one, so only the latest line is submitted.
        pingServices->setEventHandler([this](const net::PingEvent &event) { ping = event.line; });
    }
    // The service is created once and reused, so a repeated submission must end the earlier run
    // before starting another.
    pingServices->cancel();
    const QString host = pingUrl.isEmpty() ? KXAppEngine::stringForSystemKey(FallbackPingHost) : pingUrl;
    pingServices->start(host);
}

// The photo goes first because the feedback refers to it by the attachment id that the upload
// returns. Without a photo the id is an empty string and the upload is skipped; a failed upload
// ends the submission with an error message.
void KXSubmitFeedbackViewController::updateData()
{
    const QByteArray photo = addCell ? addCell->imageData() : QByteArray();
    if (photo.isEmpty()) {
        updateUserFeedbackInfoWithPhotoID(QString());
        return;
    }
    const QPointer<KXSubmitFeedbackViewController> self(this);
    m_uploadHandle = KXRequestManagerTemp::attachmentAddWithAttachmentType(
        kSubmitUploadType, kSubmitUploadTotal, photo,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            // Cleared before going on, so that cancelRequests does not cancel an upload that has
            // already finished.
            self->m_uploadHandle = -1;
            self->updateUserFeedbackInfoWithPhotoID(
                response.map().value(QStringLiteral("data")).toMap().value(QStringLiteral("attachment_id")).toString());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->m_uploadHandle = -1;
            ui::Toast::showError(error.localizedDescription());
        });
}

void KXSubmitFeedbackViewController::updateUserFeedbackInfoWithPhotoID(const QString &attachmentID)
{
    // Drops the handle of the device id request, which its success callback leaves in place.
    m_handle = nullptr;
    const QString description = addCell ? addCell->textView()->text() : QString();
    const QString qq = QQtextField ? QQtextField->text() : QString();
    const QPointer<KXSubmitFeedbackViewController> self(this);
    m_handle = KXHTTPManagerFeedback::Feedback_submitUserFeedbackWithAttachment_id(
        attachmentID, description, child_ID, parent_ID, qq, ping.isNull() ? QLatin1String("") : ping,
        [self](const QVariant &) {
            if (!self)
                return;
            self->m_handle = nullptr;
            ui::Toast::showSuccess(QStringLiteral("提交成功，感谢你的反馈"));
            if (self->navigationController())
                self->navigationController()->pushViewController(new KXMyFeedbackViewController(), true);
        },
        [self](int, const QString &message) {
            // The form and child_ID are left as they were, so the user can press submit again
            // without refilling anything.
            if (self)
                self->m_handle = nullptr;
            ui::Toast::showError(message);
        });
}
