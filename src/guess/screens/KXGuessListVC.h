/*
 * Declares a table screen that is data source and delegate of its own table and also the delegate
 * the profit view reports to, so rows, taps and board actions all end up in one object. The models
 * and rows it shows are held by shared pointers, while its views are raw pointers that start null.
 * Inline getters expose that state as it is, without creating or checking anything. Row heights,
 * texts and keys are class constants, so other code can use them without an instance.
 */
#pragma once

#include "guess/screens/GuessProfitViewDelegate.h"

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Forward declarations are enough here: the class holds raw pointers and std::shared_ptr to these
// types, and neither needs the full type until an object is created or used.
class BetMapModel;
class BetRecordsData;
class CircleProgressView;
class GuessInfo;
class GuessProfitView;
class UCGetMoreCell;

namespace ui {
// Declared inside the namespace, since C++ does not allow a forward declaration with a qualified
// name.
class Button;
class ImageView;
class Label;
class TableView;
class View;
}

// The user's guessing: statistics and balance, the profit board of the
// period, and the guesses staked on, a title row and one row per staked
// option each, page after page by the last guess's sort. Every appearance
// reloads the statistics and the board; the first one and a pull-to-refresh
// load the first page, each later appearance the page after the loaded
// ones. Made by the name of the screen the user centre opens, "KXGuess".
class KXGuessListVC : public BaseViewController,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public GuessProfitViewDelegate,
                      public GuessProfitViewBetBangDelegate,
                      public GuessProfitViewPlayIntroduceDelegate,
                      public GuessProfitViewForthRewardDelegate {
    Q_OBJECT

public:
    KXGuessListVC();
    ~KXGuessListVC() override;

    // Static, because the name has to be registered before an instance can be made by it.
    static bool registerByName();

    void reloadData();
    void getListData();
    void reloadView();
    void reloadMapView();
    void cancelLoading();
    void hiddenMengban();
    void fetchCoinBtnTouched();
    void goGuessAction();
    // The match-guess step: (relate_id, record id, option id) to the guess detail.
    void pushRanking2(const QStringList &sender);

    void gueesProfitViewDidSelectedBetBang(GuessProfitView &view) override;
    void gueesProfitViewDidSelectedPlayIntroduce(GuessProfitView &view) override;
    void gueesProfitViewDidSelectedForthReward(GuessProfitView &view) override;

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // The optional result lets a row go without a height of its own.
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell &cell, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // The address of the rules page below the guessing pages' web server.
    static QUrl rulesPageAddress();
    // Part of the height grows with the width and 338 of it is fixed. A width of 375 gives (375 -
    // 24) / 2.21 + 338, about 496.8, and a width of 320 gives about 471.9, so it has to be worked
    // out again when the width changes.
    static double headerHeight(double screenWidth) { return (screenWidth - 24) / 2.21 + 338; }

    const QString &moneytype() const { return m_moneytype; }
    ui::ImageView *imageMengban() const { return m_imageMengban; }
    int handle() const { return m_handle; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::View *tableHeaderView() const { return m_tableHeaderView; }
    ui::View *tableFooterView() const { return m_tableFooterView; }
    ui::Label *winTitleLabel() const { return m_winTitleLabel; }
    ui::ImageView *beansBgImageView() const { return m_beansBgImageView; }
    ui::Label *beansTitleLabel() const { return m_beansTitleLabel; }
    ui::Label *beansLabel() const { return m_beansLabel; }
    ui::ImageView *levelImageView() const { return m_levelImageView; }
    CircleProgressView *progressView() const { return m_progressView; }
    // The index is not checked: i must be 0 to 3 here and in infoLabel, as both arrays have four
    // entries.
    ui::Label *infoTitleLabel(int i) const { return m_infoTitleLabels[i]; }
    ui::Label *infoLabel(int i) const { return m_infoLabels[i]; }
    ui::Button *rankingButton() const { return m_rankingButton; }
    ui::Label *recordTitleLabel() const { return m_recordTitleLabel; }
    ui::View *topTitleView() const { return m_topTitleView; }
    ui::View *bottomDesView() const { return m_bottomDesView; }
    ui::Label *myGoldNumLabel() const { return m_myGoldNumLabel; }
    ui::Button *fetchCoinBtn() const { return m_fetchCoinBtn; }
    ui::ImageView *coinImgV() const { return m_coinImgV; }
    ui::Label *coinNameLabel() const { return m_coinNameLabel; }
    ui::Label *tableFooterLabel() const { return m_tableFooterLabel; }
    ui::Button *guessButton() const { return m_guessButton; }
    UCGetMoreCell *moreCell() const { return m_moreCell; }
    // Returns a reference to the member, which may be null. Copy the pointer to keep the object
    // alive when the screen may replace it.
    const std::shared_ptr<GuessInfo> &guessInfo() const { return m_guessInfo; }
    const std::shared_ptr<BetMapModel> &betMapModel() const { return m_betMapModel; }
    // A reference to the live list: adding or removing rows can invalidate iterators taken from
    // it.
    const std::vector<std::shared_ptr<BetRecordsData>> &dataSource() const { return m_dataSource; }
    const QString &listSize() const { return m_listSize; }
    // Neither const nor inline, unlike the getters above, so a call is free to change the screen's
    // state.
    GuessProfitView *guessProfitView();

    // Being static inline, these strings have one definition across all sources that include the
    // header.
    static inline const QString Title = QStringLiteral("我的竞猜");
    static inline const QString DataError = QStringLiteral("数据错误！");
    static inline const QString RulesTitle = QStringLiteral("玩法介绍");
    // Begins with a slash, so the server address put before it should not end in one.
    static inline const QString RulesPath = QStringLiteral("/webapp/app/guess/index.src.html");
    static inline const QString RulesServerKey = QStringLiteral("GuessStaticServer");
    static inline const QString MoreCellIdentifier = QStringLiteral("KXModelTableViewControllerMoreCell");
    static inline const QString MengbanKey = QStringLiteral("betIntroMengban");
    static constexpr double TitleRowHeight = 45;
    // With a title row and one row per staked option, a guess with two staked options takes 45 + 2
    // * 111 = 267 in height.
    static constexpr double OptionRowHeight = 111;
    static constexpr double MoreRowHeight = 44;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void configColor();
    void buildHeader();
    void buildFooter();
    void layoutHeader();
    void showMengban();
    void listFailed(int code, const QString &message, bool records);
    bool showsMoreRow(int section) const;
    // Static, so it gets the streak as its argument and has no access to the screen's members.
    static QString badgeFor(qint64 streak);

    QString m_moneytype;
    ui::ImageView *m_imageMengban = nullptr;
    // Starts at -1, the value KXGuessRankBoard also uses for no request under way.
    int m_handle = -1;
    ui::TableView *m_tableView = nullptr;
    ui::View *m_tableHeaderView = nullptr;
    ui::View *m_tableFooterView = nullptr;
    ui::Label *m_winTitleLabel = nullptr;
    ui::ImageView *m_beansBgImageView = nullptr;
    ui::Label *m_beansTitleLabel = nullptr;
    ui::Label *m_beansLabel = nullptr;
    ui::ImageView *m_levelImageView = nullptr;
    CircleProgressView *m_progressView = nullptr;
    // The empty braces set all four pointers to null, so an entry can be tested before the label
    // exists.
    ui::Label *m_infoTitleLabels[4] = {};
    ui::Label *m_infoLabels[4] = {};
    ui::Button *m_rankingButton = nullptr;
    ui::Label *m_recordTitleLabel = nullptr;
    ui::View *m_topTitleView = nullptr;
    ui::View *m_bottomDesView = nullptr;
    ui::Label *m_myGoldNumLabel = nullptr;
    ui::Button *m_fetchCoinBtn = nullptr;
    ui::ImageView *m_coinImgV = nullptr;
    ui::Label *m_coinNameLabel = nullptr;
    ui::Label *m_tableFooterLabel = nullptr;
    ui::Button *m_guessButton = nullptr;
    UCGetMoreCell *m_moreCell = nullptr;
    std::shared_ptr<GuessInfo> m_guessInfo;
    std::shared_ptr<BetMapModel> m_betMapModel;
    std::vector<std::shared_ptr<BetRecordsData>> m_dataSource;
    // Kept as text and empty at first. It must be converted before it is compared with a count;
    // QString::toInt gives 0 for an empty string.
    QString m_listSize;
    GuessProfitView *m_guessProfitView = nullptr;
};
