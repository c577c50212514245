/*
 * Keeps two replaceable makers in function-local statics, which exist from their first use
 * whatever the order of start-up, and runs them when the input asks for a board or a picker.
 */
#include "im/ChatInputHooks.h"

#include "ui/View.h"

namespace ChatInputHooks {
namespace {
Maker &faceBoardMaker()
{
    static Maker maker;
    return maker;
}
PickerMaker &pickerMaker()
{
    static PickerMaker maker;
    return maker;
}
} // namespace

void setFaceBoardMaker(Maker maker) { faceBoardMaker() = std::move(maker); }

Board makeFaceBoard(const ui::Rect &frame, std::function<void(ui::TextView *)> changed)
{
    if (faceBoardMaker())
        return faceBoardMaker()(frame, std::move(changed));
    Board board;
    board.view = new ui::View(frame);
    // Callables that do nothing, since calling an empty std::function throws.
    board.setInputTextView = [](ui::TextView *) {};
    board.resetCaret = [] {};
    return board;
}

void setAlbumPickerMaker(PickerMaker maker) { pickerMaker() = std::move(maker); }

ui::ViewController *makeAlbumPicker(int limit, const QString &sendTitle)
{
    return pickerMaker() ? pickerMaker()(limit, sendTitle) : nullptr;
}

} // namespace ChatInputHooks
