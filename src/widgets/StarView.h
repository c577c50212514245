#pragma once

#include "widgets/StarModel.h"

#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Button;
}

// Five star buttons for choosing or showing a star count: touching a star
// fills it and every star before it and reports the count (1 to 5).
class StarView : public ui::View {
    Q_OBJECT

public:
    using StarNumBlock = std::function<void(qint64 starNum)>;

    // Builds the stars only, as from an interface file.
    explicit StarView(const ui::Rect &frame = ui::Rect());
    // Builds the stars, then shows the model.
    StarView(const ui::Rect &frame, std::shared_ptr<StarModel> model, StarNumBlock block);

    std::shared_ptr<StarModel> starModel() const { return m_starModel; }
    // A null model is kept but changes nothing on screen.
    void setStarModel(std::shared_ptr<StarModel> model);
    const StarNumBlock &starNumBlock() const { return m_starNumBlock; }
    void setStarNumBlock(StarNumBlock block) { m_starNumBlock = std::move(block); }
    // With it on, the five stars share the whole width at every layout.
    bool starAligmentFull() const { return m_starAligmentFull; }
    void setStarAligmentFull(bool on);
    double btnSpace() const { return m_btnSpace; }
    void setBtnSpace(double space);
    const std::vector<ui::Button *> &starBTNs() const { return m_starBTNs; }

    // Fills stars 1 to n (at most five) and empties the rest.
    void chooseStarButton(qint64 starNum);

    static constexpr int StarCount = 5;
    static constexpr int FirstStarTag = 10;

protected:
    void layoutSubviews() override;

private:
    void buildStars();
    void starTouched(ui::Button *star);

    std::shared_ptr<StarModel> m_starModel;
    StarNumBlock m_starNumBlock;
    bool m_starAligmentFull = false;
    double m_btnSpace = 0;
    std::vector<ui::Button *> m_starBTNs;
};
