#pragma once

#include "guide/KXStrategyBaseVC.h"
#include "guide/model/KXTempleteList2.h"

#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"
#include "widgets/KXScrollSegment.h"
#include "widgets/KXScrollSegmentDelegate.h"

#include <QPointer>

#include <memory>

// The chapter list of other editions: a segment bar of chapter groups, read
// from the template's data file, over the list of the chosen group; a tap
// opens the entry's next page. Made by class name ("VZChapterListVC").
class VZChapterListVC : public KXStrategyBaseVC,
                        public KXScrollSegmentDelegate,
                        public KXModelTableViewControllerDelegate,
                        public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    VZChapterListVC();
    ~VZChapterListVC() override;

    // Reads the data file (dataFileName) before the screen shows.
    void initWithID(const QString &id, const QString &title, const Template &tempData) override;

    // The template's file, or with dataFlag "1" that name with the page's id
    // in place of its one "%@". The id comes from data, so one that is empty
    // or could leave the pack's folder ("/", "..") names no file (empty).
    static QString dataFileName(const QString &localDataPath, const QString &dataFlag, const QString &id);

    const std::shared_ptr<KXTempleteList2> &data() const { return m_data; }
    KXModelTableViewController *tableController() const { return m_tableController; }
    KXScrollSegment *segment() const { return m_segment; }

    quint64 numberOfSegmentInKXScrollSegment(KXScrollSegment &segment) override;
    ui::View *scrollSegmentViewAtIndex(KXScrollSegment &segment, quint64 index) override;
    double scrollSegmentWidthAtIndex(KXScrollSegment &segment, quint64 index) override;
    void scrollSegmentDidSelectedIndex(KXScrollSegment &segment, quint64 index) override;
    void scrollSegmentItemViewChangeToStates(KXScrollSegment &segment, ui::View *itemView,
                                             KXScrollSegmentItemState state) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;

    static bool registerByName();
    static inline const QString UnselectedImage = QStringLiteral("动态_标签按钮_未选中");
    static constexpr double HeaderHeight = 50;

protected:
    void viewDidLoad() override;

private:
    void showSegment(quint64 index);

    std::shared_ptr<KXTempleteList2> m_data;
    QPointer<KXModelTableViewController> m_tableController;
    QPointer<KXScrollSegment> m_segment;
};
