#pragma once

#include "core/BaseTableViewCell.h"

#include <memory>

class BaseLabel;
class MyFeedbackModel;
namespace ui {
class ImageView;
}

// One ticket of the user's feedback list: a strip, the two category tags,
// the state and the date on top; below them the text and the picture, each
// only when the ticket has one, and the row as high as what it shows.
class KXMyFeedbackTableViewCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit KXMyFeedbackTableViewCell(const QString &reuseIdentifier = ReuseIdentifier);

    // Trims the category names in the record itself.
    void configWithModel(const std::shared_ptr<MyFeedbackModel> &record);
    void viewSwitchTheme() override;
    void layoutSubviews() override;
    // The smallest height that fits the record shown (one line of text at
    // any width), and the same for a record without a row.
    double fittedHeight() const;
    static double heightForModel(const MyFeedbackModel &record);

    std::shared_ptr<MyFeedbackModel> model;
    ui::View *headerView = nullptr;
    BaseLabel *levelOneProblemLabel = nullptr;
    BaseLabel *levelTwoProblemLabel = nullptr;
    BaseLabel *answerLabel = nullptr;
    BaseLabel *dataLabel = nullptr;
    BaseLabel *descrptionsLabel = nullptr;  // in the row only while there is text
    ui::ImageView *feedbackImageView = nullptr; // in the row only while there is a picture

    static inline const QString ReuseIdentifier = QStringLiteral("KXMyFeedbackTableViewCell");
    static constexpr double TopPartHeight = 72;
    static constexpr double PictureSide = 100;

private:
    void buildTopPart();
    void placeTag(BaseLabel *tag, double x);
    void applyStateColour();
    static double textLineHeight();
};
