/*
 * Edits the current user's profile on a private copy. Rows are plain maps rebuilt from that copy
 * by changeTableData, and a tap is routed by the row's title to an alert, keyboard, date panel or
 * another screen. Signature, QQ and birthday change the copy alone until onSave sends it, while
 * nickname, sex and avatar have requests of their own. A successful save writes the copy back to
 * the current user and leaves the screen. Code that changes the copy has to call changeTableData
 * afterwards, or the table goes on showing the old rows.
 */
#include "usercenter/KXPersonTableVC.h"

#include "usercenter/CityPickerController.h"
#include "usercenter/KXPersonPhotoViewController.h"
#include "usercenter/KXPersonSexConfirmVc.h"
#include "usercenter/KXPersonTableCell.h"
#include "usercenter/GameBindServerView.h"
#include "usercenter/UserBindGameInfoVC.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"
#include "usercenter/model/UserBindGameModel.h"
#include "usercenter/model/UserBindGameModelData.h"

#include "account/KXUser.h"
#include "comment/CommentKeyBoard.h"
#include "comment/PhotoTableViewController.h"
#include "network/KXResponse.h"
#include "widgets/KXAlertView.h"
#include "widgets/kxalertblocks.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "image/ImageCache.h"
#include "image/ImageLoader.h"
#include "image/WebImage.h"
#include "ui/Animation.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QBuffer>
#include <QDateTime>

namespace {

const QString kRowKey = QStringLiteral("key");
const QString kRowNoChange = QStringLiteral("noChange");
const QString kRowHeight = QStringLiteral("height");
const QString kRowAvatar = QStringLiteral("头像");
const QString kRowNickname = QStringLiteral("昵称");
const QString kRowId = QStringLiteral("VoxaboID");
const QString kRowSex = QStringLiteral("性别");
const QString kRowQQ = QStringLiteral("QQ");
const QString kRowSignature = QStringLiteral("个性签名");
const QString kRowBirth = QStringLiteral("生日");
const QString kRowCity = QStringLiteral("城市");
const QString kSectionProfile = QStringLiteral("个人资料");
const QString kSectionGame = QStringLiteral("游戏资料");
const QString kGameAliasKey = QStringLiteral("GAME_ALIAS_NAME");
const QString kGameKey = QStringLiteral("GAME");
const QString kGameSwitch = QStringLiteral("f_verify_gameBind");
const QString kGameEvent = QStringLiteral("user_setting_gamebind");
const QString kMainRoleAlias = QStringLiteral("mainrolename");
const QString kNoBirth = QStringLiteral("0000-00-00");
const QString kBirthFormat = QStringLiteral("yyyy-MM-dd");
const QString kLockedVersion = QStringLiteral("100");
const QString kNicknameTitle = QStringLiteral("输入昵称");
const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
const QString kBackPicture = QStringLiteral("返回");
const QString kBackPress = QStringLiteral("返回press");
const QString kSaveTitle = QStringLiteral("保存");
const QString kHeaderKey = QStringLiteral("T1");
const QString kLineKey = QStringLiteral("L2");
const QString kDateButtonKey = QStringLiteral("T5");
const QString kSaveStyle = QStringLiteral("BT1");
constexpr int kNicknameAlertTag = 10001;
constexpr double kAvatarRowHeight = 78;
constexpr double kRowDefaultHeight = 45;
constexpr double kHeaderTall = 34;
constexpr double kHeaderShort = 12;
constexpr double kFooterHeight = 0.01;
constexpr double kHeaderTextX = 10;
constexpr double kHeaderFontSize = 15;
constexpr double kBackWidth = 44;
constexpr double kDateBarHeight = 44;
constexpr double kDateButtonWidth = 60;
constexpr double kDateAnimation = 0.33;
constexpr double kDimAlpha = 0.3;
constexpr double kSaveHeight = 44;
constexpr double kSaveMargin = 15;
constexpr double kSaveCorner = 2;
constexpr double kJpegQuality = 100;

// The characters a nickname may not hold: ASCII punctuation but the hyphen,
// the quotation mark, the low line and the circumflex, and the common
// full-width marks.
const QString kSpecialCharacters = QString::fromUtf8(
    "`~!@#$%&*()+=|{}':;,[].<>/?\\"
    "\u2014\u2018\u2019\u201C\u201D\u2026\u3001\u3002\u3010\u3011\uFF01\uFF08\uFF09\uFF0C\uFF1A\uFF1B\uFF1F\uFFE5");

QString textOrEmpty(const QString &text)
{
    // Text made of blanks alone becomes empty; other text is returned as it is, outer blanks
    // included.
    return text.trimmed().isEmpty() ? QString() : text;
}

[[maybe_unused]] const bool kPersonTableRegistered = KXPersonTableVC::registerByName();

// The picture just sent is the one the new address serves: kept under that
// address, the rows show it without downloading it again.
void storeUploadedAvatar(const QString &url, const QImage &picture, const QByteArray &jpeg)
{
    const std::shared_ptr<img::ImageLoader> loader = img::ImageLoader::shared();
    const QUrl address(url);
    // Without a loader or a usable address there is no key to store under, so nothing is cached.
    if (!loader || !address.isValid() || address.isEmpty())
        return;
    const QString key = img::ImageLoader::cacheKey(address);
    // The disk takes the JPEG bytes as they were sent, the memory cache the decoded picture, both
    // under the same key.
    loader->cache().storeOnDisk(key, jpeg);
    loader->cache().storeInMemory(key, img::WebImage(ui::Image(picture)));
}

} // namespace

