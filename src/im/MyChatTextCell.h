#pragma once

#include "im/MyChatBaseCell.h"

#include "ui/text/AttributedString.h"

class MyMsgBaseModel;
class MyMsgTextModel;
namespace ui {
class Label;
}

// A text message: its emoji codes ("[name]") shown as small inline
// pictures, in a bubble that follows the text up to 220/375 of the screen.
// The converted text and its laid-out size stay in the record, so a row is
// measured once.
class MyChatTextCell : public MyChatBaseCell {
    Q_OBJECT

public:
    explicit MyChatTextCell(const QString &reuseIdentifier = QString());

    ui::Label *contentLbl = nullptr; // made on first use

    // The text with its codes as pictures; measured into the record's
    // contentSize when that holds no height yet.
    static ui::AttributedString textModelAttString(MyMsgTextModel &record);
    static double heightForModel(MyMsgTextModel &record);
    // The plain text's height in the 16 pt system font within `width`.
    static double heightForContent(const MyMsgTextModel &record, double width);

    void setContent(const std::shared_ptr<MyMsgBaseModel> &record) override;
    void layoutSubviews() override;
    void bubblePressed(ui::GestureRecognizer &tap) override;

    // The width texts of both text rows are laid out in.
    static double textWidth();
    static constexpr double FontSize = 16;

private:
    void checkHave();
};
