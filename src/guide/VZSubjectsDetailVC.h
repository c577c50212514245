#pragma once

#include "guide/KXStrategyBaseVC.h"

#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"
#include "network/KXViewTempleteData.h"
#include "ui/controls/Button.h"

#include <QPointer>
#include <QString>

#include <memory>

class KXSuperSubjecAliastListData;

// One guide subject (an album of posts): an optional picture header with the
// subject's name over the paged list of the posts filed under it; a tapped
// row opens the news page (type "2") or the post page. Templates open it by
// name with the subject's id (or an alias to resolve, when the template's
// api is the alias lookup) and hand it the tapped subject record; other
// subsystems make it with nothing, and it lists subject "1". The form of the
// template named "AListViewThreeWithSearch" shows a search bar above the list
// that opens the guide search of the screen's template.
class VZSubjectsDetailVC : public KXStrategyBaseVC,
                           public KXModelTableViewControllerDelegate,
                           public KXTableVCGetData,
                           public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    using Subject = std::shared_ptr<KXSuperSubjecAliastListData>;

    VZSubjectsDetailVC();
    // initWithID:title:tempData:
    VZSubjectsDetailVC(QString subjectID, QString subjectTitle, std::shared_ptr<KXViewTempleteData> tempData);
    ~VZSubjectsDetailVC() override;

    // What the screen was opened with, as given.
    const QString &subjectID() const { return m_subjectID; }
    const QString &subjectTitle() const { return m_subjectTitle; }
    const std::shared_ptr<KXViewTempleteData> &tempData() const { return viewData(); }

    void initWithID(const QString &id, const QString &title, const Template &tempData) override;
    // A subject record becomes the one shown and listed; anything else is
    // only kept as the custom object.
    void setCustomData(std::any customData) override;

    // The subject listed, or the alias still to resolve while api() is "-1".
    const QString &listId() const { return m_listId; }
    const QString &api() const { return m_api; }
    const Subject &lisData() const { return m_lisData; }
    int getDataHandl() const { return m_getDataHandl; }
    int getListDataHandl() const { return m_getListDataHandl; }
    KXModelTableViewController *tableVC() const { return m_tableVC; }
    // The bar of the search form, else null.
    ui::Button *searchBar() const { return m_searchBar; }

    // Loads one page of posts after the record (none: the first page).
    void getDetailData(const std::any &lastItem, unsigned page);
    // The picture header as the list's table header, when the template asks for one.
    void addTableHeader();

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;

    // The header's colours and strip in the new theme.
    void viewSwitchTheme() override;

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("专题详情");
    static inline const QString EmptyText = QStringLiteral("专题列表为空");
    static inline const QString DefaultListId = QStringLiteral("1");
    static inline const QString AliasApi = QStringLiteral("supersubject.getheaderbyalias");
    static inline const QString SearchTemplate = QStringLiteral("AListViewThreeWithSearch");
    static constexpr double SearchBarHeight = 39;

protected:
    void viewDidLoad() override;

private:
    void resolveAlias(const std::any &lastItem, unsigned page);
    void pageFailed(const QString &message);
    void offerRetry();
    bool showsSearchBar() const;
    void buildSearchBar();
    void openItem(const std::any &item);

    QString m_subjectID;
    QString m_subjectTitle;
    QString m_listId;
    QString m_api;
    Subject m_lisData;
    int m_getDataHandl = -1;
    int m_getListDataHandl = -1;
    bool m_resolving = false;
    QPointer<KXModelTableViewController> m_tableVC;
    QPointer<ui::Button> m_searchBar;
};
