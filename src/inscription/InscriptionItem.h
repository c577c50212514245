#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/collection/CollectionViewCell.h"

#include <QString>
#include <QStringList>

#include <memory>

class HeroInscriptionInfoData;

namespace ui {
class ImageView;
class Label;
class LayoutConstraint;
}

// One inscription as a small tile: its picture and level on the left, its
// name and its general attribute lines (names beside values) on the right,
// with a line down the right edge and one along the bottom that draw a
// grid's borders. The hero equipment page places it as a plain view, without
// the lines. Follows the theme.
class InscriptionItem : public ui::CollectionViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit InscriptionItem(const ui::Rect &frame = ui::Rect(0, 0, DesignWidth, DesignHeight));
    ~InscriptionItem() override;

    // A new item as designed, lines included; the caller owns it.
    static InscriptionItem *laodView();

    // Keeps the record and shows it as setInscriptionId does; a reused grid
    // cell keeps nothing of the record before.
    void setData(const std::shared_ptr<HeroInscriptionInfoData> &inscription);
    const std::shared_ptr<HeroInscriptionInfoData> &data() const { return m_data; }

    // Keeps the id (not the record: data() stays) and shows the inscription the pack has under it: picture
    // (over "铭文占位图" while it loads or without one), name, level as
    // "<degree>级", the general attributes it carries, one a line. An id the
    // pack lacks shows the placeholder and empty texts.
    void setInscriptionId(const QString &inscriptionId);
    const QString &inscriptionId() const { return m_inscriptionId; }

    // Off removes both lines for good and lets the texts leave the top edge
    // (their top constraint drops to priority 250); on changes nothing.
    void setIsNeedShowLine(bool show);
    bool isNeedShowLine() const { return m_isNeedShowLine; }

    // The lines of the last fill: display names and values at equal indexes.
    const QStringList &allKeys() const { return m_allKeys; }
    const QStringList &allValues() const { return m_allValues; }

    ui::ImageView *imageView() const { return m_imageView; }
    ui::Label *degree() const { return m_degree; }
    ui::Label *name() const { return m_name; }
    ui::Label *keyDesc() const { return m_keyDesc; }
    ui::Label *valueDesc() const { return m_valueDesc; }
    const std::shared_ptr<ui::LayoutConstraint> &labelTopToContainerTop() const { return m_labelTopToContainerTop; }

    void viewSwitchTheme() override;

    static constexpr int RightLineTag = 10;
    static constexpr int BottomLineTag = 20;
    static constexpr double DesignWidth = 125;
    static constexpr double DesignHeight = 100;

private:
    void buildOutlets();
    void awakeFromNib();
    void decrateLine();
    void deleteLine();
    void filterDataWithData(const HeroInscriptionInfoData &inscription);
    void fill(const std::shared_ptr<HeroInscriptionInfoData> &inscription);

    ui::ImageView *m_imageView = nullptr;
    ui::Label *m_degree = nullptr;
    ui::Label *m_name = nullptr;
    ui::Label *m_keyDesc = nullptr;
    ui::Label *m_valueDesc = nullptr;
    ui::View *m_labels = nullptr;
    std::shared_ptr<ui::LayoutConstraint> m_labelTopToContainerTop;
    QStringList m_allKeys;
    QStringList m_allValues;
    QString m_inscriptionId;
    std::shared_ptr<HeroInscriptionInfoData> m_data;
    bool m_isNeedShowLine = true;
};
