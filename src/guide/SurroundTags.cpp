/*
 * Turns the tag reply of a subject into ordered titles and ids and puts their pages into a screen.
 * load() sends the request it is given, fromReply() checks and sorts the answer, and install()
 * builds the pages through the caller's factory and attaches them. names and ids are parallel
 * lists: entry i of one belongs to entry i of the other, so both must change together.
 */
#include "guide/SurroundTags.h"

#include "widgets/KXTitleSegmentVC.h"

#include "ui/controllers/ViewController.h"
#include "ui/overlays/Toast.h"

#include <QPointer>

std::optional<SurroundTags> SurroundTags::fromReply(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    SurroundTags tags;
    for (const QVariant &element : data.toList()) {
        const QVariantMap entry = element.toMap();
        const QString name = entry.value(QStringLiteral("name")).toString();
        const QString id = entry.value(QStringLiteral("id")).toString();
        if (name.isEmpty() || id.isEmpty())
            continue;
        if (entry.value(QStringLiteral("is_parent")).toInt() == 0) {
            // Prepending reverses this group: a reply of a (is_parent 0), b (1), c (0) grows as a,
            // then a b, then c a b.
            tags.names.prepend(name);
            tags.ids.prepend(id);
        } else {
            tags.names.append(name);
            tags.ids.append(id);
        }
    }
    return tags;
}

void SurroundTags::install(ui::ViewController *screen, const SurroundTags &tags, const PageFactory &makePage)
{
    ui::ViewController *child = nullptr;
    if (!tags.names.isEmpty()) {
        std::vector<ui::ViewController *> pages;
        // The factory gets a pointer into tags.ids, so a page that needs the id later must copy
        // it.
        for (const QString &id : tags.ids)
            pages.push_back(makePage(&id));
        child = new KXTitleSegmentVC(tags.names, pages);
    } else {
        child = makePage(nullptr);
    }
    screen->addChildViewController(child);
    child->view()->setFrame(screen->view()->bounds());
    screen->view()->addSubview(child->view());
    child->didMoveToParentViewController(screen);
    // The tags arrive after the screen appeared: the new pages appear now, so
    // the first one starts loading.
    if (screen->isVisible()) {
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
    }
}

void SurroundTags::load(ui::ViewController *screen, const std::function<int(KXSuccess, KXFailure)> &request,
                        PageFactory makePage)
{
    QPointer<ui::ViewController> self(screen);
    request(
        [self, makePage = std::move(makePage)](const KXResponse &response, int) {
            if (!self)
                return;
            // A reply of the wrong shape installs nothing, while an empty tag list still gets its
            // one untagged page.
            if (const std::optional<SurroundTags> tags = fromReply(response.object()))
                install(self, *tags, makePage);
        },
        [self](const fnd::Error &error, int) {
            if (self)
                ui::Toast::showError(error.localizedDescription());
        });
}
