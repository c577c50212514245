#pragma once

#include "inscription/model/HeroSkinInfoData.h"

#include "ui/View.h"
#include "ui/controls/Image.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

namespace ui {
class ImageView;
}

// One page of the skin gallery: the skin's card picture with a frame over
// it. A tap on the picture opens the full-screen viewer on the skin, paging
// through every skin of the hero; the page answers the viewer's questions.
//
// The viewer belongs to the comment library above this one, so it is reached
// through a hook the hero screens register (HeroScreens::registerAll). Without
// it the picture does not react to taps.
class HeroSkinCell : public ui::View {
    Q_OBJECT

public:
    using SkinList = QList<std::shared_ptr<HeroSkinInfoData>>;
    // Attaches the viewer to `picture`, opening on `index`, with `page` as its
    // source; replaces whatever an earlier call attached.
    using ViewerHook = std::function<void(ui::ImageView *picture, HeroSkinCell *page, int index)>;

    HeroSkinCell();
    ~HeroSkinCell() override;

    // Shows the skin at `index` of `skins`; with no skins only the placeholder.
    void setupPaperCellWith(const SkinList &skins, int index);

    // The viewer's data source: every skin, its large picture's address, and
    // what shows meanwhile (the cached large picture, else placeholder 10).
    int numberImagesForImageViewer() const { return int(m_allSkins.size()); }
    QUrl imageURLAtIndex(int index) const;
    ui::Image imageDefaultAtIndex(int index) const;

    ui::ImageView *imageView() const { return m_imageView; }
    ui::ImageView *frameView() const { return m_frameView; }
    const SkinList &allSkins() const { return m_allSkins; }

    static void setViewerHook(ViewerHook hook);

    void layoutSubviews() override;

    static constexpr int CardPlaceholderType = 9;
    static constexpr int ViewerPlaceholderType = 10;

private:
    ui::ImageView *m_imageView = nullptr;
    ui::ImageView *m_frameView = nullptr;
    SkinList m_allSkins;
};
