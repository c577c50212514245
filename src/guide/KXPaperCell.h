#pragma once

#include "comment/ZKFacebookImageViewerDatasource.h"

#include "ui/collection/CollectionViewCell.h"
#include "ui/controls/ImageView.h"

#include <QPointer>

#include <any>
#include <vector>

// One wallpaper of the grid: its picture over the whole cell, which opens the
// full-screen viewer on the grid's wallpapers at this one.
class KXPaperCell : public ui::CollectionViewCell, public ZKFacebookImageViewerDatasource {
    Q_OBJECT

public:
    explicit KXPaperCell(const ui::Rect &frame = ui::Rect());
    ~KXPaperCell() override;

    // Shows the record at the path's row of the list and keeps the list for the viewer.
    void setupPaperCellWith(const std::vector<std::any> &array, const ui::IndexPath &indexPath);

    ui::ImageView *paperView() const { return m_paperView; }
    const std::vector<std::any> &allData() const { return m_allData; }

    int numberImagesForImageViewer(ZKFacebookImageViewer &imageViewer) override;
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;

    static inline const QString ReuseIdentifier = QStringLiteral("KXPaperCellID");

protected:
    void layoutSubviews() override;

private:
    QString addressAt(int index) const;

    QPointer<ui::ImageView> m_paperView;
    std::vector<std::any> m_allData;
};
