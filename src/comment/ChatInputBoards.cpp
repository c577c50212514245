/*
 * Gives the chat input two factory functions, one for a face board and one for an album picker.
 * install() only registers them; a board or picker is built when its maker is called. A board
 * reports text changes through a relay object to the callback passed in.
 */
#include "comment/ChatInputBoards.h"

#include "comment/FaceBoard.h"
#include "comment/FaceBoardDelegate.h"
#include "comment/PhotoTableViewController.h"
#include "im/ChatInputHooks.h"

#include <QObject>

#include <functional>
#include <utility>

namespace {

// The emoji board as the face board's delegate; goes with the board.
class ChatFaceBoardRelay : public QObject, public FaceBoardDelegate {
public:
    ChatFaceBoardRelay(FaceBoard *board, std::function<void(ui::TextView *)> changed)
        : QObject(board), m_changed(std::move(changed))
    {
    }
    void textViewDidChange(ui::TextView *textView) override
    {
        if (m_changed)
            m_changed(textView);
    }

private:
    std::function<void(ui::TextView *)> m_changed;
};

ChatInputHooks::Board makeBoard(const ui::Rect &frame, std::function<void(ui::TextView *)> changed)
{
    auto *board = new FaceBoard(frame);
    board->setType(0);
    board->setLimitFaceNum(false);
    // The relay is a QObject child of the board, so it is deleted with the board and needs no
    // other owner.
    board->setDelegate(new ChatFaceBoardRelay(board, std::move(changed)));
    QPointer<FaceBoard> guarded(board);
    ChatInputHooks::Board made;
    made.view = board;
    // Both closures may outlive the board; the guarded pointer then turns a call into a no-op.
    made.setInputTextView = [guarded](ui::TextView *textView) {
        if (guarded)
            guarded->setInputTextView(textView);
    };
    made.resetCaret = [guarded] {
        if (guarded)
            guarded->setSelectRange(ui::TextRange{0, 0});
    };
    return made;
}

ui::ViewController *makePicker(int limit, const QString &sendTitle)
{
    auto *picker = new PhotoTableViewController(limit);
    picker->setSendButtonName(sendTitle);
    return picker;
}

} // namespace

void ChatInputBoards::install()
{
    ChatInputHooks::setFaceBoardMaker(makeBoard);
    ChatInputHooks::setAlbumPickerMaker(makePicker);
}
