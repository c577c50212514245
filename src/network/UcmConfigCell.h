#pragma once

#include "network/UCMConfigModel.h"

#include "core/BaseTableViewCell.h"

class BaseLabel;
class LineView;

// A row of the configuration diagnostics screen: the key above its value,
// both on as many lines as they need, and a separator under them.
class UcmConfigCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit UcmConfigCell(const QString &reuseIdentifier = QString());

    // An empty title or content shows "空".
    void setModel(const UCMConfigModel &model);

    BaseLabel *title() const { return m_title; }
    BaseLabel *content() const { return m_content; }
    LineView *line() const { return m_line; }

    // The height of a row showing the model at the screen width.
    static double heightForModel(const UCMConfigModel &model, double screenWidth);

    static inline const QString EmptyText = QStringLiteral("空");

protected:
    void layoutSubviews() override;

private:
    BaseLabel *m_title = nullptr;
    BaseLabel *m_content = nullptr;
    LineView *m_line = nullptr;
};
