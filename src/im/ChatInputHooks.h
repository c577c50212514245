#pragma once

#include "ui/Geometry.h"

#include <QString>

#include <functional>

namespace ui {
class TextView;
class View;
class ViewController;
}

// The paged face keyboard and the album picker live above the chat library
// (with the comment input); the chat's input reaches them through the makers
// that library installs. Without a face board maker the emoji board shows its
// send row over an empty area; without a picker maker the photo button does
// nothing.
namespace ChatInputHooks {

struct Board {
    ui::View *view = nullptr;                               // owned by whoever adds it
    std::function<void(ui::TextView *)> setInputTextView;   // the text the faces go into
    std::function<void()> resetCaret;                       // next face at the start
};
// `changed` runs after a key of the board edited the bound text. The board
// comes with set 0 loaded and no limit on the number of faces.
using Maker = std::function<Board(const ui::Rect &frame, std::function<void(ui::TextView *)> changed)>;

void setFaceBoardMaker(Maker maker);
Board makeFaceBoard(const ui::Rect &frame, std::function<void(ui::TextView *)> changed);

// The album picker for at most `limit` pictures, with its confirm button
// titled `sendTitle`, ready to present; it posts "photo" with the picked
// album items, each written to the user cache's "SandBoxphoto" first.
using PickerMaker = std::function<ui::ViewController *(int limit, const QString &sendTitle)>;
void setAlbumPickerMaker(PickerMaker maker);
ui::ViewController *makeAlbumPicker(int limit, const QString &sendTitle);

} // namespace ChatInputHooks
