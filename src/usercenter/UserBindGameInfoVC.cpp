/*
 * Runs an editable form whose rows are shared field records. getListData sorts the records into
 * m_model, and the reply to getData passes through bindingLoaded and prefill into the same
 * records. The typing dialog and the picker write showfield (the text displayed) and currentText
 * (the value held) there, then reload the table. The bind button leads through the checks in
 * bindFunc to bindData, while onBack compares currentText with the copy in m_origModel. Loading
 * and saving share m_bindHandle, where -1 means idle, so the two can't overlap.
 */
#include "usercenter/UserBindGameInfoVC.h"

#include "usercenter/CustomBindType.h"
#include "usercenter/GameBindServerView.h"
#include "usercenter/GoToBindResultVC.h"
#include "usercenter/UserBindGameInfoCellTableViewCell.h"
#include "usercenter/model/BindInfoHelper.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "widgets/CusAlertView.h"
#include "widgets/KXAlertView.h"
#include "widgets/ServerListDataChildren.h"
#include "widgets/kxalertblocks.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXFadeColorButton.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxstring.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

const QString kBindFormTitleKey = QStringLiteral("GAME_ALIAS_NAME");
const QString kBindFormGameKey = QStringLiteral("GAME");
const QString kBindFormButton = QStringLiteral("绑定");
const QString kBindFormButtonKey = QStringLiteral("T11");
const QString kBindFormButtonOffKey = QStringLiteral("T8");
const QString kBindFormGroundKey = QStringLiteral("B3");
const QString kBindFormTopPicture = QStringLiteral("游戏绑定顶部图.jpg");
const QString kBindFormCellId = QStringLiteral("cell");
const QString kBindFormCancel = QStringLiteral("取消");
const QString kBindFormConfirm = QStringLiteral("确定");
const QString kBindFormSaved = QStringLiteral("绑定成功");
const QString kBindFormNoServers = QStringLiteral("获取服务器列表失败");
const QString kBindFormBindEvent = QStringLiteral("user_gamebind_bind");
const QString kBindFormCancelEvent = QStringLiteral("user_gamebind_cancel");
const QString kBindFormNoKey = QStringLiteral("0");
const QString kBindFormSimpleGrid = QStringLiteral("SimpleGrid");
const QString kBindFormImageGrid = QStringLiteral("ImageGrid");
const QString kBindFormTwoStage = QStringLiteral("TwoStageList");
const QString kBindFormKeySeparator = QStringLiteral(",");
const QString kBindFormValueSeparator = QStringLiteral("-");
const QString kBindFormParentKey = QStringLiteral("parentid");

constexpr double kBindFormButtonSide = 44;
constexpr int kBindFormNumberPad = 4;

QString memberText(const QVariantMap &data, const QString &key)
{
    return KBaseContent::getDicValueForKey(data.value(key));
}

// Only the number 1 counts as required here, whereas getListData puts any non-zero value in the
// first group. A field with 2 is therefore listed among the first rows but is not checked as
// required.
bool isRequired(const UserBindGameModelData &field) { return field.inputrequired.toInt() == 1; }

// A whole-text match; an empty or unusable pattern checks nothing.
bool matchesWhole(const UserBindGameModelData &field, const QString &text)
{
    if (KXCommons::judgeNil(field.inputregex))
        return true;
    // Anchoring makes the pattern cover the whole text: [0-9]{4} accepts 1234 but refuses 12345,
    // which an unanchored match would let through.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(field.inputregex));
    // An invalid QRegularExpression matches nothing, so without this branch a malformed pattern
    // would refuse every input for the field.
    if (!pattern.isValid()) {
        fnd::log::warn(QStringLiteral("binding field %1: unusable inputregex: %2").arg(field.id, pattern.errorString()));
        return true;
    }
    return pattern.match(text).hasMatch();
}

} // namespace

UserBindGameInfoVC::UserBindGameInfoVC() = default;

