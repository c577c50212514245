#pragma once

#include "usercenter/model/UserBindGameModelData.h"
#include "usercenter/model/UserBindGameRoleModel.h"

#include "ui/View.h"
#include "ui/collection/CollectionView.h"
#include "ui/collection/CollectionViewDataSource.h"
#include "ui/collection/CollectionViewFlowLayout.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Button;
} // namespace ui

// The binding form's choice board for a grid field: a panel sliding up over
// a dimmed backdrop with a heading, a grid of picture (type 0) or text
// (type 1) tiles and a cancel bar. It preselects what the field holds and
// writes the choice into the field only when confirmed; every close ends
// with backBlock and the board removing itself. Made anew for every tap.
class CustomBindType : public ui::View,
                       public ui::CollectionViewDataSource,
                       public ui::CollectionViewDelegateFlowLayout {
    Q_OBJECT

public:
    explicit CustomBindType(unsigned type);
    ~CustomBindType() override;

    void setData(const std::shared_ptr<UserBindGameModelData> &data);
    const std::shared_ptr<UserBindGameModelData> &data() const { return m_data; }
    void showInView(ui::View *view);
    void onback();
    void confirmOperation();
    void fetchSeletedIndexs();
    QString buildCurrentTextWithSelectedIndexs(const std::vector<ui::IndexPath> &indexPaths) const;

    using BackBlock = std::function<void()>;
    void setBackBlock(BackBlock block) { m_backBlock = std::move(block); }
    unsigned type() const { return m_type; }
    void setType(unsigned type) { m_type = type; }
    const std::shared_ptr<UserBindGameRoleModel> &model() const { return m_model; }
    const std::vector<ui::IndexPath> &seletedIndexs() const { return m_seletedIndexs; }
    int maxSelectNum() const { return m_maxSelectNum; }

    // Layout, changeable before setData.
    ui::EdgeInsets edgeInsets{12, 12, 15, 12};
    double interItemSpace = 23;
    double lineSpace = 12;
    int numOfRow = 4;
    double topBarHeight = 44;
    double bottomBarHeight = 64;
    ui::Size itemSize;

    ui::CollectionView *colletionView() const { return m_colletionView; }
    ui::View *all() const { return m_all; }
    ui::Button *backView() const { return m_backView; }
    ui::Button *btn() const { return m_btn; }

    int numberOfItems(ui::CollectionView &collectionView, int section) override;
    ui::CollectionViewCell *cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    ui::CollectionReusableView *viewForSupplementaryElement(ui::CollectionView &collectionView, const QString &kind,
                                                            const ui::IndexPath &indexPath) override;
    void didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;

    static constexpr double AnimationSeconds = 0.25;
    static constexpr double BackdropAlpha = 0.2;
    // What the binding screen keeps above the board: the navigation bar and
    // its top picture (0.32 of the width).
    static constexpr double ScreenTopBar = 64;
    static constexpr double ScreenPictureShare = 0.32;
    static inline const QString TooManyFormat = QStringLiteral("最多选择%1项");

private:
    void createTable();
    void getTypeData();
    void loadChoices();
    void sizeGrid();
    bool isSelected(const ui::IndexPath &indexPath) const;

    unsigned m_type = 0;
    std::shared_ptr<UserBindGameModelData> m_data;
    std::shared_ptr<UserBindGameRoleModel> m_model;
    std::vector<ui::IndexPath> m_seletedIndexs;
    int m_maxSelectNum = 0;
    BackBlock m_backBlock;
    ui::CollectionViewFlowLayout *m_layout = nullptr;
    ui::CollectionView *m_colletionView = nullptr;
    ui::View *m_all = nullptr;
    ui::Button *m_backView = nullptr;
    ui::Button *m_btn = nullptr;
    bool m_closing = false;
};
