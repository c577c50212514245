#pragma once

#include "im/MyChatBaseCell.h"

class BaseLabel;
class MyMsgFileModel;

// A file message: the file icon in a small fixed bubble and its name under
// it. Taps only put the keyboard away.
class MyChatFileCell : public MyChatBaseCell {
    Q_OBJECT

public:
    explicit MyChatFileCell(const QString &reuseIdentifier = QString());

    ui::ImageView *fileImg();     // made on first use
    BaseLabel *filenameLable();   // made on first use

    static double heightForModel(const MyMsgFileModel &record);
    void setContent(const std::shared_ptr<MyMsgBaseModel> &record) override;
    void layoutSubviews() override;

    static constexpr double BubbleWidth = 43;
    static constexpr double BubbleHeight = 38;

private:
    ui::ImageView *m_fileImg = nullptr;
    BaseLabel *m_filenameLable = nullptr;
};