KXPersonTableVC::KXPersonTableVC() = default;

KXPersonTableVC::~KXPersonTableVC()
{
    // The keyboard may outlive this screen; left in place, the delegate would point at a destroyed
    // object.
    if (m_keyboard)
        m_keyboard->setDelegate(nullptr);
}

bool KXPersonTableVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXPersonTableVC, ui::ViewController>(QStringLiteral("KXPersonTableVC"));
    return registered;
}

std::optional<QChar> KXPersonTableVC::firstSpecialCharacter(const QString &text)
{
    // Goes through the text in order, so "a-b?c!" gives "?": the hyphen is allowed and the "!" is
    // not reached. The caller puts the returned character into its message.
    for (const QChar c : text)
        if (kSpecialCharacters.contains(c))
            return c;
    return std::nullopt;
}

// ---- life ---------------------------------------------------------------------------------------

void KXPersonTableVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    // A separate user filled from the current one's dictionary. Sharing the object itself would
    // make hasChanges compare it with itself, and unsaved edits would already be in the current
    // user.
    m_data = std::make_shared<KXUser>();
    m_data->parse(KXUser::me()->jsonDictionary());
    const ui::Rect b = view()->bounds();
    // Leaves room for the save button with a margin above and below: in a view 667 high the table
    // gets 667 - 44 - 30 = 593 and the button starts at 608.
    m_tableView = new ui::TableView(ui::Rect(0, 0, b.width(), b.height() - kSaveHeight - 2 * kSaveMargin),
                                    ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    m_saveBTN = new ui::Button(ui::Rect(kSaveMargin, b.height() - kSaveHeight - kSaveMargin, b.width() - 2 * kSaveMargin,
                                        kSaveHeight));
    m_saveBTN->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    m_saveBTN->setTitle(kSaveTitle, ui::ControlStateNormal);
    kxconfig::setConfigStyle(m_saveBTN, kSaveStyle, kSaveCorner);
    m_saveBTN->addTarget(ui::TouchUpInside, this, [this] { onSave(); });
    view()->addSubview(m_saveBTN);
    buildDatePanel();
    m_keyboard = CommentKeyBoard::userSingerkeyBoard();
    m_keyboard->setMaxLength(SignatureMax);
    m_keyboard->setDelegate(this);
    const QPointer<KXPersonTableVC> self(this);
    // The photo editor runs in another navigation controller and knows nothing of this screen, so
    // the cut picture arrives as a notification. The guarded pointer covers a delivery on the main
    // queue after this screen has gone.
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, KXPersonPhotoViewController::PersonPhotoNotification, {}, fnd::Dispatch::mainQueue(),
        [self](const fnd::Notification &notification) {
            if (self)
                self->changeHeaherView(notification.userInfo);
        });
}

void KXPersonTableVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    navigationItem()->setLeftBarButtonItems(
        kxleftbarbuttonitem::leftRightBTNsWithImageName(kBackPicture, kBackPress, kBackWidth, this, [this] { onBack(); }));
}

void KXPersonTableVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The request is answered later, so the rebuild below shows the role name known so far and the
    // reply rebuilds the rows again.
    if (KXAppEngine::boolForUCMKey(kGameSwitch) && KXUser::isLogin())
        fetchUserGameBindInfo();
    // Rebuilding on every appearance brings in whatever a pushed screen wrote into the shared
    // copy, the city for one.
    changeTableData();
}

void KXPersonTableVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The section headers take their colours when they are made.
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- rows ---------------------------------------------------------------------------------------

void KXPersonTableVC::changeTableData()
{
    // A rebuild can be asked for before viewDidLoad has made the copy; there is nothing to show
    // then.
    if (!m_data)
        return;
    // The lock is derived from user_ver at every rebuild, so code that locks the sex must set
    // user_ver in the copy; setting this field alone would be undone here.
    m_noChangeSex = m_data->user_ver == kLockedVersion ? QStringLiteral("1") : QStringLiteral("0");
    // "1" and "2" become the shown words, and other values leave the row blank.
    const QString sex = m_data->sex == QLatin1String("1") ? QStringLiteral("男")
                        : m_data->sex == QLatin1String("2") ? QStringLiteral("女")
                                                           : QString();
    // The value is stored under the row's own title, which is how the cell finds it.
    const auto row = [](const QString &key, const QString &value) { return Row{{kRowKey, key}, {key, value}}; };
    Row avatar = row(kRowAvatar, m_data->avatar_small);
    avatar.insert(kRowHeight, QStringLiteral("78"));
    Row id = row(kRowId, m_data->user_id);
    id.insert(kRowNoChange, QStringLiteral("1"));
    Row sexRow = row(kRowSex, sex);
    sexRow.insert(kRowNoChange, m_noChangeSex);
    // The order of sections matters elsewhere: header titles and heights go by index, with 0 the
    // profile, 1 its untitled second part and 2 the game section. Inserting a section means
    // changing those methods too.
    m_dataArray = {
        Section{avatar, row(kRowNickname, m_data->nickname), id, sexRow, row(kRowQQ, textOrEmpty(m_data->qq)),
                row(kRowSignature, m_data->signature)},
        Section{row(kRowBirth, m_data->birth == kNoBirth ? QString() : m_data->birth), row(kRowCity, m_data->city)},
    };
    if (KXAppEngine::boolForUCMKey(kGameSwitch)) {
        if (m_gameRoleName.trimmed().isEmpty())
            m_gameRoleName.clear();
        // The title of this row comes from the configuration, so selectRow compares with the same
        // configured text instead of a constant.
        m_dataArray.append(Section{row(KXAppEngine::stringForSystemKey(kGameAliasKey), m_gameRoleName)});
    }
    if (m_tableView)
        m_tableView->reloadData();
}

int KXPersonTableVC::numberOfSections(ui::TableView &)
{
    return int(m_dataArray.size());
}

int KXPersonTableVC::numberOfRows(ui::TableView &, int section)
{
    // The table may ask before the first rebuild, when there are no sections yet.
    return section < m_dataArray.size() ? int(m_dataArray[section].size()) : 0;
}

