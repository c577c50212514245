#pragma once

#include "guide/model/KXGuideData.h"

#include "ui/controls/Button.h"
#include "ui/controls/Image.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <variant>

namespace ui {
class ImageView;
class Label;
} // namespace ui

// One entry of the guide tab's grid: a button with the entry's icon over its
// caption, a red dot (hidden) and the mark picture the server chooses in the
// top right corner. The entry itself rides along as the custom object.
class MoreCell : public ui::Button {
    Q_OBJECT

public:
    // A picture as it is, or a text: a bundle picture's name or an address.
    using CellImage = std::variant<ui::Image, QString>;

    MoreCell(const ui::Rect &frame, const CellImage &cellImage, const QString &labelText);
    ~MoreCell() override;

    const QString &cellTitle() const { return m_cellTitle; }

    bool showRedDot() const { return m_showRedDot; }
    void setShowRedDot(bool show);
    bool needLabelImageViewHidden() const { return m_needLabelImageViewHidden; }
    void setNeedLabelImageViewHidden(bool hidden);
    // Loads the mark from the address; no address clears it.
    void setLatestOrHotLabelImageViewWithUrlString(const QString &url);

    const std::shared_ptr<KXGuideData> &customObject() const { return m_customObject; }
    void setCustomObject(std::shared_ptr<KXGuideData> entry) { m_customObject = std::move(entry); }

    ui::ImageView *iconView() const { return m_iconView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::ImageView *redDotView() const { return m_redDotView; }
    ui::ImageView *latestOrHotLabelImageView() const { return m_latestOrHotLabelImageView; }

    static constexpr int TitleTag = 1573;
    static constexpr int TitleLines = 20;
    static constexpr double IconShare = 0.088;

private:
    void buildIcon(const CellImage &cellImage);
    void buildTitle();
    void buildMarks();

    QString m_cellTitle;
    bool m_showRedDot = false;
    bool m_needLabelImageViewHidden = false;
    std::shared_ptr<KXGuideData> m_customObject;
    QPointer<ui::ImageView> m_iconView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::ImageView> m_redDotView;
    QPointer<ui::ImageView> m_latestOrHotLabelImageView;
};
