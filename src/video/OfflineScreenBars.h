#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class BaseLabel;
class QObject;

namespace ui {
class Button;
class View;
}

// The bottom bars both offline screens have: the storage bar with the
// queue's report of the space used and left, and the edit bar whose halves
// select all and delete.
namespace offlinebars {

struct EditBar {
    ui::View *bar = nullptr;
    ui::Button *selectAll = nullptr;
    ui::Button *remove = nullptr;
};

// The bottom 44 points of the view, hidden; the halves call their actions
// on touch-up-inside while `context` lives. Placed just above `above` when
// that is one of the view's subviews, else on top.
EditBar buildEditBar(ui::View *view, QObject *context, std::function<void(ui::Button *)> selectAll,
                     std::function<void(ui::Button *)> remove, ui::View *above = nullptr);
// The delete half: its title, and live only with something selected.
void showDeleteCount(ui::Button *remove, const QString &title, bool anySelected);

struct SizeBar {
    ui::View *bar = nullptr;
    BaseLabel *label = nullptr;
};
// With `ask`, the label asks for its text at once.
SizeBar buildSizeBar(ui::View *view, bool ask = true);
// The title in every state the button passes through (selected buttons
// would show their own otherwise).
void setTitle(ui::Button *button, const QString &title);
// Asks the queue for its report; it lands in the label if it still exists,
// then `answered` is called (whether or not the label does).
void refreshSize(BaseLabel *label, std::function<void()> answered = {});

constexpr double Height = 44;
constexpr double DividerWidth = 0.5;
constexpr double DisabledAlpha = 0.7;
inline const QString SelectAllTitle = QStringLiteral("全选");
inline const QString DeleteTitle = QStringLiteral("删除");

} // namespace offlinebars