ui::TableViewCell *KXPersonTableVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // The identifier equals the default one of the cell's constructor, so cells made below come
    // back here for reuse.
    auto *cell = dynamic_cast<KXPersonTableCell *>(tableView.dequeueReusableCell(QStringLiteral("cell")));
    if (!cell)
        cell = new KXPersonTableCell();
    cell->setData(m_dataArray[indexPath.section][indexPath.row]);
    return cell;
}

std::optional<double> KXPersonTableVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    bool ok = false;
    // The height travels as text: "78" gives 78 for the avatar row, while a missing entry fails to
    // convert and falls back to 45.
    const double height = m_dataArray[indexPath.section][indexPath.row].value(kRowHeight).toString().toDouble(&ok);
    return ok && height > 0 ? height : kRowDefaultHeight;
}

std::optional<double> KXPersonTableVC::heightForHeaderInSection(ui::TableView &, int section)
{
    return section == 1 ? kHeaderShort : kHeaderTall;
}

ui::View *KXPersonTableVC::viewForHeaderInSection(ui::TableView &tableView, int section)
{
    const double height = section == 1 ? kHeaderShort : kHeaderTall;
    auto *header = new ui::View(ui::Rect(0, 0, tableView.bounds().width(), height));
    auto *label = new BaseLabel(ui::Rect(kHeaderTextX, 0, tableView.bounds().width() - kHeaderTextX, height));
    label->setFont(ui::Font::systemFont(kHeaderFontSize));
    // Section 1 continues the profile, so it gets an empty title and the short header.
    label->setText(section == 0 ? kSectionProfile : section == 2 ? kSectionGame : QString());
    kxconfig::setConfigText(label, kHeaderKey);
    header->addSubview(label);
    // The line takes the last point of the header: y 33 in the tall one, y 11 in the short one.
    auto *line = new ui::View(ui::Rect(0, height - 1, tableView.bounds().width(), 1));
    kxconfig::setConfigBackground(line, kLineKey);
    header->addSubview(line);
    return header;
}

std::optional<double> KXPersonTableVC::heightForFooterInSection(ui::TableView &, int)
{
    return kFooterHeight;
}

void KXPersonTableVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Deselected at once, so the highlight does not remain when the user comes back from an
    // editor.
    tableView.deselectRow(indexPath, true);
    selectRow(m_dataArray[indexPath.section][indexPath.row].value(kRowKey).toString());
}

void KXPersonTableVC::selectRow(const QString &key)
{
    // Null when the screen is not inside a navigation controller; the branches that push test it
    // first. The ID row matches no branch, so a tap on it does nothing.
    ui::NavigationController *navigation = navigationController();
    if (key == kRowAvatar) {
        auto *picker = new PhotoTableViewController();
        picker->setIsPersonPicture(true);
        picker->setPreArray({});
        // The picker gets a navigation controller of its own, which the photo editor can dismiss
        // as a whole while this screen stays where it is.
        presentViewController(new BZInteractiveNavigationController(picker), true);
    } else if (key == kRowNickname) {
        checkUserChangeName();
    } else if (key == kRowSex) {
        // A locked row has no highlight but its tap is still handled, so the lock has to be
        // enforced here as well.
        if (m_noChangeSex == QLatin1String("1")) {
            ui::Toast::showInfo(SexLockedText);
            return;
        }
        const QPointer<KXPersonTableVC> self(this);
        const std::shared_ptr<KXUser> copy = m_data;
        auto *editor = new KXPersonSexConfirmVc(
            [self, copy] {
                copy->user_ver = kLockedVersion;
                if (!self)
                    return;
                self->m_noChangeSex = QStringLiteral("1");
                self->changeTableData();
            },
            m_data, QStringLiteral("sex"));
        if (navigation)
            navigation->pushViewController(editor, true);
    } else if (key == kRowQQ) {
        const QPointer<KXPersonTableVC> self(this);
        kxalertblocks::displayAlertWithEditContentTextMaxLengthKeyboardTypePlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
            kRowQQ, m_data->qq, QQMax, ui::KeyboardType::NumberPad, kRowQQ, kCancel, {}, kOk,
            [self](CusAlertView *alert) {
                // The alert is hidden in either case; only the edit depends on the screen still
                // being there.
                if (self && alert->textField())
                    self->confirmQQ(alert->textField()->text());
                alert->hide();
            });
    } else if (key == kRowSignature) {
        m_keyboard->show();
        // The board starts with the present signature, since what is sent back replaces the whole
        // text.
        m_keyboard->setText(m_data->signature);
    } else if (key == kRowBirth) {
        showDatePicker();
    } else if (key == kRowCity) {
        if (navigation)
            navigation->pushViewController(new CityPickerController(m_data), true);
    } else if (key == KXAppEngine::stringForSystemKey(kGameAliasKey) && m_dataArray.size() > 2) {
        analytics::AnalyticsClient::shared().event(kGameEvent);
        if (navigation)
            navigation->pushViewController(new UserBindGameInfoVC(), true);
    }
}

