/*
 * Lets the user pick a sex once and saves it to the server after a second confirmation. A tap on
 * either radio button goes through maleToggle, which keeps the index and the two selected states
 * in step. The confirm button refuses to go on without a choice, then asks again, and from that
 * alert sendSex makes the request. A successful reply updates the target record, then the stored
 * current user, then runs the caller's block and goes back. A failed one shows a message and
 * leaves everything as it was.
 */
#include "usercenter/KXPersonSexConfirmVc.h"

#include "usercenter/RecordValueForKey.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXUser.h"
#include "network/KXResponse.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"

#include "foundation/Error.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/HexColor.h"

#include <QPointer>

#include <utility>

namespace {

const QString kSexTips = QStringLiteral("请选择您的性别，选择后将不能修改");
const QString kSexMale = QStringLiteral("男");
const QString kSexFemale = QStringLiteral("女");
const QString kSexConfirm = QStringLiteral("确定");
const QString kSexCancel = QStringLiteral("取消");
const QString kSexMaleOff = QStringLiteral("注册_男未选中");
const QString kSexMaleOn = QStringLiteral("注册_男选中");
const QString kSexFemaleOff = QStringLiteral("注册_女未选中");
const QString kSexFemaleOn = QStringLiteral("注册_女选中");
const QString kSexMaleColor = QStringLiteral("51b6fd");
const QString kSexFemaleColor = QStringLiteral("fd8ec5");
const QString kSexConfirmStyle = QStringLiteral("BT1");
const QString kSexConfirmDisabledKey = QStringLiteral("T4");
const QString kSexMidLineKey = QStringLiteral("L3");
const QString kSexBackgroundKey = QStringLiteral("B3");
const QString kSexAreaKey = QStringLiteral("B2");
const QString kSexTipsKey = QStringLiteral("T2");
const QString kSexRadioTitleKey = QStringLiteral("T3");
constexpr double kSexMargin = 15;
constexpr double kSexTipsTop = 15;
constexpr double kSexTipsHeight = 20;
constexpr double kSexAreaGap = 10;
constexpr double kSexAreaHeight = 50;
constexpr double kSexConfirmGap = 30;
constexpr double kSexConfirmHeight = 44;
constexpr double kSexFontSize = 15;
constexpr double kSexTipsFontSize = 13;
constexpr double kSexImageTitleGap = 8;

} // namespace

// The block may be empty and the target null: both are tested before use in sendSex. The target is
// shared with the caller, so the caller sees the new value in its own record without being handed
// it.
KXPersonSexConfirmVc::KXPersonSexConfirmVc(SexBlock block, std::shared_ptr<KBaseContent> opj, QString key)
    : m_block(std::move(block))
    , m_target(std::move(opj))
    , m_key(std::move(key))
{
}

KXPersonSexConfirmVc::~KXPersonSexConfirmVc() = default;

void KXPersonSexConfirmVc::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    const double width = view()->bounds().width();
    m_tipsLabel = new BaseLabel(ui::Rect(kSexMargin, kSexTipsTop, width - 2 * kSexMargin, kSexTipsHeight));
    m_tipsLabel->setFont(ui::Font::systemFont(kSexTipsFontSize));
    m_tipsLabel->setText(kSexTips);
    view()->addSubview(m_tipsLabel);

    // The area starts at 15 + 20 + 10 = 45, and the confirm button at 45 + 50 + 30 = 125.
    const double areaY = kSexTipsTop + kSexTipsHeight + kSexAreaGap;
    m_sexBg = new ui::View(ui::Rect(0, areaY, width, kSexAreaHeight));
    m_sexBg->setAutoresizingMask(ui::FlexibleWidth);
    view()->addSubview(m_sexBg);
    m_maleRadio = new ui::Button(ui::Rect(0, 0, width / 2, kSexAreaHeight));
    m_femaleRadio = new ui::Button(ui::Rect(width / 2, 0, width / 2, kSexAreaHeight));
    m_maleRadio->setTag(MaleTag);
    m_femaleRadio->setTag(FemaleTag);
    m_maleRadio->setTitle(kSexMale, ui::ControlStateNormal);
    m_femaleRadio->setTitle(kSexFemale, ui::ControlStateNormal);
    // Both radios share one handler; the captured pointer tells maleToggle which was tapped, and
    // the tags set above must be in place for it to tell them apart.
    for (ui::Button *radio : {m_maleRadio.data(), m_femaleRadio.data()}) {
        radio->titleLabel()->setFont(ui::Font::systemFont(kSexFontSize));
        radio->setTitleEdgeInsets(ui::EdgeInsets(0, kSexImageTitleGap, 0, 0));
        radio->addTarget(ui::TouchUpInside, this, [this, radio] { maleToggle(radio); });
        m_sexBg->addSubview(radio);
    }
    m_maleRadio->setTitleColor(ui::colorFromHex(kSexMaleColor), ui::ControlStateSelected);
    m_femaleRadio->setTitleColor(ui::colorFromHex(kSexFemaleColor), ui::ControlStateSelected);
    // The divider covers the middle half of the area: with a height of 50 it starts at 12.5 and is
    // 25 long.
    m_sexBgMidLine = new LineView(ui::Rect(width / 2, kSexAreaHeight / 4, 1, kSexAreaHeight / 2));
    m_sexBg->addSubview(m_sexBgMidLine);
    m_line = new LineView(ui::Rect(0, kSexAreaHeight - 1, width, 1));
    m_sexBg->addSubview(m_line);

    m_confirmBtn = new ui::Button(
        ui::Rect(kSexMargin, areaY + kSexAreaHeight + kSexConfirmGap, width - 2 * kSexMargin, kSexConfirmHeight));
    m_confirmBtn->setTitle(kSexConfirm, ui::ControlStateNormal);
    m_confirmBtn->addTarget(ui::TouchUpInside, this, [this] { registButtonClicked(); });
    view()->addSubview(m_confirmBtn);
    // The images and theme colours are set in viewSwitchTheme alone, so it has to run once here,
    // after the views are made.
    viewSwitchTheme();
}