// Cancels whatever is still running. m_bindHandle may belong to the load or to a save, so
// destroying the screen during a save cancels that request as well.
UserBindGameInfoVC::~UserBindGameInfoVC()
{
    for (int handle : {m_bindHandle, m_serverHandle}) {
        if (handle != -1)
            KXRequestObject::cancelRequest(handle);
    }
}

// The order matters. The handles must be -1 or the getters return at once; the button and table
// must exist because the reply handlers use them unchecked; and getListData must precede getData
// because prefill writes into the form it reads.
void UserBindGameInfoVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_secondFirst = -1;
    m_bindHandle = -1;
    m_serverHandle = -1;
    setTitle(KXAppEngine::stringForSystemKey(kBindFormTitleKey));
    buildBindButton();
    buildTable();
    getServerData();
    getListData();
    getData();
}

void UserBindGameInfoVC::buildBindButton()
{
    m_bindBtn = new KXFadeColorButton(ui::Rect(0, 0, kBindFormButtonSide, kBindFormButtonSide));
    m_bindBtn->setTitle(kBindFormButton, ui::ControlStateNormal);
    m_bindBtn->setTitleColor(KXAppEngine::arrayForColorKey(kBindFormButtonKey), ui::ControlStateNormal);
    m_bindBtn->setTitleColor(KXAppEngine::colorForColorKey(kBindFormButtonOffKey), ui::ControlStateDisabled);
    m_bindBtn->addTarget(ui::TouchUpInside, this, [this] { bindFunc(); });
    // Starts disabled. A loaded binding, an accepted typed text, a picker choice or a closed
    // choice board with a required value enables it, and nothing in this class disables it again.
    m_bindBtn->setEnabled(false);
    navigationItem()->setRightBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithCustomView(m_bindBtn, kBindFormButtonSide));
}

void UserBindGameInfoVC::buildTable()
{
    const double w = view()->bounds().width();
    // The header's share is the sum of the picture and the strip: at a width of 375 it is 130
    // high, 120 for the picture and 10 for the strip below it.
    m_headerView = new ui::View(ui::Rect(0, 0, w, HeaderShare * w));
    auto *picture = new ui::ImageView(ui::Rect(0, 0, w, PictureShare * w));
    picture->setImage(ui::imageNamed(kBindFormTopPicture));
    m_headerView->addSubview(picture);
    auto *strip = new ui::View(ui::Rect(0, PictureShare * w, w, StripShare * w));
    kxconfig::setConfigBackground(strip, kBindFormGroundKey);
    m_headerView->addSubview(strip);

    m_tableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBounces(false);
    kxconfig::setConfigBackground(m_tableView, kBindFormGroundKey);
    m_tableView->setTableHeaderView(m_headerView);
    m_tableView->registerCellClass<UserBindGameInfoCellTableViewCell>(kBindFormCellId);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

void UserBindGameInfoVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (m_tableView)
        m_tableView->reloadData();
}

void UserBindGameInfoVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Routes the back item through onBack, so that a tap gets the unsaved-values check instead of
    // popping the screen directly.
    navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kxleftbarbuttonitem::BackImage, kxleftbarbuttonitem::BackHighlightImage, kxleftbarbuttonitem::DefaultWidth,
        this, [this] { onBack(); }));
}

// ---- the form -------------------------------------------------------------------------

