/*
 * Joins the card pictures of a HeroSkinCell to the full-screen viewer. install gives HeroSkinCell
 * a hook, and a call of that hook sets the viewer up anew on one picture, opening at the given
 * index. The source object behind the viewer keeps no pictures of its own: it passes the viewer's
 * questions on to the page.
 */
#include "herodb/HeroSkinViewer.h"

#include "inscription/HeroSkinCell.h"

#include "comment/ImageViewZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerDatasource.h"

#include "ui/controls/ImageView.h"

#include <QObject>
#include <QPointer>

namespace {

// The viewer's source for one card picture, living as long as the picture.
class HeroSkinViewerSource : public QObject, public ZKFacebookImageViewerDatasource {
public:
    HeroSkinViewerSource(ui::ImageView *picture, HeroSkinCell *page) : QObject(picture), m_page(page) {}

    int numberImagesForImageViewer(ZKFacebookImageViewer &) override
    {
        return m_page ? m_page->numberImagesForImageViewer() : 0;
    }
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &) override
    {
        return m_page ? m_page->imageURLAtIndex(index) : QUrl();
    }
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &) override
    {
        return m_page ? m_page->imageDefaultAtIndex(index) : ui::Image();
    }

private:
    // Turns null when the page is destroyed; the viewer is then told of 0 pictures, an empty
    // address and an empty image.
    QPointer<HeroSkinCell> m_page;
};

void heroSkinViewerAttach(ui::ImageView *picture, HeroSkinCell *page, int index)
{
    auto *source = picture->findChild<HeroSkinViewerSource *>(QString(), Qt::FindDirectChildrenOnly);
    if (!source)
        source = new HeroSkinViewerSource(picture, page);
    // A reused page opens on its new skin only.
    ImageViewZKFacebookImageViewer::removeImageViewer(picture);
    ImageViewZKFacebookImageViewer::setupImageViewerWithDatasource(picture, source, index);
}

} // namespace

void HeroSkinViewer::install()
{
    HeroSkinCell::setViewerHook(&heroSkinViewerAttach);
}
