#include "herodb/model/ModelDataManager.h"

#include "core/KXCommons.h"
#include "foundation/AtomicFile.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "ui/overlays/Toast.h"

#include <QFileInfo>
#include <QSet>
#include <QVariant>

#include <optional>
#include <utility>

// The plans live in one property-list file that every operation reads anew:
// the inscription screens are its only writers, and all run on the main
// thread, so there is nothing to keep in step.
namespace {

const QString kPlansFileName = QStringLiteral("inscription");
const QString kPlansTitleKey = QStringLiteral("title");
const QString kPlansIdentifierKey = QStringLiteral("identifier");
const QString kPlansStoreFullToast = QStringLiteral("只能保存50个铭文方案");
const QString kPlansSaveFailedToast = QStringLiteral("保存失败");

QString plansFilePath() { return KXCommons::getLibraryOtherFilePathByFileName(kPlansFileName); }

// The first use of a plans file in a run is its start: what a save killed
// midway left beside it goes then, before this run writes it.
void plansRemoveStaleTemporariesOnce(const QString &path)
{
    static QSet<QString> cleaned;
    if (cleaned.contains(path))
        return;
    cleaned.insert(path);
    fnd::AtomicFile::removeStaleTemporaries(path);
}

// Atomic, so a failed write (a value a property list cannot hold, a full
// disk) leaves the plans saved before it whole; the user's own, so
// owner-only from the first byte.
bool plansWrite(const QVariantList &plans, const char *operation)
{
    const QString path = plansFilePath();
    plansRemoveStaleTemporariesOnce(path);
    fnd::Error error;
    if (fnd::PropertyList::writeFile(path, plans, fnd::PropertyList::Format::Xml, &error,
                                     fnd::AtomicFile::Access::OwnerOnly))
        return true;
    fnd::log::warn(QStringLiteral("%1: the saved inscription plans were not written: %2")
                       .arg(QLatin1String(operation), error.localizedDescription()));
    return false;
}

} // namespace

QVariantList ModelDataManager::getSaveDatas() const
{
    const QString path = plansFilePath();
    plansRemoveStaleTemporariesOnce(path);
    if (!QFileInfo::exists(path))
        return {};
    fnd::Error error;
    const std::optional<QVariant> root = fnd::PropertyList::readFile(path, &error);
    if (!root) {
        fnd::log::warn(QStringLiteral("the saved inscription plans are unreadable, taken as none: %1")
                           .arg(error.localizedDescription()));
        return {};
    }
    if (root->typeId() != QMetaType::QVariantList) {
        fnd::log::warn(QStringLiteral("expected array at root of the saved inscription plans, found %1; taken as none")
                           .arg(QLatin1String(root->typeName())));
        return {};
    }
    return root->toList();
}

bool ModelDataManager::saveData(const QVariantMap &plan)
{
    QVariantList plans = getSaveDatas();
    // Checked before the plan itself, so a full store says so whatever is offered.
    if (plans.size() >= MaxSavedPlans) {
        ui::Toast::showInfo(kPlansStoreFullToast);
        return false;
    }
    if (plan.isEmpty())
        return false;
    plans.append(plan);
    if (!plansWrite(plans, "saveData")) {
        ui::Toast::showInfo(kPlansSaveFailedToast);
        return false;
    }
    // The caller tells the user of the success, in its own words.
    return true;
}

void ModelDataManager::deleteSaveData(const QVariantMap &plan)
{
    QVariantList plans = getSaveDatas();
    const QVariant title = plan.value(kPlansTitleKey);
    std::optional<QVariant> found;
    for (const QVariant &stored : std::as_const(plans)) {
        if (stored.toMap().value(kPlansTitleKey) == title)
            found = stored;
    }
    if (found)
        plans.removeAll(*found);
    // Rewritten also when no plan had the title; a failure keeps the old file
    // and is not shown.
    plansWrite(plans, "deleteSaveData");
}

bool ModelDataManager::isSaveTitleHasBeenUsed(const QString &title) const
{
    const QVariant wanted(title);
    const QVariantList plans = getSaveDatas();
    for (const QVariant &stored : plans) {
        if (stored.toMap().value(kPlansTitleKey) == wanted)
            return true;
    }
    return false;
}

void ModelDataManager::resaveAllDatasWithArray(const QVariantList &plans)
{
    plansWrite(plans, "resaveAllDatasWithArray");
}

std::optional<QVariantMap> ModelDataManager::getDataWithIdentifier(const QString &identifier) const
{
    const QVariant wanted(identifier);
    const QVariantList plans = getSaveDatas();
    for (const QVariant &stored : plans) {
        const QVariantMap map = stored.toMap();
        if (map.value(kPlansIdentifierKey) == wanted)
            return map;
    }
    return std::nullopt;
}
