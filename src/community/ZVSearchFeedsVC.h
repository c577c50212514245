#pragma once

#include "core/BaseViewController.h"
#include "core/KXFadeColorButton.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <any>

// The search of news items and posts by a keyword, with the field in the
// navigation bar: topic.search page by page, results as VZSearchFeedsCell
// rows with the keyword coloured, a news item opening the news detail and a
// post the post detail. It keeps no history.
class ZVSearchFeedsVC : public BaseViewController,
                        public KXModelTableViewControllerDelegate,
                        public KXTableVCGetData,
                        public KXTableVCSetContent,
                        public KXTableVCDidSelectRow {
    Q_OBJECT

public:
    ZVSearchFeedsVC();
    ~ZVSearchFeedsVC() override;

    // Searches the field's text (the search button and the keyboard's search key).
    void onSearch();
    void onback();
    void deleteListItem(const QVariant &object);
    bool canBecomeFirstResponder() const override { return true; }

    // Text-field delegate.
    bool textFieldShouldBeginEditing();
    bool textFieldShouldEndEditing();
    bool textFieldShouldReturn();

    // List delegate.
    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                        ui::TableViewCell *cell, const ui::IndexPath &indexPath) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    void viewSwitchTheme() override;

    // --- State ----------------------------------------------------------------------
    ui::TextField *textField() const { return m_textField; }
    // The keyword of the rows shown.
    const QString &searchString() const { return m_searchString; }
    // A different keyword searched while a search ran; it goes out when that one ends.
    const QString &waitingKeyword() const { return m_waitingKeyword; }
    KXModelTableViewController *tableVC() const { return m_tableVC; }
    int getDataHandl() const { return m_getDataHandl; }
    ui::Label *placeLabel() const { return m_placeLabel; }
    ui::Button *coverBTN() const { return m_coverBTN; }
    KXFadeColorButton *searchButton() const { return m_searchButton; }
    bool needShowKeyboard() const { return m_needShowKeyboard; }

    static bool registerByName();

    static inline const QString ClassName = QStringLiteral("ZVSearchFeedsVC");
    static inline const QString EmptyKeywordText = QStringLiteral("关键字不能为空");
    static inline const QString NothingFoundText = QStringLiteral("没有找到相关资讯哦");
    static inline const QString Placeholder = QStringLiteral("搜索资讯");
    static inline const QString SearchTitle = QStringLiteral("搜索");
    static inline const QString DeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");
    static inline const QString NewsType = QStringLiteral("2");
    static constexpr double CoverFade = 0.33;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void creatTitleView();
    void applyFieldTheme();
    void startFirstPage();
    void pageArrived(const std::any &reply);
    void pageFailed(const QString &message);
    void searchEnded();
    void showCover();
    void hideCover();
    void refuseEmptyKeyword();
    void hideKeyboard();

    QPointer<ui::TextField> m_textField;
    QPointer<KXFadeColorButton> m_searchButton;
    QPointer<KXModelTableViewController> m_tableVC;
    QPointer<ui::Label> m_placeLabel;
    QPointer<ui::Button> m_coverBTN;
    QString m_searchString;
    QString m_waitingKeyword;
    int m_getDataHandl = -1;
    bool m_needShowKeyboard = false;
};
