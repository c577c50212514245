#pragma once

class BaseLabel;

namespace ui {
class Button;
class ImageView;
class TableViewCell;
class View;
} // namespace ui

// The parts the friend-notice and suggestion rows share: a 51-point panel
// on the rows' fixed background, the contact picture, the name and a second
// grey line, and the 80 by 30 button as the cell's accessory.
struct MyFriendRowParts {
    ui::View *bgView = nullptr;
    ui::ImageView *headerFaceView = nullptr;
    BaseLabel *nameLabel = nullptr;
    BaseLabel *secondLabel = nullptr;
    ui::Button *button = nullptr;

    // Builds them into the cell, the second line at `secondY`.
    static MyFriendRowParts build(ui::TableViewCell *cell, double secondY);

    static constexpr double Height = 51;
};
