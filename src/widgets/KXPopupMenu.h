#pragma once

#include "ui/View.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QList>

#include <functional>
#include <memory>

class KXPopupMenuItem;

namespace ui {
class ImageView;
class TableView;
}

// The drop-down menu under the overflow button of a navigation bar: rows of
// icon and title on a framed box, laid over the whole key window. It never
// closes by itself on a choice: didSelected hears every tap on a row,
// didCanceled a touch outside the list (without it that touch dismisses).
class KXPopupMenu : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    // (title, normal icon name, highlighted icon name, tag): a new row,
    // appended and returned. An empty or unknown name gives no icon.
    using AddItem = std::function<std::shared_ptr<KXPopupMenuItem>(
        const QString &title, const QString &normalImage, const QString &highlightedImage, qint64 tag)>;
    using DataSources = std::function<void(KXPopupMenu *menu, const AddItem &add)>;
    using DidSelected = std::function<void(KXPopupMenu *menu, const std::shared_ptr<KXPopupMenuItem> &item)>;
    using DidCanceled = std::function<void(KXPopupMenu *menu)>;

    explicit KXPopupMenu(const ui::Rect &frame = ui::Rect());

    void setDataSources(DataSources fill) { m_dataSources = std::move(fill); }
    void setDidSelected(DidSelected selected) { m_didSelected = std::move(selected); }
    void setDidCanceled(DidCanceled canceled) { m_didCanceled = std::move(canceled); }

    ui::View *bgView() const { return m_bgView; }
    ui::ImageView *bgImageView() const { return m_bgImageView; }
    ui::TableView *tableView() const { return m_tableView; }
    const QList<std::shared_ptr<KXPopupMenuItem>> &dataArray() const { return m_dataArray; }

    // Refills the rows from dataSources; without it the rows stay.
    void reloadData();
    // Fills the menu and shows it over the key window, the box's top at y and
    // its right edge 24 points right of x (window points).
    void showFromPoint(const ui::Point &point);
    void dismiss();

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    void touchesEnded(const ui::TouchSet &touches, const ui::Event &event) override;

    static constexpr double BoxWidth = 120;
    static constexpr double RowHeight = 36;
    // The frame picture's margins above and below the rows.
    static constexpr double FrameHeight = 15;
    static constexpr double PointToRightEdge = 24;

protected:
    virtual void awakeFromNib();

private:
    std::shared_ptr<KXPopupMenuItem> addItem(const QString &title, const QString &normalImage,
                                             const QString &highlightedImage, qint64 tag);

    DataSources m_dataSources;
    DidSelected m_didSelected;
    DidCanceled m_didCanceled;
    ui::View *m_bgView = nullptr;
    ui::ImageView *m_bgImageView = nullptr;
    ui::TableView *m_tableView = nullptr;
    QList<std::shared_ptr<KXPopupMenuItem>> m_dataArray;
};
