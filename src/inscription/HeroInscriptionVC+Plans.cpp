// The simulator's plans: saving the page under a name, and filling it from
// the stored plan with its identifier.
#include "inscription/HeroInscriptionVC.h"

#include "herodb/model/ModelDataManager.h"
#include "inscription/model/HeroInscriptionInfoData.h"

#include "core/kxscan.h"
#include "core/kxviewlayout.h"
#include "core/kxwebbutton.h"
#include "core/kxwebimage.h"
#include "widgets/kxalertblocks.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QSet>

namespace {

const QString kPlansTitleKey = QStringLiteral("title");
const QString kPlansIdentifierKey = QStringLiteral("identifier");
const QString kPlansFirstKey = QStringLiteral("first");
const QString kPlansDataKey = QStringLiteral("data");
const QString kPlansFirstIdentifier = QStringLiteral("50");
const QString kPlansAlertTitle = QStringLiteral("请输入方案名");
const QString kPlansPlaceholder = QStringLiteral("我的方案");
const QString kPlansCancel = QStringLiteral("取消");
const QString kPlansConfirm = QStringLiteral("确定");
const QString kPlansEmptyName = QStringLiteral("名字不能为空");
const QString kPlansNameTaken = QStringLiteral("方案名称已存在");
const QString kPlansSaved = QStringLiteral("保存成功");
const QString kPlansSlotPlaceholder = QStringLiteral("铭文占位图");

} // namespace

void HeroInscriptionVC::saveData()
{
    const QString title = m_saveDic ? m_saveDic->value(kPlansTitleKey).toString() : QString();
    const QPointer<HeroInscriptionVC> self(this);
    kxalertblocks::
        displayAlertWithEditContentTextMaxLengthKeyboardTypePlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
            kPlansAlertTitle, title, MaxTitleLength, ui::KeyboardType::Default, kPlansPlaceholder, kPlansCancel, {},
            kPlansConfirm, [self](CusAlertView *alert) {
                if (!self) {
                    alert->hide();
                    return;
                }
                // A refused name leaves the alert open so the user can correct it. A missing text
                // field counts as an empty name and is refused too.
                if (self->confirmSave(alert->textField() ? alert->textField()->text() : QString()))
                    alert->hide();
            });
}

// Finds the stored plan that the next save takes the place of, or nothing when the save adds a new
// one. Before this screen has stored anything, the plan it was opened with is looked up by title,
// which confirmSave refuses to give to a second plan.
std::optional<QVariantMap> HeroInscriptionVC::replacedPlan() const
{
    ModelDataManager &store = ModelDataManager::shareManager();
    // After this screen stored a plan, that plan is the one a later save
    // replaces: otherwise a second save would store another plan under the
    // same identifier, and reopening finds only the first.
    if (m_hasStored)
        return store.getDataWithIdentifier(m_identifier);
    if (!m_saveDic)
        return std::nullopt;
    const QVariant title = m_saveDic->value(kPlansTitleKey);
    for (const QVariant &stored : store.getSaveDatas()) {
        if (stored.toMap().value(kPlansTitleKey) == title)
            return stored.toMap();
    }
    return std::nullopt;
}

bool HeroInscriptionVC::confirmSave(const QString &name)
{
    ModelDataManager &store = ModelDataManager::shareManager();
    if (name.isEmpty()) {
        ui::Toast::showInfo(kPlansEmptyName);
        return false;
    }
    const std::optional<QVariantMap> replaced = replacedPlan();
    // A plan may keep its own name: with "A" and "B" stored and "A" open, saving as "A" passes and
    // saving as "B" is refused.
    const bool ownTitle = replaced && replaced->value(kPlansTitleKey).toString() == name;
    if (store.isSaveTitleHasBeenUsed(name) && !ownTitle) {
        ui::Toast::showInfo(kPlansNameTaken);
        return false;
    }
    // Has to run before the plan is put together, because it also fills m_firstInsription.
    const QVariantMap slotIds = dealSaveData();
    // Put back if the store refuses: an identifier left over from a failed first save would make
    // viewWillAppear refill the page from a plan that is not there, emptying the slots.
    const QString identifierBefore = m_identifier;
    judgeIdentifier();
    const QVariantMap plan{{kPlansTitleKey, name},
                           {kPlansDataKey, slotIds},
                           {kPlansFirstKey, m_firstInsription},
                           {kPlansIdentifierKey, m_identifier}};
    // Taken before the deletion, so a failed save can restore both the replaced plan and its place
    // in the list.
    const QVariantList before = store.getSaveDatas();
    if (replaced)
        store.deleteSaveData(*replaced);
    if (!store.saveData(plan)) {
        // The replaced plan stays stored: put the file back as it was.
        if (replaced && store.getSaveDatas() != before)
            store.resaveAllDatasWithArray(before);
        m_identifier = identifierBefore;
        return false;
    }
    // From now on replacedPlan goes by identifier, and onBack leaves without asking.
    m_hasStored = true;
    m_isModified = false;
    ui::Toast::showInfo(kPlansSaved);
    return true;
}

