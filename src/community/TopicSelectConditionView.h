#pragma once

#include "community/DynamicConditionSelect.h"

#include "ui/View.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class YJPressButton;

// A bar of equal-width filter titles; a tapped title drops its option list
// below the bar. While a list shows, the view covers the screen below the
// bar, so a touch outside the list closes it (and, with nothing narrowed,
// slides the bar out of sight).
class TopicSelectConditionView : public ui::View {
    Q_OBJECT

public:
    using Condition = std::shared_ptr<DynamicConditionSelect>;
    using ConditionSelected = std::function<void(const Condition &condition, const QString &flag)>;
    using CancelSelect = std::function<void()>;
    using CloseCompletion = std::function<void(bool finished)>;
    // The two-column server picker lives above this library; the one who can
    // make it hands a maker here (the frame, the width of its region column).
    using ServerPickerMaker = std::function<ui::View *(const ui::Rect &frame, double regionWidth)>;

    // The frame's height is the bar's.
    explicit TopicSelectConditionView(const ui::Rect &frame);
    ~TopicSelectConditionView() override;

    static void setServerPickerMaker(ServerPickerMaker maker);

    // Set the condition and both option arrays before the titles.
    const QVariant &titleArray() const { return m_titleArray; }
    void setTitleArray(const QVariant &titles);
    const QVariantList &sexArray() const { return m_sexArray; }
    void setSexArray(const QVariantList &options);
    const QVariantList &rankArray() const { return m_rankArray; }
    void setRankArray(const QVariantList &options);
    const Condition &selectCondtion() const { return m_selectCondtion; }
    void setSelectCondtion(const Condition &condition);
    // Kept for the owner; the bar does not read them.
    QVariantList bigServerArr, detailServerArr;

    bool isContentOpen() const { return m_openContent; }
    bool isSelectContent() const { return m_isSelectContent; }
    void setConditionSelected(ConditionSelected block) { m_conditionSelected = std::move(block); }
    void setCancelSelect(CancelSelect block) { m_cancelSelect = std::move(block); }
    const CloseCompletion &closeViewComplecated() const { return m_closeViewComplecated; }

    void closeView(CloseCompletion completion);
    void closeOpenedView();
    void openToalView();
    void openFirstSelectView();
    void openSelectView();
    void closeSelectView();
    void judgeIsSelectContent();
    void changeBtnStatus(YJPressButton *button);
    void bringSubviewtoFrontWithFlag(const QString &flag);
    YJPressButton *createConditionBtnWithFrame(const ui::Rect &frame);
    void titleBtnClicked(YJPressButton *button);
    static quint64 findDetaultSelectedIndexPathWithArray(const QVariantList &array, const QVariant &selectedId,
                                                         const QString &valueKey);

    ui::View *bar() const { return m_bar; }
    ui::View *container() const { return m_container; }
    const std::vector<YJPressButton *> &titleButtons() const { return m_titleButtons; }
    // The option list of a flag, or null.
    ui::View *listWithFlag(const QString &flag) const;
    double barHeight() const { return m_barHeight; }
    double openHeight() const { return m_openHeight; }

    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;
    void touchesMoved(const ui::TouchSet &touches, const ui::Event &event) override;

    static inline const QString SexTitle = QStringLiteral("选性别");
    static inline const QString RankTitle = QStringLiteral("看榜单");
    static constexpr double MaxListHeight = 250;
    static constexpr double ServerPickerHeight = 250;
    static constexpr double AnimationSeconds = 0.25;

private:
    void clearBar();
    void addListForFlag(const QString &flag);
    void optionChosen(ui::View *list, const QVariantMap &option);
    void outsideTouch();
    double listHeight(ui::View *list) const;
    ui::View *visibleList() const;
    static QString flagOf(const ui::View *view);

    double m_barHeight = 0;
    double m_titleWidth = 0;
    ui::View *m_bar = nullptr;
    ui::View *m_container = nullptr;
    double m_openHeight = 0;
    QVariant m_titleArray;
    QVariantList m_sexArray;
    QVariantList m_rankArray;
    Condition m_selectCondtion;
    bool m_openContent = false;
    bool m_isSelectContent = false;
    ConditionSelected m_conditionSelected;
    CancelSelect m_cancelSelect;
    CloseCompletion m_closeViewComplecated;
    std::vector<YJPressButton *> m_titleButtons;
    QPointer<ui::View> m_serverPicker;
};
