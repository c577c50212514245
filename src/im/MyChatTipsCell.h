#pragma once

#include "ui/table/TableViewCell.h"

class BaseLabel;
class MyMsgTipsModel;

// A centred grey line of a group event. The row is measured at 16 pt and
// drawn at 12 pt, so a one-line tip reaches a little past its row.
class MyChatTipsCell : public ui::TableViewCell {
    Q_OBJECT

public:
    explicit MyChatTipsCell(const QString &reuseIdentifier = QString());

    BaseLabel *contentLabel = nullptr; // made on first use

    static double heightForModel(const MyMsgTipsModel &record);
    void setContent(const MyMsgTipsModel &record);
    void layoutSubviews() override;

    static constexpr double LabelWidth = 200;

private:
    void checkHave();
};
