#include "guide/WallPaperViewController.h"

#include "guide/KXPaperListVC.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/SurroundTags.h"

#include "foundation/ClassRegistry.h"
#include "ui/overlays/Toast.h"

#include <QPointer>

WallPaperViewController::WallPaperViewController() = default;

WallPaperViewController::~WallPaperViewController() = default;

bool WallPaperViewController::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<WallPaperViewController, ui::ViewController>(
        QStringLiteral("WallPaperViewController"));
    return registered;
}

void WallPaperViewController::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    getTagListData();
}

void WallPaperViewController::getTagListData()
{
    QPointer<WallPaperViewController> self(this);
    KXRequestManagerStrategy::wallpaperGetheaderByaliasWithSuccess(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const std::optional<SurroundTags> tags = SurroundTags::fromReply(response.object());
            if (!tags)
                return;
            SurroundTags::install(self, *tags, [](const QString *tagId) -> ui::ViewController * {
                return new KXPaperListVC(tagId ? std::optional<QString>(*tagId) : std::nullopt);
            });
        },
        [self](const fnd::Error &error, int) {
            if (self)
                ui::Toast::showError(error.localizedDescription());
        });
}