// Keys are slot tags as text, so the second green slot is stored under "12"; empty slots are left
// out. m_firstInsription takes the first filled slot in the order blue, green, red, and stays
// empty for an empty page.
QVariantMap HeroInscriptionVC::dealSaveData()
{
    QVariantMap slotIds;
    m_firstInsription.clear();
    for (const QList<ui::Button *> *row : {&m_blueButtons, &m_greenButtons, &m_redButtons}) {
        for (ui::Button *slot : *row) {
            const auto inscription = inscriptionOf(slot);
            if (!inscription)
                continue;
            slotIds.insert(QString::number(slot->tag()), inscription->id);
            if (m_firstInsription.isEmpty())
                m_firstInsription = inscription->id;
        }
    }
    return slotIds;
}

// Gives a page without an identifier one that no stored plan uses, and leaves an existing one
// alone. An empty store yields "50"; otherwise the lowest free number from 0 wins, so "0", "1" and
// "50" in use give "2".
void HeroInscriptionVC::judgeIdentifier()
{
    if (!m_identifier.isEmpty())
        return;
    const QVariantList plans = ModelDataManager::shareManager().getSaveDatas();
    if (plans.isEmpty()) {
        m_identifier = kPlansFirstIdentifier;
        return;
    }
    QSet<QString> used;
    for (const QVariant &stored : plans) {
        const QVariantMap plan = stored.toMap();
        if (stored.typeId() == QMetaType::QVariantMap && plan.contains(kPlansIdentifierKey))
            used.insert(plan.value(kPlansIdentifierKey).toString());
    }
    qint64 n = 0;
    while (used.contains(QString::number(n)))
        ++n;
    m_identifier = QString::number(n);
}

void HeroInscriptionVC::fillContentWithSaveIdentifier(const QString &identifier)
{
    ModelDataManager &store = ModelDataManager::shareManager();
    // Every slot empties first: a slot the plan does not name must not keep
    // an inscription the totals below leave out.
    setButtonsBgImage();
    // filterWithData adds to the four attribute lists, so the caller has to run initArray first,
    // as viewWillAppear does. With no plan found the total stays 0 and the page ends up empty.
    qint64 total = 0;
    if (const std::optional<QVariantMap> plan = store.getDataWithIdentifier(identifier)) {
        const QVariantMap slotIds = plan->value(kPlansDataKey).toMap();
        // The map is sorted by key as text, "1", "11", "2", and that order decides which attribute
        // is listed first.
        for (auto it = slotIds.constBegin(); it != slotIds.constEnd(); ++it) {
            const int tag = kxscan::leadingInteger<int>(it.key());
            auto *slot = qobject_cast<ui::Button *>(tag ? view()->viewWithTag(tag) : nullptr);
            const auto inscription = store.getInscriptionWithid(it.value().toString());
            if (!slot || !inscription)
                continue;
            kxwebbutton::kx_setImageWithURL(slot, kxwebimage::urlWithString(inscription->image_url_ossdata),
                                            ui::ControlStateNormal, ui::imageNamed(kPlansSlotPlaceholder));
            // The attached record is what later sums and saves read; the picture alone would leave
            // the slot counted as empty.
            kxviewlayout::setCustomObj(slot, inscription);
            total += kxscan::leadingInteger<qint64>(inscription->degree);
            filterWithData(*inscription);
        }
    }
    m_resetButton->setEnabled(total != 0);
    m_totalDegree->setText(QString::number(total));
    setLabelContent();
}
