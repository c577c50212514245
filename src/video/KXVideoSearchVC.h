#pragma once

#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"

#include <QPointer>
#include <QString>

class KXFadeColorButton;
class SearchKeyWord;

// The search of the video posts: a field in the navigation bar offering the
// hot word it was opened with (searched for when the field is submitted
// empty), and the hits in pages, shown with the video post row with the
// search text marked. A hit opens the news or the post it stands for.
class KXVideoSearchVC : public BaseViewController,
                        public KXModelTableViewControllerDelegate,
                        public KXTableVCGetData,
                        public KXTableVCSetContent,
                        public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    KXVideoSearchVC();
    ~KXVideoSearchVC() override;

    const QString &hotSearchWords() const { return m_hotSearchWords; }
    void setHotSearchWords(const QString &words) { m_hotSearchWords = words; }

    // The field's text (the hot word when empty) without its spaces, searched from the first page.
    void search();
    // The text as searched: every U+0020 taken out, other white space kept.
    static QString searchText(const QString &typed, const QString &hotWord);

    const QString &searchString() const { return m_searchString; }
    bool moreAllowed() const { return m_moreAllowed; }
    bool isFirstAppearance() const { return m_firstAppearance; }
    KXModelTableViewController *list() const { return m_list; }
    ui::TextField *searchField() const { return m_field; }
    ui::ImageView *searchFrame() const { return m_frame; }
    ui::Button *searchButton() const;
    ui::Button *editingCover() const { return m_cover; }

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    void viewSwitchTheme() override;

    static constexpr int EditingCoverTag = 1000;
    static constexpr double FrameNarrowing = 110;
    static inline const QString NoResultText = QStringLiteral("无搜索结果");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildSearchFrame();
    void buildBarItems();
    void applyFieldLook();
    void requestPage(const QString &lastId);
    void pageAnswered(const std::shared_ptr<SearchKeyWord> &page);
    void pageFailed(const QString &message, const QString &lastId);
    void didBeginEditing();
    void didEndEditing();

    QString m_hotSearchWords;
    QString m_searchString;
    bool m_moreAllowed = false;
    bool m_firstAppearance = false;
    int m_getDataHandl = -1;
    QPointer<KXModelTableViewController> m_list;
    QPointer<ui::ImageView> m_frame;
    QPointer<ui::TextField> m_field;
    QPointer<KXFadeColorButton> m_searchButton;
    QPointer<ui::Button> m_cover;
    QPointer<ui::View> m_emptyView;
};