void UserBindGameInfoVC::getListData()
{
    // Without a form m_model stays null: the table has no rows, and the methods that walk the
    // fields test for it first.
    const auto form = BindInfoHelper::getConfigureModel();
    if (!form)
        return;
    std::vector<std::shared_ptr<UserBindGameModelData>> first;
    std::vector<std::shared_ptr<UserBindGameModelData>> second;
    for (const auto &field : form->data.records())
        (field->inputrequired.toInt() != 0 ? first : second).push_back(field);
    // Ascending showorder; fields of equal order keep their file order.
    auto byOrder = [](const auto &a, const auto &b) { return a->showorder.toInt() < b->showorder.toInt(); };
    std::stable_sort(first.begin(), first.end(), byOrder);
    std::stable_sort(second.begin(), second.end(), byOrder);
    // The size of the first group is also the row index of the first optional field. With three
    // fields in the first group, row 3 gets the gap; with no optional fields the index equals the
    // row count and no row matches.
    m_secondFirst = int(first.size());
    // The two vectors hold shared pointers to the records, which keeps them alive while the form's
    // own list is reset and refilled in sorted order.
    form->data.reset();
    for (const auto *group : {&first, &second})
        for (const auto &field : *group)
            form->data.append(std::static_pointer_cast<KBaseContent>(field));
    m_model = form;
    // Collected after the sort, so that index i here belongs to row i. prefill pairs the two lists
    // by position, and reordering the records later would give fields the wrong keys.
    m_fileShowfields.clear();
    for (const auto &field : m_model->data.records())
        m_fileShowfields << field->showfield;
    // The baseline is a copy of the form as read, so values typed before
    // the binding loads, or after its load failed, still count as unsaved.
    m_origModel = m_model->copyThroughDictionary();
}

// Yields null without a form or for a row out of range. The cell ignores a null record and
// didSelectRow returns on it, so callers must keep testing the result.
std::shared_ptr<UserBindGameModelData> UserBindGameInfoVC::fieldAt(int row) const
{
    if (!m_model || row < 0 || row >= m_model->data.size())
        return nullptr;
    return m_model->data.recordAt(row);
}

// ---- the binding ----------------------------------------------------------------------

void UserBindGameInfoVC::getData()
{
    // The handle is shared with bindData, so this also drops a load requested while a save is
    // still running.
    if (m_bindHandle != -1)
        return;
    ui::Toast::show();
    const auto me = KXUser::me();
    const QPointer<UserBindGameInfoVC> self(this);
    m_bindHandle = KXRequestManagerTemp::GetGameBindInfoWithUserId(
        me ? me->user_id : QString(), QStringLiteral(""), KXAppEngine::stringForSystemKey(kBindFormGameKey),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            // Only a progress toast is dismissed after the delay. An error or success message
            // raised within that second must not be cut short by the load's own cleanup.
            fnd::Dispatch::after(LoadSettleMs, [] {
                if (ui::Toast::kind() == ui::Toast::Kind::Progress)
                    ui::Toast::dismiss();
            }, self);
            self->bindingLoaded(response.isRecord() ? QVariant(response.map()) : response.object());
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            ui::Toast::showError(error.localizedDescription());
            // Frees the shared handle; otherwise getData and bindFunc would go on returning early
            // after a failed load.
            self->m_bindHandle = -1;
            self->clearShownTexts();
            self->m_tableView->reloadData();
        });
}

// Accepts a map whose "data" list starts with a map, and uses that first entry only. Any other
// reply counts as no binding: the display texts are cleared and m_bindKey stays as it was. The
// type tests are needed because toMap turns a value of another type into an empty map without
// reporting it.
void UserBindGameInfoVC::bindingLoaded(const QVariant &reply)
{
    const QVariantList list = reply.toMap().value(QStringLiteral("data")).toList();
    const bool bound = reply.typeId() == QMetaType::QVariantMap && !list.isEmpty()
                       && list.first().typeId() == QMetaType::QVariantMap;
    if (bound) {
        const QVariantMap binding = list.first().toMap();
        m_bindBtn->setEnabled(true);
        m_bindKey = memberText(binding, QStringLiteral("id"));
        prefill(binding);
    } else {
        clearShownTexts();
    }
    // Copied after prefill, so that values which came from the server don't count as edits when
    // the user leaves.
    if (m_model)
        m_origModel = m_model->copyThroughDictionary();
    m_tableView->reloadData();
    m_bindHandle = -1;
}