// ---- nickname, QQ, signature ------------------------------------------------------------------

void KXPersonTableVC::checkUserChangeName()
{
    const QPointer<KXPersonTableVC> self(this);
    // The server is asked first, and the input alert opens only when that check succeeds. The name
    // itself goes out later, in confirmNickname.
    KXRequestManagerTemp::useritemUseritemcheckWithSuccess(
        [self](const KXResponse &, int) {
            if (self)
                self->askNickname();
        },
        // Whatever went wrong, nothing is spent and the user hears the one reason.
        [self](const fnd::Error &, int) {
            if (self)
                ui::Toast::showError(NoCardText);
        });
}

void KXPersonTableVC::askNickname()
{
    auto *alert = new ui::AlertView(kNicknameTitle, QString(), kCancel, {kOk});
    alert->setTag(kNicknameAlertTag);
    alert->setAlertViewStyle(ui::AlertView::Style::PlainTextInput);
    alert->setClicked(this, [this](ui::AlertView &shown, int index) {
        // Cancel is button 0 and the single other button is 1, so only a confirmed name is passed
        // on.
        if (shown.tag() == kNicknameAlertTag && index == 1 && shown.textField(0))
            confirmNickname(shown.textField(0)->text());
    });
    alert->show();
}

void KXPersonTableVC::confirmNickname(const QString &text)
{
    // The size counts UTF-16 units, so an emoji outside the basic plane uses up two of the allowed
    // places.
    if (text.size() > NicknameMax) {
        ui::Toast::showInfo(TooLongName);
        return;
    }
    // The first forbidden character is named in the message; nothing has been sent at this point.
    if (const std::optional<QChar> mark = firstSpecialCharacter(text)) {
        ui::Toast::showInfo(SpecialFormat.arg(*mark));
        return;
    }
    ui::Toast::show();
    const QPointer<KXPersonTableVC> self(this);
    KXRequestManagerTemp::useritemChangenameWithNickname(
        text,
        [self, text](const KXResponse &, int) {
            if (!self)
                return;
            ui::Toast::dismiss();
            // The copy takes the name only after the server has accepted it, so a refused name
            // does not reach the rows or a later save.
            self->m_data->nickname = text;
            self->changeTableData();
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            // The message carried in the error's details comes first; the general description
            // stands in when it is missing or empty.
            const QString message = error.userInfo().value(QStringLiteral("message")).toString();
            ui::Toast::showError(message.isEmpty() ? error.localizedDescription() : message);
        });
}

void KXPersonTableVC::confirmQQ(const QString &text)
{
    // The alert is given the same maximum; cutting here keeps the limit whichever way the text
    // arrives. The number stays in the copy until onSave.
    m_data->qq = text.left(QQMax);
    changeTableData();
}

void KXPersonTableVC::commentKeyboard_sendButtonClickInKeyboard(CommentKeyBoard *keyBoard)
{
    // Being offline only brings up the message. The signature is still taken over, because this
    // step changes the local copy and needs no connection.
    if (!fnd::Reachability::shared().isReachable())
        ui::Toast::showError(OfflineText);
    // The sender may be null, in which case the keyboard kept by this screen is used.
    CommentKeyBoard *board = keyBoard ? keyBoard : m_keyboard.data();
    if (!board)
        return;
    // The text is read before the board is dismissed and cleared.
    m_data->signature = board->text();
    changeTableData();
    board->dismiss();
    board->clearup();
}

