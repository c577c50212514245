#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/collection/CollectionViewCell.h"

#include <QList>
#include "ui/table/IndexPath.h"
#include <QStringList>
#include <QVariantList>

#include <memory>

class HeroInfoData;

namespace ui {
class ImageView;
class Label;
}

// The grid cell of one hero (76 x 97 points): the small icon with a hero
// type's icon over its corner, the name, and either up to two price lines or
// the hero's price text. Reused cells are rebuilt completely by setData.
// Follows the theme.
class HeroListCell : public ui::CollectionViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    using Record = std::shared_ptr<HeroInfoData>;

    explicit HeroListCell(const ui::Rect &frame = ui::Rect(0, 0, ItemWidth, ItemHeight));
    ~HeroListCell() override;

    // `type` is "全部" (show the hero's first type) or the name of the type
    // the host's list is filtered by (show that type).
    void setData(const Record &hero, const QString &type);

    // The three steps of the price area that setData runs, in this order.
    void initPriceValuesAndImagesWithData(const HeroInfoData &hero);
    void judgeData(const HeroInfoData &hero);
    void setHiddenLogicWithBool(bool hide);

    const Record &data() const { return m_data; }
    const QStringList &priceValues() const { return m_priceValues; }
    const QStringList &images() const { return m_images; }

    // Kept for the host; the cell never reads them.
    const QVariantList &datas() const { return m_datas; }
    void setDatas(const QVariantList &datas) { m_datas = datas; }
    const ui::IndexPath &indexPath() const { return m_indexPath; }
    void setIndexPath(const ui::IndexPath &indexPath) { m_indexPath = indexPath; }

    ui::ImageView *heroBackgroundImage() const { return m_heroBackgroundImage; }
    ui::Label *heroName() const { return m_heroName; }
    ui::ImageView *heroTypeImage() const { return m_heroTypeImage; }
    ui::Label *gold() const { return m_gold; }
    ui::ImageView *goldImage() const { return m_goldImage; }
    ui::Label *diamond() const { return m_diamond; }
    ui::ImageView *diamondImage() const { return m_diamondImage; }
    ui::Label *word() const { return m_word; }

    void viewSwitchTheme() override;

    static constexpr double ItemWidth = 76;
    static constexpr double ItemHeight = 97;

protected:
    virtual void awakeFromNib();

private:
    void buildOutlets();

    ui::ImageView *m_heroBackgroundImage = nullptr;
    ui::Label *m_heroName = nullptr;
    ui::ImageView *m_heroTypeImage = nullptr;
    ui::Label *m_gold = nullptr;
    ui::ImageView *m_goldImage = nullptr;
    ui::Label *m_diamond = nullptr;
    ui::ImageView *m_diamondImage = nullptr;
    ui::Label *m_word = nullptr;

    Record m_data;
    QStringList m_priceValues;
    QStringList m_images;
    QVariantList m_datas;
    ui::IndexPath m_indexPath;
};