// Fills each record from the binding by its saved key. A key with a comma goes through
// showFieldValue; a plain key is filled if the binding contains it, even with empty text. If
// neither works, showfield becomes empty and currentText is left alone.
void UserBindGameInfoVC::prefill(const QVariantMap &binding)
{
    if (!m_model)
        return;
    const auto fields = m_model->data.records();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto &field = fields[i];
        const QString key = qsizetype(i) < m_fileShowfields.size() ? m_fileShowfields.at(qsizetype(i)) : QString();
        QString shown;
        bool filled = false;
        if (key.contains(kBindFormKeySeparator)) {
            shown = showFieldValue(key, binding);
            // showFieldValue reports failure with a null string, hence isNull. Its successful
            // results contain at least the separator and two non-empty parts.
            filled = !shown.isNull();
        } else if (binding.contains(key)) {
            shown = memberText(binding, key);
            filled = true;
        }
        field->showfield = filled ? shown : QStringLiteral("");
        // The held value is read under bindinputfield, not under the display key, so a row can
        // show one text and hold another, such as a name and an id.
        if (filled)
            field->currentText = memberText(binding, field->bindinputfield);
    }
}

// Leaves currentText untouched. bindFunc judges required fields by showfield, so a key left there
// from the form file could be taken for an entered value.
void UserBindGameInfoVC::clearShownTexts()
{
    if (!m_model)
        return;
    for (const auto &field : m_model->data.records())
        field->showfield = QStringLiteral("");
}

// With the keys "area,role" and the members East and Ann the result is "East-Ann". If either
// member is empty the result is null, not half a name; a third key is ignored.
QString UserBindGameInfoVC::showFieldValue(const QString &text, const QVariantMap &data)
{
    const QStringList keys = text.split(kBindFormKeySeparator);
    if (!text.contains(kBindFormKeySeparator) || keys.size() < 2)
        return {};
    const QString first = memberText(data, keys.at(0));
    const QString second = memberText(data, keys.at(1));
    if (first.isEmpty() || second.isEmpty())
        return {};
    return first + kBindFormValueSeparator + second;
}

// Has its own handle, so the server list loads alongside the binding, and either reply may arrive
// first.
void UserBindGameInfoVC::getServerData()
{
    if (m_serverHandle != -1)
        return;
    const QPointer<UserBindGameInfoVC> self(this);
    m_serverHandle = KXRequestManagerTemp::getServerListSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_serverHandle = -1;
            self->m_serverList = ServerList::createWithDictionary(response.map());
            // The picker may already be open when the list arrives and then gets it here.
            // m_serverView is a QPointer, so it reads as null once the picker has been destroyed.
            if (self->m_serverView)
                self->m_serverView->setServerList(self->m_serverList);
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            ui::Toast::showError(kBindFormNoServers);
            self->m_serverHandle = -1;
        });
}

// ---- rows -----------------------------------------------------------------------------

int UserBindGameInfoVC::numberOfSections(ui::TableView &) { return 1; }

int UserBindGameInfoVC::numberOfRows(ui::TableView &, int) { return m_model ? int(m_model->data.size()) : 0; }

ui::TableViewCell *UserBindGameInfoVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = dynamic_cast<UserBindGameInfoCellTableViewCell *>(
        tableView.dequeueReusableCell(kBindFormCellId, indexPath));
    if (!cell)
        return nullptr;
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setUpconst(indexPath.row == m_secondFirst ? GroupGap : 0);
    // fieldAt returns the exact shared_ptr type that the cell's any_cast looks for; wrapping a
    // pointer to the base record type would make the cell ignore it.
    cell->setData(std::any(fieldAt(indexPath.row)));
    return cell;
}

std::optional<double> UserBindGameInfoVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // GapRowHeight is RowHeight plus GroupGap, 55 = 45 + 10. The three constants and the
    // setUpconst call in cellForRow have to change together, or the body of this row differs in
    // height from the others.
    return indexPath.row == m_secondFirst ? GapRowHeight : RowHeight;
}

void UserBindGameInfoVC::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const auto field = fieldAt(indexPath.row);
    if (!field)
        return;
    const int inputType = field->inputtype.toInt();
    // A field of input type 2 or 3, or one that names a template, doesn't open the typing dialog.
    // If its template is none of the three known ones, a tap does nothing.
    if (inputType == 2 || inputType == 3 || !KXCommons::judgeNil(field->gototemplate)) {
        if (field->gototemplate == kBindFormSimpleGrid || field->gototemplate == kBindFormImageGrid)
            openChoiceBoard(field);
        else if (field->gototemplate == kBindFormTwoStage)
            goToTwoStageListWithData(field);
        return;
    }
    openTextInput(field);
}

