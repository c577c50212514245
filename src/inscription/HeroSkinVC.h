#pragma once

#include "inscription/HeroSkinCell.h"

#include "core/BaseViewController.h"

#include "ui/collection/CarouselView.h"
#include "ui/controls/Image.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

namespace ui {
class ImageView;
class OutlineLabel;
class PageControl;
}

// The skin gallery "英雄皮肤": one hero's skins as a carousel of card
// pictures, the centred skin's name under it, a dot per skin, and the centred
// card blurred as the background. Every card is fetched and blurred once when
// the view loads (off the main thread), so a page change only looks its
// background up. Pushed from the hero detail's skin button; other subsystems
// make it by its class name, "HeroSkinVC", with the hero's id under "heroId".
class HeroSkinVC : public BaseViewController, public ui::CarouselDataSource, public ui::CarouselDelegate {
    Q_OBJECT
    Q_PROPERTY(QString heroId READ heroId WRITE setData)

public:
    HeroSkinVC();
    ~HeroSkinVC() override;

    // The hero's id text: loads the hero's skins at once.
    void setData(const QString &heroId);
    QString heroId() const { return m_data; }
    const QString &firstName() const { return m_firstName; }
    const HeroSkinCell::SkinList &allHeroSkin() const { return m_allHeroSkin; }

    ui::CarouselView *skinView() const { return m_skinView; }
    ui::PageControl *pgControl() const { return m_pgControl; }
    ui::OutlineLabel *name() const { return m_name; }
    ui::ImageView *bgImage() const { return m_bgImage; }
    ui::View *filterView() const { return m_filterView; }
    // Blurred card pictures by their address's text.
    const QHash<QString, ui::Image> &blursImage() const { return m_blursImage; }
    // Whether every card fetch has reported.
    bool allBlursDone() const { return m_pendingBlurs == 0 && m_blursStarted; }

    // The blur of every background: the image-effects blur at the screen's
    // scale; null for a picture too small to blur.
    static ui::Image applyBlurWithRadius(double radius, const QColor &tintColor, double saturationDeltaFactor,
                                         const ui::Image &image);
    // Every orientation but upside-down portrait.
    static bool shouldAutorotateToInterfaceOrientation(int orientation);

    // Page size: 225 / 375 of the screen's width, 4 : 3 high.
    static ui::Size pageSize();

    int numberOfPagesInCarousel(ui::CarouselView &carousel) override;
    ui::Size pageSizeInCarousel(ui::CarouselView &carousel) override;
    ui::View *carouselPageViewAtIndex(ui::CarouselView &carousel, int index, ui::View *reusable) override;
    void carouselDidChangeCurrentPage(ui::CarouselView &carousel, int index) override;

    static bool registerByName();

    static inline const QString EventName = QStringLiteral("heroWay_skin");
    static constexpr double BlurRadius = 32;
    static constexpr double BlurSaturation = 1.8;

protected:
    void viewDidLoad() override;

private:
    void addSubviews();
    void setNameLabel();
    void getAllBlurImage();
    void storeBlur(const QString &url, const ui::Image &blurred);
    void setDefaultImages();

    QString m_data;
    QString m_firstName;
    HeroSkinCell::SkinList m_allHeroSkin;
    QHash<QString, ui::Image> m_blursImage;
    int m_pendingBlurs = 0;
    bool m_blursStarted = false;
    QPointer<ui::CarouselView> m_skinView;
    ui::PageControl *m_pgControl = nullptr;
    ui::OutlineLabel *m_name = nullptr;
    ui::ImageView *m_bgImage = nullptr;
    ui::View *m_filterView = nullptr;
};
