#pragma once

#include "ui/table/TableViewCell.h"

class BaseLabel;
class MyTimeModel;

// The centred time separator above the messages it introduces. Its colour
// is read once, when the label is made.
class MyChatTimeCell : public ui::TableViewCell {
    Q_OBJECT

public:
    explicit MyChatTimeCell(const QString &reuseIdentifier = QString());

    BaseLabel *contentLabel = nullptr; // made on first use

    static double heightForModel(const MyTimeModel &record);
    void setContent(const MyTimeModel &record);
    void layoutSubviews() override;

    static constexpr double LabelWidth = 120;

private:
    void checkHave();
};