// ---- typing ---------------------------------------------------------------------------

void UserBindGameInfoVC::openTextInput(const std::shared_ptr<UserBindGameModelData> &field)
{
    // The limit applies only when inputlen is present and numeric; otherwise the largest qint64
    // stands for no limit.
    const bool limited = !KXCommons::judgeNil(field->inputlen) && kxstring::isNumber(field->inputlen);
    const qint64 maxLength = limited ? field->inputlen.toLongLong() : std::numeric_limits<qint64>::max();
    const ui::KeyboardType keyboard = field->inputtype.toInt() == kBindFormNumberPad ? ui::KeyboardType::NumberPad
                                                                                     : ui::KeyboardType::Default;
    const QString placeholder = KXCommons::judgeNil(field->inputdefaulttext) ? QStringLiteral("") : field->inputdefaulttext;
    const QPointer<UserBindGameInfoVC> self(this);
    // The dialog starts from what the row shows: until the binding has
    // loaded, a field's display text is still the key it is read under.
    kxalertblocks::
        displayAlertWithEditContentTextMaxLengthKeyboardTypePlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
            field->name, UserBindGameInfoCellTableViewCell::shownValue(*field), maxLength, keyboard, placeholder,
            kBindFormCancel, {}, kBindFormConfirm, [self, field](CusAlertView *alert) {
                const QString typed = alert->textField() ? alert->textField()->text() : QString();
                // The dialog stays open while confirmTyped refuses the text, so the user can
                // correct it. If the screen is gone, the test on self comes first and the dialog
                // just closes.
                if (!self || self->confirmTyped(field, typed))
                    alert->hide();
            });
}

// Returns true when the text was stored and the dialog may close. On refusal it shows the field's
// tips and changes nothing in the record.
bool UserBindGameInfoVC::confirmTyped(const std::shared_ptr<UserBindGameModelData> &field, const QString &typed)
{
    const QString text = typed.isNull() ? QStringLiteral("") : typed;
    // An optional field may be emptied without meeting its pattern, which would often refuse empty
    // text. This path leaves the bind button in its present state.
    if (text.isEmpty() && !isRequired(*field)) {
        field->currentText = text;
        field->showfield = text;
        m_tableView->reloadData();
        return true;
    }
    if (!matchesWhole(*field, text)) {
        ui::Toast::showInfo(field->inputtips);
        return false;
    }
    // For typed fields the displayed text and the held value are the same, unlike picker fields
    // with an apiname, which hold an id.
    field->currentText = text;
    field->showfield = text;
    m_bindBtn->setEnabled(true);
    m_tableView->reloadData();
    return true;
}

// ---- choices --------------------------------------------------------------------------

void UserBindGameInfoVC::openChoiceBoard(const std::shared_ptr<UserBindGameModelData> &field)
{
    // A field that allows no choice at all has no board to show, so the tap ends here.
    if (field->maxchoosenum.toInt() < 1)
        return;
    auto *board = new CustomBindType(field->gototemplate == kBindFormSimpleGrid ? 1 : 0);
    board->setData(field);
    const QPointer<UserBindGameInfoVC> self(this);
    board->setBackBlock([self] {
        if (self)
            self->choiceBoardClosed();
    });
    board->showInView(view());
}

// One required field with a value is enough to enable the button. Whether all required fields are
// filled is checked in bindFunc when it is pressed.
void UserBindGameInfoVC::choiceBoardClosed()
{
    m_tableView->reloadData();
    if (!m_model)
        return;
    for (const auto &field : m_model->data.records()) {
        if (isRequired(*field) && !KXCommons::judgeNil(field->currentText)) {
            m_bindBtn->setEnabled(true);
            return;
        }
    }
}

