#pragma once

#include "ui/scroll/ScrollView.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <vector>

class RightImageButton;

// One option list as a grid of buttons, three to a row, the chosen option
// ticked. It scrolls when it is laid out lower than its rows.
class TopicSingleSelectView : public ui::ScrollView {
    Q_OBJECT

public:
    using ConditionSelected =
        std::function<void(TopicSingleSelectView *grid, const QVariantMap &option, const QString &keyName)>;

    explicit TopicSingleSelectView(const ui::Rect &frame = ui::Rect());
    ~TopicSingleSelectView() override;

    const QVariantList &dataArray() const { return m_dataArray; }
    // Replaces the grid's buttons with one per option.
    void setDataArray(const QVariantList &options);
    const QString &keyName() const { return m_keyName; }
    void setKeyName(const QString &keyName) { m_keyName = keyName; }
    void setConditionSelected(ConditionSelected block) { m_conditionSelected = std::move(block); }
    // Shows the option whose value under `keyName` is `selectedId` as chosen.
    void setDefaulSelectWithId(const QVariant &selectedId, const QString &keyName);
    const QVariant &selectedId() const { return m_selectedId; }

    double dataHeight() const;
    // Hides the view's own: a frame lower than the rows keeps the rows' content height.
    void setFrame(const ui::Rect &frame);
    void configSelectBtns();
    void titleBtnClicked(RightImageButton *button);

    const std::vector<RightImageButton *> &buttons() const { return m_buttons; }

    static constexpr int Columns = 3;
    static constexpr double RowHeight = 49;
    static inline const QString SelectedImage = QStringLiteral("选中");

private:
    bool matches(const QVariantMap &option) const;

    QVariantList m_dataArray;
    QString m_keyName;
    QVariant m_selectedId;
    ConditionSelected m_conditionSelected;
    std::vector<RightImageButton *> m_buttons;
};
