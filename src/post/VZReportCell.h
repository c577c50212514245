#pragma once

#include "core/BaseLabel.h"
#include "core/BaseTableViewCell.h"
#include "ui/controls/Button.h"

#include <QPointer>

#include <functional>

// One reason row of the report screen: a check button and the reason. A tap
// on the button toggles it and tells btnValueChange its new state.
class VZReportCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit VZReportCell(const QString &reuseIdentifier = CellIdentifier);
    ~VZReportCell() override;

    // The reason's text.
    void setData(std::any record) override;
    void selectBtn();
    void unselectBtn();
    bool getBtnStatus() const;
    std::function<void(bool selected)> btnValueChange;

    ui::Button *checkButton() const { return m_check; }
    BaseLabel *reasonLabel() const { return m_label; }

    static inline const QString CellIdentifier = QStringLiteral("VZReportCell");
    static inline const QString UncheckedImage = QStringLiteral("相册选择照片-未勾选");
    static inline const QString CheckedImage = QStringLiteral("相册选择照片-勾选");

protected:
    void layoutSubviews() override;

private:
    QPointer<ui::Button> m_check;
    QPointer<BaseLabel> m_label;
    QPointer<ui::View> m_separator;
};
