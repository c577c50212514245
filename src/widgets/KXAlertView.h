#pragma once

#include "widgets/KXBaseAlert.h"

#include "core/KXKeyboardObserver.h"

#include <QList>
#include <QPointer>

class KXLineView;
class KXTextField;

namespace ui {
class Button;
class Label;
}

// The one alert of the application: a rounded panel with an optional title,
// message and one-line fields above, and buttons below, separated by
// hairlines. It rises with the keyboard and stays up until a button
// dismisses it: a button without an action dismisses, one with an action
// leaves that to the action. A tap on the cover does nothing.
//
//   auto *alert = KXAlertView::alertTitle("删除这条评论？", {});
//   alert->addButton("取消", {});
//   alert->addButton("确定", [](KXAlertView *a, ui::Button *) { a->dismiss(); remove(); });
//   alert->show();
class KXAlertView : public KXBaseAlert, public KXKeyboardObserver {
    Q_OBJECT

public:
    using LabelBlock = std::function<void(ui::Label *label)>;
    using TextFieldBlock = std::function<void(KXTextField *field)>;
    using ButtonBlock = std::function<void(ui::Button *button)>;
    using Action = std::function<void(KXAlertView *alert, ui::Button *button)>;

    explicit KXAlertView(const ui::Rect &frame = ui::Rect());
    ~KXAlertView() override;

    // A new alert, not yet shown, with the title and message that are given.
    static KXAlertView *alertTitle(const QString &title, const QString &message);

    ui::View *topView() const { return m_topView; }
    ui::View *bottomView() const { return m_bottomView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *messageLabel() const { return m_messageLabel; }
    const QList<KXTextField *> &textFields() const { return m_textFields; }
    const QList<ui::Button *> &buttons() const { return m_buttons; }
    const QList<KXLineView *> &lines() const { return m_lines; }

    double width() const { return m_width; }
    void setWidth(double width);
    double space() const { return m_space; }
    void setSpace(double space);
    ui::EdgeInsets edge() const { return m_edge; }
    void setEdge(const ui::EdgeInsets &edge);

    // With a block: the label, made when missing, handed to it. Without one:
    // the label and its spacing go.
    void setTitle(const LabelBlock &block);
    void setMessage(const LabelBlock &block);
    // A new field under the others, handed to the block.
    void addTextFiled(const TextFieldBlock &block);
    // A new button (and its hairline) after the others, handed to the block.
    void addButton(const ButtonBlock &block);
    void addButton(const QString &title, const Action &action);

    // Centred at `width` unless a block says otherwise; the first field then
    // takes the keyboard.
    void showWithConstraints(const ConstraintBlock &block) override;

    void keyboardWillShow(const QRectF &endFrame, double duration, unsigned curve) override;
    void keyboardWillHide(const QRectF &endFrame, double duration, unsigned curve) override;

    void updateConstraints() override;

    static constexpr double CornerRadius = 14;
    static constexpr double ButtonHeight = 44;
    static constexpr double FieldHeight = 30;
    static constexpr double LineWidth = 0.5;

protected:
    void awakeFromNib() override;

private:
    ui::Label *makeLabel(const QFont &font);
    void layoutTopArea();
    void layoutBottomArea();
    void layoutTwoButtons();
    void layoutStackedButtons();
    // Centred on the cover, moved up by `lift`; only the width when not shown.
    void placeOnCover(double lift, double duration, unsigned curve);

    QPointer<ui::View> m_topView;
    QPointer<ui::View> m_bottomView;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Label> m_messageLabel;
    QList<KXTextField *> m_textFields;
    QList<ui::Button *> m_buttons;
    QList<KXLineView *> m_lines;
    double m_width = 270;
    double m_space = 15;
    ui::EdgeInsets m_edge{20, 16, 20, 16};
};
