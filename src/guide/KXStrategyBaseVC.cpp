/*
 * Decides which screen a guide page leads to, makes it and pushes it. goToNextPage and gotoSeach
 * pick a class name from a template, makeScreen builds the screen with the record's id and name,
 * and openScreen hands over the custom data and puts the screen on the navigation stack. A
 * unique_ptr owns the new screen until it is released for the push.
 */
#include "guide/KXStrategyBaseVC.h"

#include "guide/KXRecordText.h"
#include "guide/KXStrategyDataManager.h"

#include "core/KXCommons.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/NavigationController.h"

#ifdef KX_WITH_WEB
#include "news/WebVC.h"
#endif

namespace {

const QString kNativeFlag = QStringLiteral("2");
const QString kNextTemplateFlag = QStringLiteral("0");

// The web page's address: the base and the record's id, or, without a
// record, the id of a record handed over as custom object, else the base.
QString webAddress(const QString &webUrl, const KXStrategyBaseVC::Record &record, const std::any &customData)
{
    if (record)
        return QStringLiteral("%1/%2").arg(webUrl, KXRecordText::of(record, QStringLiteral("id")));
    // Matches only a pointer stored as exactly Record; any_cast does not convert a pointer to a
    // derived class.
    if (const auto *handed = std::any_cast<KXStrategyBaseVC::Record>(&customData); handed && *handed)
        return QStringLiteral("%1/%2").arg(webUrl, KXRecordText::of(*handed, QStringLiteral("id")));
    return webUrl;
}

} // namespace

KXStrategyBaseVC::KXStrategyBaseVC() = default;

KXStrategyBaseVC::~KXStrategyBaseVC() = default;

void KXStrategyBaseVC::initWithID(const QString &, const QString &title, const Template &tempData)
{
    m_viewData = tempData;
    setTitle(title);
}

// The screen is either pushed or deletes itself, so it has to be on the heap and owned by nobody
// else when this is called.
void KXStrategyBaseVC::showFromViewController(ui::ViewController *from)
{
    ui::NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (navigation)
        navigation->pushViewController(this, true);
    else
        deleteLater();
}

std::unique_ptr<ui::ViewController> KXStrategyBaseVC::makeScreen(const QString &className, const Record &record,
                                                                 const Template &tempData, bool plainAllowed)
{
    const QString id = KXRecordText::of(record, QStringLiteral("id"));
    const QString name = KXRecordText::of(record, QStringLiteral("name"));
    std::unique_ptr<ui::ViewController> screen = fnd::ClassRegistry::create<ui::ViewController>(className);
    // Three ways in order: the screen's own initWithID, the factory that viewControllerWithID
    // answers, then the bare screen if the caller allows it. gotoSeach does not, so a search
    // screen has to take its template in one of the first two ways.
    if (auto *templated = dynamic_cast<KXViewTempleteProtocol *>(screen.get())) {
        templated->initWithID(id, name, tempData);
        return screen;
    }
    if (const Factory factory = viewControllerWithID(className))
        return factory(id, name, tempData);
    return plainAllowed ? std::move(screen) : nullptr;
}

void KXStrategyBaseVC::openScreen(std::unique_ptr<ui::ViewController> screen, std::any customData)
{
    if (!screen)
        return;
    // The data is handed over before the push, so the screen has it by the time it is shown.
    if (auto *receiver = dynamic_cast<KXCustomDataReceiver *>(screen.get())) {
        receiver->setCustomData(std::move(customData));
    }
#ifdef KX_WITH_WEB
    else if (auto *web = dynamic_cast<WebVC *>(screen.get())) {
        if (const auto *address = std::any_cast<QString>(&customData))
            web->setCustomData(*address);
    }
#endif
    if (auto *template_ = dynamic_cast<KXStrategyBaseVC *>(screen.get())) {
        // Released first, because showFromViewController itself pushes or deletes the screen.
        screen.release();
        template_->showFromViewController(this);
        return;
    }
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen.release(), true);
}

void KXStrategyBaseVC::goToNextPage(const Record &record, std::any customData)
{
    const KXViewTempleteData blank;
    const KXViewTempleteData &own = m_viewData ? *m_viewData : blank;
    // A flag whose name field is nil falls through: flag "2" without a nativeView ends at the web
    // page below.
    if (own.flag == kNativeFlag && !KXCommons::judgeNil(own.nativeView)) {
        openScreen(makeScreen(own.nativeView, record, nullptr, true), std::move(customData));
        return;
    }
    if (own.flag == kNextTemplateFlag && !KXCommons::judgeNil(own.nextTemplet)) {
        const Template next = KXStrategyDataManager::getViewTempletConfigWithID(own.nextTemplet);
        if (next)
            openScreen(makeScreen(next->viewTempletName, record, next, true), std::move(customData));
        return;
    }
    const QString address = webAddress(own.webUrl, record, customData);
    // The address travels as a QString, the type that openScreen looks for when the screen is a
    // WebVC.
    openScreen(makeScreen(WebScreen, record, nullptr, true), address);
}

void KXStrategyBaseVC::gotoSeach(const Record &record, std::any customData)
{
    const auto *handed = std::any_cast<Template>(&customData);
    const Template entry = handed ? KXStrategyDataManager::matchSearchWithTempInfo(*handed) : nullptr;
    if (!entry)
        return;
    openScreen(makeScreen(entry->nativeView, record, entry, false), std::move(customData));
}