// ---- birthday ------------------------------------------------------------------------------------

void KXPersonTableVC::buildDatePanel()
{
    const double width = view()->bounds().width();
    // The picker sits below the 44-point button bar, so the panel is 44 points higher than the
    // picker itself.
    m_datePicker = new ui::DatePicker(ui::Rect(0, kDateBarHeight, width, ui::DatePicker::DefaultSize.height));
    m_datePicker->setMinimumDate(EarliestBirth);
    // The date is read once, when the panel is built; it keeps birthdays in the future out of
    // reach.
    m_datePicker->setMaximumDate(QDateTime::currentDateTime().date());
    m_dateView = new ui::View(ui::Rect(0, 0, width, kDateBarHeight + m_datePicker->bounds().height()));
    m_dateView->setBackgroundColor(Qt::white);
    m_dateView->addSubview(m_datePicker);
    m_datePickerCancel = new ui::Button(ui::Rect(0, 0, kDateButtonWidth, kDateBarHeight));
    m_datePickerCancel->setTitle(kCancel, ui::ControlStateNormal);
    m_datePickerDown = new ui::Button(ui::Rect(width - kDateButtonWidth, 0, kDateButtonWidth, kDateBarHeight));
    m_datePickerDown->setTitle(kOk, ui::ControlStateNormal);
    for (ui::Button *button : {m_datePickerCancel.data(), m_datePickerDown.data()}) {
        kxconfig::setConfigNText(button, kDateButtonKey);
        m_dateView->addSubview(button);
    }
    m_datePickerCancel->addTarget(ui::TouchUpInside, this, [this] { onCancelDatePick(); });
    m_datePickerDown->addTarget(ui::TouchUpInside, this, [this] { onDoneDatePicker(); });
    // The panel is built once and has no superview except while it is shown, so this screen is
    // made its owner.
    m_dateView->setOwner(this);
}

void KXPersonTableVC::showDatePicker()
{
    m_datePicker->setDatePickerMode(ui::DatePicker::Mode::Date);
    const ui::Rect b = view()->bounds();
    // A fresh dimming view is made for each showing and added before the panel, so that it covers
    // the rows but not the picker.
    m_dimView = new ui::View(b);
    m_dimView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, kDimAlpha));
    m_dimView->setAlpha(0);
    view()->addSubview(m_dimView);
    view()->addSubview(m_dateView);
    if (!m_data->birth.isEmpty() && m_data->birth != kNoBirth) {
        const QDate birth = QDate::fromString(m_data->birth, kBirthFormat);
        // A stored text that does not parse as a date starts the picker at today. Without a
        // birthday, empty or "0000-00-00", the picker is left on the date it has.
        m_datePicker->setDate(birth.isValid() ? birth : QDate::currentDate());
    }
    const double height = m_dateView->bounds().height();
    // The panel starts just below the visible area and slides up by its own height: in a view 667
    // high, a panel of 260 moves from y 667 to y 407.
    m_dateView->setFrame(ui::Rect(0, b.height(), b.width(), height));
    const QPointer<ui::View> dim = m_dimView;
    const QPointer<ui::View> panel = m_dateView;
    ui::Animation::animate(kDateAnimation, [dim, panel, b, height] {
        if (dim)
            dim->setAlpha(1);
        if (panel)
            panel->setFrame(ui::Rect(0, b.height() - height, b.width(), height));
    });
}