void KXPersonSexConfirmVc::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The confirm button is the last view made in viewDidLoad, so once it is there the others
    // styled below have been made too. A theme switch before that point stops here, and
    // viewDidLoad catches up with its own call.
    if (!m_confirmBtn)
        return;
    kxconfig::setConfigStyle(m_confirmBtn, kSexConfirmStyle);
    kxconfig::setConfigDText(m_confirmBtn, kSexConfirmDisabledKey);
    m_maleRadio->setImage(ui::imageNamed(kSexMaleOff), ui::ControlStateNormal);
    m_maleRadio->setImage(ui::imageNamed(kSexMaleOn), ui::ControlStateSelected);
    m_femaleRadio->setImage(ui::imageNamed(kSexFemaleOff), ui::ControlStateNormal);
    m_femaleRadio->setImage(ui::imageNamed(kSexFemaleOn), ui::ControlStateSelected);
    kxconfig::setConfigNText(m_maleRadio, kSexRadioTitleKey);
    kxconfig::setConfigNText(m_femaleRadio, kSexRadioTitleKey);
    kxconfig::setConfigBackground(m_sexBgMidLine, kSexMidLineKey);
    kxconfig::setConfigBackground(m_line, kSexMidLineKey);
    kxconfig::setConfigBackground(view(), kSexBackgroundKey);
    kxconfig::setConfigBackground(m_sexBg, kSexAreaKey);
    kxconfig::setConfigText(m_tipsLabel, kSexTipsKey);
}

void KXPersonSexConfirmVc::maleToggle(ui::Button *sender)
{
    // Whatever does not carry the male tag counts as female, a null sender included.
    const bool male = sender && sender->tag() == MaleTag;
    m_sexIndex = male ? 1 : 2;
    // The two states are set as opposites, so a tap on one radio clears the other, and a tap on
    // the radio already chosen leaves it chosen. After the first tap there is no way back to no
    // choice.
    m_maleRadio->setSelected(male);
    m_femaleRadio->setSelected(!male);
}

void KXPersonSexConfirmVc::registButtonClicked()
{
    // Neither radio is selected until the first tap, which is also when the index leaves 0. This
    // check thus keeps a "0" from being sent as the sex.
    if (!m_maleRadio->isSelected() && !m_femaleRadio->isSelected()) {
        (new ui::AlertView(NoChoiceText, QString(), kSexConfirm))->show();
        return;
    }
    auto *alert = new ui::AlertView(ConfirmTitle, QString(), kSexCancel, {kSexConfirm});
    alert->setClicked(this, [this](ui::AlertView &shown, int index) {
        // Cancelling leaves the choice on screen and sends nothing, so the user can still switch
        // to the other radio and confirm again.
        if (index == shown.cancelButtonIndex())
            return;
        sendSex();
    });
    alert->show();
}

void KXPersonSexConfirmVc::sendSex()
{
    // The index becomes the text "1" or "2", the same form the profile editor reads to show male
    // or female.
    const QString sex = QString::number(m_sexIndex);
    const QPointer<KXPersonSexConfirmVc> self(this);
    // The save stands on the server whether or not the screen is still there,
    // so the records take it in any case.
    KXRequestManagerTemp::usersService_setUserInfoWithSex(
        sex, KXUser::me()->token,
        [self, sex, target = m_target, key = m_key, block = m_block](const KXResponse &, int) {
            ui::Toast::showSuccess(SavedText);
            // The record is written before the block runs: the profile editor's block rebuilds its
            // rows from this same record, and run earlier it would still show the old sex.
            if (target)
                setRecordValueForKey(*target, key, sex);
            const std::shared_ptr<KXUser> me = KXUser::me();
            me->user_ver = LockedVersion;
            me->sex = sex;
            // Both fields are set before saving, so the stored user holds the sex together with
            // its lock.
            KXUser::save();
            if (block)
                block();
            if (self && self->navigationController()) {
                // "保存成功" is still up: the editor going away must not take it along.
                self->setNotAutoDismissHUD(true);
                self->navigationController()->popViewControllerAnimated(true);
            }
        },
        [](const fnd::Error &, int) { ui::Toast::showError(FailedText); });
}
