#pragma once

#include "core/BaseViewController.h"

#include "ui/text/AttributedString.h"

#include <QPointer>

#include <memory>

class TNBLiveRoomData;

namespace ui {
class ImageView;
class Label;
class ScrollView;
class View;
} // namespace ui

// "主播简介": a live room's anchor, read from the room record alone (no
// request): the avatar, the name, "人物介绍" with the description and
// "历史荣誉" with the honours, in one scroll view.
class T9AnchorDetailViewController : public BaseViewController {
    Q_OBJECT

public:
    explicit T9AnchorDetailViewController(std::shared_ptr<TNBLiveRoomData> liveRoomData);
    static T9AnchorDetailViewController *initWithLiveRoomData(std::shared_ptr<TNBLiveRoomData> liveRoomData);

    // The text in colour key "T1", system font 12 pt, no first-line indent
    // and the given line spacing, over its whole length.
    static ui::AttributedString creatAttributedStringWithString(const QString &text, double lineSpace);

    const std::shared_ptr<TNBLiveRoomData> &liveRoomData() const { return m_liveRoomData; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::ImageView *avatarView() const { return m_avatar; }
    ui::Label *nameLabel() const { return m_name; }
    ui::Label *descriptionLabel() const { return m_description; }
    ui::Label *honourLabel() const { return m_honours; }
    // The two section marks and the two lines, in the order they stand.
    ui::View *firstMark() const { return m_firstMark; }
    ui::View *secondMark() const { return m_secondMark; }
    ui::View *firstLine() const { return m_firstLine; }
    ui::View *secondLine() const { return m_secondLine; }

protected:
    void viewDidLoad() override;

private:
    void configUI();
    ui::View *addLine(double y, double height);
    ui::View *addSection(double y, const QString &heading);
    ui::Label *addText(const ui::View *mark, const QString &text, double lineSpace);

    std::shared_ptr<TNBLiveRoomData> m_liveRoomData;
    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::ImageView> m_avatar;
    QPointer<ui::Label> m_name;
    QPointer<ui::Label> m_description;
    QPointer<ui::Label> m_honours;
    QPointer<ui::View> m_firstMark;
    QPointer<ui::View> m_secondMark;
    QPointer<ui::View> m_firstLine;
    QPointer<ui::View> m_secondLine;
};