void KXPersonTableVC::closeDatePanel()
{
    const ui::Rect b = view()->bounds();
    const QPointer<ui::View> dim = m_dimView;
    const QPointer<ui::View> panel = m_dateView;
    // The member is cleared at once while the local pointer carries the old view through the fade,
    // so the next showing starts with its own.
    m_dimView = nullptr;
    ui::Animation::animate(
        kDateAnimation,
        [dim, panel, b] {
            if (dim)
                dim->setAlpha(0);
            if (panel)
                panel->setFrame(ui::Rect(0, b.height(), b.width(), panel->bounds().height()));
        },
        [dim, panel](bool) {
            if (dim)
                dim->removeFromSuperview();
            if (panel)
                panel->removeFromSuperview();
        });
}

void KXPersonTableVC::onCancelDatePick()
{
    closeDatePanel();
}

void KXPersonTableVC::onDoneDatePicker()
{
    const QString formatted = QDateTime(m_datePicker->date(), QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // "1990-05-17 00:00:00" splits into two parts, and the first is the format the birthday is
    // stored in. An invalid date formats to an empty text, which gives one part and leaves the
    // birthday unchanged.
    const QStringList parts = formatted.split(QLatin1Char(' '));
    if (parts.size() > 1)
        m_data->birth = parts.first();
    closeDatePanel();
    changeTableData();
    // The date is already in the copy by now, so this message does not undo it; sending is left to
    // onSave.
    if (!fnd::Reachability::shared().isReachable())
        ui::Toast::showError(OfflineText);
}

// ---- avatar ----------------------------------------------------------------------------------

void KXPersonTableVC::changeHeaherView(const QVariantMap &userInfo)
{
    const QVariant entry = userInfo.value(KXPersonPhotoViewController::HeaderImageKey);
    // The photo editor posts a list even when nothing was cut, so the type, the first entry and
    // the picture are checked in turn before work starts.
    if (entry.typeId() != QMetaType::QVariantList)
        return;
    const QVariantList pictures = entry.toList();
    if (pictures.isEmpty() || !pictures.first().canConvert<QImage>() || pictures.first().value<QImage>().isNull())
        return;
    // Always 400 × 400, up or down: the shared helper only ever shrinks.
    const QImage scaled = pictures.first().value<QImage>().scaled(
        int(AvatarUploadSize.width), int(AvatarUploadSize.height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    scaled.save(&buffer, "JPEG", int(kJpegQuality));
    ui::Toast::show();
    const QPointer<KXPersonTableVC> self(this);
    const std::shared_ptr<KXUser> copy = m_data;
    // The bytes and the scaled picture are captured too, because the address they are cached under
    // is known only from the reply.
    KXRequestManagerTemp::userNewavatarWithImageData(
        jpeg,
        [self, copy, scaled, jpeg](const KXResponse &response, int) {
            ui::Toast::showSuccess(AvatarSavedText);
            const QVariant data = response.map().value(QStringLiteral("data"));
            // The upload has succeeded by this point; a reply without a data map just gives no
            // address, so the rows keep the old picture.
            if (data.typeId() != QMetaType::QVariantMap)
                return;
            const QString url = data.toMap().value(QStringLiteral("url")).toString();
            copy->avatar = url;
            copy->avatar_small = url;
            // Cached before the rows are rebuilt, because the rebuild makes the avatar cell ask
            // for this new address.
            storeUploadedAvatar(url, scaled, jpeg);
            if (self)
                self->changeTableData();
        },
        [](const fnd::Error &error, int) {
            const QString message = error.localizedDescription();
            fnd::Dispatch::main([message] { ui::Toast::showError(message); });
        });
}

// ---- game row ---------------------------------------------------------------------------------

void KXPersonTableVC::getListData()
{
    // Created on first use and kept, so later appearances of the screen reuse the same model.
    if (!m_gameModel)
        m_gameModel = UserBindGameModel::createWithDataPack();
}

QString KXPersonTableVC::userGameNameKey(const UserBindGameModel *form, const QString &alias)
{
    if (!form)
        return QString();
    // Takes the first record whose alias matches and returns the name of the field to show; empty
    // entries are skipped. No model or no match gives an empty text, which userGameBindInfoForKey
    // turns into an empty role name.
    for (const auto &field : form->data.records())
        if (field && field->alias == alias)
            return field->showfield;
    return QString();
}

QString KXPersonTableVC::userGameBindInfoForKey(const QString &key, const QVariantMap &binding)
{
    if (key.trimmed().isEmpty())
        return QString();
    if (!key.contains(QLatin1Char(',')))
        return binding.value(key).toString();
    QStringList values;
    // With the key "server,role" and a binding of S1 and Ann the result is "S1-Ann". A part
    // missing from the binding adds an empty text but keeps its hyphen, giving "S1-". Parts are
    // looked up exactly as split, without trimming blanks.
    for (const QString &part : key.split(QLatin1Char(',')))
        values << binding.value(part).toString();
    return values.join(QLatin1Char('-'));
}

void KXPersonTableVC::fetchUserGameBindInfo()
{
    // The model has to exist before the reply, which looks up in it which field holds the role
    // name.
    getListData();
    const QPointer<KXPersonTableVC> self(this);
    KXRequestManagerTemp::GetGameBindInfoWithUserId(
        m_data->user_id, QString(), KXAppEngine::stringForSystemKey(kGameKey),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const QVariant data = response.map().value(QStringLiteral("data"));
            if (data.typeId() != QMetaType::QVariantList)
                return;
            const QVariantList list = data.toList();
            // The row shows one role, taken from the first binding. An empty list or an unexpected
            // shape leaves the name shown so far, as does a failed request.
            if (list.isEmpty() || list.first().typeId() != QMetaType::QVariantMap)
                return;
            const QString key = userGameNameKey(self->m_gameModel.get(), kMainRoleAlias);
            self->m_gameRoleName = userGameBindInfoForKey(key, list.first().toMap());
            self->changeTableData();
        },
        [](const fnd::Error &, int) {});
}

// ---- leaving -----------------------------------------------------------------------------------

bool KXPersonTableVC::hasChanges() const
{
    const std::shared_ptr<KXUser> me = KXUser::me();
    // After a nickname change the copy alone has the new name, so this reports a change and going
    // back runs a save, which brings the name to the current user. The avatar, uploaded
    // separately, is not compared.
    return m_data->sex != me->sex || m_data->birth != me->birth || m_data->city != me->city ||
           m_data->signature != me->signature || m_data->qq != me->qq || m_data->nickname != me->nickname;
}

void KXPersonTableVC::onBack()
{
    // Unchanged data leaves at once without a request. Otherwise onSave decides: it leaves on
    // success and keeps the screen open on failure.
    if (!m_data || !hasChanges()) {
        delayPop();
        return;
    }
    onSave();
}

void KXPersonTableVC::onSave()
{
    const QPointer<KXPersonTableVC> self(this);
    const std::shared_ptr<KXUser> copy = m_data;
    KXRequestManagerTemp::userSetusrinfo(
        *copy,
        [self, copy](const KXResponse &, int) {
            // The current user takes the edits only after the server has, and does so even if this
            // screen has gone meanwhile.
            KXUser::updateUserInfo(copy->jsonDictionary());
            if (self)
                self->delayPop();
        },
        // The edits would be lost without a word: the user chooses.
        [self](const fnd::Error &error, int) {
            if (self)
                self->showSaveFailure(error.localizedDescription());
        });
}

void KXPersonTableVC::showSaveFailure(const QString &message)
{
    // An error without a description would give an alert with no text, so a fixed one stands in.
    KXAlertView *alert = KXAlertView::alertTitle(message.isEmpty() ? SaveFailedText : message, QString());
    alert->addButton(KeepEditing, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    const QPointer<KXPersonTableVC> self(this);
    // Leaving from here drops the copy: the current user was not updated, so the profile keeps its
    // former values.
    alert->addButton(LeaveAnyway, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self)
            self->delayPop();
    });
    alert->show();
}

void KXPersonTableVC::delayPop()
{
    // Pops straight away, and does nothing when there is no navigation controller around the
    // screen.
    if (ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