// Picks the rows whose "parentid" text equals parentId and keeps their order. Entries that are not
// maps are skipped.
std::vector<std::shared_ptr<ServerListDataChildren>> UserBindGameInfoVC::childrenArrayWithDicArray(const QVariantList &rows,
                                                                                                 const QString &parentId)
{
    std::vector<std::shared_ptr<ServerListDataChildren>> children;
    for (const QVariant &row : rows) {
        const QVariantMap fields = row.toMap();
        if (row.typeId() != QMetaType::QVariantMap || memberText(fields, kBindFormParentKey) != parentId)
            continue;
        auto child = ServerListDataChildren::createWithDictionary(fields);
        child->parent_id = parentId;
        children.push_back(child);
    }
    return children;
}

// Joins two local tables into a two-level list: regions come from datasourcetable, and the servers
// under each from the subdatasourcetable rows whose parentid is the region's id. A table that
// can't be read counts as empty, and a region without servers is still listed.
std::shared_ptr<ServerList> UserBindGameInfoVC::tableServerList(const UserBindGameModelData &field) const
{
    const QVariantList regions = BindInfoHelper::dataArrayWithTableName(field.datasourcetable).value_or(QVariantList());
    const QVariantList servers = BindInfoHelper::dataArrayWithTableName(field.subdatasourcetable).value_or(QVariantList());
    auto list = ServerList::create();
    list->data.setEmpty();
    for (const QVariant &row : regions) {
        if (row.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap fields = row.toMap();
        auto region = ServerListData::create();
        region->id = memberText(fields, QStringLiteral("id"));
        region->name = memberText(fields, QStringLiteral("name"));
        region->children.setEmpty();
        for (const auto &child : childrenArrayWithDicArray(servers, region->id))
            region->children.append(std::static_pointer_cast<KBaseContent>(child));
        list->data.append(std::static_pointer_cast<KBaseContent>(region));
    }
    return list;
}

void UserBindGameInfoVC::goToTwoStageListWithData(const std::shared_ptr<UserBindGameModelData> &data)
{
    // Without an apiname the list is built from the tables at each opening. With one, the
    // downloaded list is used, which is null until getServerData has succeeded.
    const auto list = KXCommons::judgeNil(data->apiname) ? tableServerList(*data) : m_serverList;
    showTwoStageListWithServerList(list, data);
}

void UserBindGameInfoVC::showTwoStageListWithServerList(const std::shared_ptr<ServerList> &serverList,
                                                        const std::shared_ptr<UserBindGameModelData> &data)
{
    auto *picker = new GameBindServerView(view()->bounds());
    picker->setTitleName(data->name);
    view()->addSubview(picker);
    picker->setServerList(serverList);
    const QPointer<UserBindGameInfoVC> self(this);
    picker->setSelectServer([self, data](const ServiceSelectView::Server &server, const ServiceSelectView::Region &region) {
        if (!server || !region)
            return;
        const QString split = data->valuesplit.toString();
        // Region East and server S1 with the split "-" give "East-S1"; if both are named East, the
        // name is shown once. The code that sets the initial selection below reverses this.
        const QString shown = server->name == region->name ? server->name : region->name + split + server->name;
        data->showfield = shown;
        // A table-based field holds the displayed text itself, an API-based one the server's id.
        // The two branches after this callback restore the selection from the matching form.
        data->currentText = KXCommons::judgeNil(data->apiname) ? shown : server->id;
        // The captured record stays valid without the screen, so the choice is stored first; only
        // the button and table need self.
        if (!self)
            return;
        self->m_bindBtn->setEnabled(true);
        self->m_tableView->reloadData();
    });
    if (KXCommons::judgeNil(data->apiname)) {
        const QString split = data->valuesplit.toString();
        QStringList parts;
        // An empty split is handled apart because QString::split with an empty separator would cut
        // the text into single characters.
        for (const QString &part : split.isEmpty() ? QStringList{data->currentText} : data->currentText.split(split))
            if (!part.trimmed().isEmpty())
                parts << part;
        // A single part means region and server share a name, so it is doubled: "East" becomes
        // East, East, while "East-S1" already gives both levels.
        if (parts.size() == 1)
            parts << parts.first();
        picker->setSelectArray(parts);
    } else {
        picker->setSelectServerId(data->currentText);
    }
    // Remembered so that a server list arriving while the picker is open can still be handed to
    // it.
    m_serverView = picker;
    picker->show();
}

// ---- saving and leaving ---------------------------------------------------------------

void UserBindGameInfoVC::bindFunc()
{
    if (m_model) {
        // Stops at the first required field that is empty or fails its pattern and shows that
        // field's tips. Optional fields are not checked again here. The test reads showfield, the
        // displayed text, not currentText.
        for (const auto &field : m_model->data.records()) {
            if (!isRequired(*field))
                continue;
            if (KXCommons::judgeNil(field->showfield) || !matchesWhole(*field, field->showfield)) {
                ui::Toast::showInfo(field->inputtips);
                return;
            }
        }
    }
    // A second press while a save is running, or a press before the load has finished, is dropped
    // without a message.
    if (m_bindHandle != -1)
        return;
    analytics::AnalyticsClient::shared().event(kBindFormBindEvent);
    // With no id from a loaded binding, "0" is stored and sent in its place.
    if (KXCommons::judgeNil(m_bindKey))
        m_bindKey = kBindFormNoKey;
    bindData();
}

void UserBindGameInfoVC::bindData()
{
    const auto fields = m_model ? m_model->data.records() : std::vector<std::shared_ptr<UserBindGameModelData>>();
    const QPointer<UserBindGameInfoVC> self(this);
    m_bindHandle = KXRequestManagerTemp::PostGameBind(
        fields, m_bindKey,
        [self](const KXResponse &, int) {
            if (!self)
                return;
            ui::Toast::showSuccess(kBindFormSaved);
            // The saved values become the new baseline, so going back afterwards doesn't ask about
            // unsaved data. The failure handler leaves the baseline alone, so the edits still
            // count as unsaved and can be sent again.
            if (self->m_model)
                self->m_origModel = self->m_model->copyThroughDictionary();
            self->m_bindHandle = -1;
            fnd::Dispatch::after(BackDelayMs, [self] {
                if (self)
                    self->toBack();
            }, self);
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_bindHandle = -1;
            ui::Toast::showError(error.localizedDescription());
        });
}

// Acts only when this object is also a GoToBindResultVC, which a derived class can arrange; for a
// plain UserBindGameInfoVC the cast gives null and the screen stays.
void UserBindGameInfoVC::toBack()
{
    if (auto *next = dynamic_cast<GoToBindResultVC *>(this))
        next->goToBindResultVC();
}

// Pairs fields by id, not by position, and compares currentText after the same getRealString
// conversion on both sides. A field without a partner is compared with a null string. Without a
// form or a baseline there is nothing to lose, so it leaves at once.
void UserBindGameInfoVC::onBack()
{
    bool changed = false;
    if (m_model && m_origModel) {
        const auto baseline = m_origModel->data.records();
        for (const auto &field : m_model->data.records()) {
            const auto partner = std::find_if(baseline.begin(), baseline.end(),
                                              [&](const auto &old) { return old->id == field->id; });
            const QString before = partner == baseline.end() ? QString() : (*partner)->currentText;
            if (KXCommons::getRealString(field->currentText) != KXCommons::getRealString(before)) {
                changed = true;
                break;
            }
        }
    }
    if (!changed) {
        leave();
        return;
    }
    KXAlertView *alert = KXAlertView::alertTitle(LeaveQuestion, QString());
    alert->addButton(KeepEditing, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    const QPointer<UserBindGameInfoVC> self(this);
    // The alert is dismissed before self is tested, so it closes even if the screen no longer
    // exists.
    alert->addButton(LeaveAnyway, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self)
            self->leave();
    });
    alert->show();
}

// Reached directly when nothing changed, or after the user confirms. The cancel event is sent in
// both cases, even if there is no navigation controller to pop from.
void UserBindGameInfoVC::leave()
{
    analytics::AnalyticsClient::shared().event(kBindFormCancelEvent);
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
