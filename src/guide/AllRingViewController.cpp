#include "guide/AllRingViewController.h"

#include "guide/KXRingListVC.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/SurroundTags.h"

#include "foundation/ClassRegistry.h"
#include "ui/overlays/Toast.h"

#include <QPointer>

AllRingViewController::AllRingViewController() = default;

AllRingViewController::~AllRingViewController() = default;

bool AllRingViewController::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<AllRingViewController, ui::ViewController>(
        QStringLiteral("AllRingViewController"));
    return registered;
}

void AllRingViewController::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    getTagListData();
}

void AllRingViewController::getTagListData()
{
    QPointer<AllRingViewController> self(this);
    KXRequestManagerStrategy::musicGetheaderByaliasWithSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const std::optional<SurroundTags> tags = SurroundTags::fromReply(response.object());
            if (!tags)
                return;
            SurroundTags::install(self, *tags, [](const QString *tagId) -> ui::ViewController * {
                return new KXRingListVC(tagId ? std::optional<QString>(*tagId) : std::nullopt);
            });
        },
        [self](const fnd::Error &error, int) {
            if (self)
                ui::Toast::showError(error.localizedDescription());
        });
}
