#pragma once

#include "core/BaseTableViewCell.h"

#include <any>
#include <functional>
#include <memory>

class HotDynamicTopicData;
class LineView;

namespace ui {
class Button;
class ImageView;
class Label;
}

// A row of the hot-topic picker: two topics side by side, each half a
// button that carries its topic and reports a tap with it. A hot topic
// shows the badge at the right end of its half.
class HotTopicCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using TopicBlock = std::function<void(HotTopicCell *cell, const std::shared_ptr<HotDynamicTopicData> &topic)>;

    explicit HotTopicCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                          const QString &reuseIdentifier = QString());
    ~HotTopicCell() override;

    // 48.5 for any record.
    static double cellHeight(const std::any &record);
    // A std::vector of up to two topics fills the halves from the left; the
    // halves without a topic are cleared. Anything else is ignored.
    void setData(std::any record) override;
    void setLeftDataWithTopic(const std::shared_ptr<HotDynamicTopicData> &topic);
    void setRightDataWithTopic(const std::shared_ptr<HotDynamicTopicData> &topic);
    void clearLeftTopic();
    void clearRightTopic();
    // Both topics' flags read as integers above 0.
    static bool isHot(const HotDynamicTopicData &topic);

    const TopicBlock &hotTopic() const { return m_hotTopic; }
    void setHotTopic(TopicBlock block) { m_hotTopic = std::move(block); }

    void leftBgClecked(ui::Button *sender);
    void rightBtnClicked(ui::Button *sender);

    ui::Button *leftBgBtn() const { return m_leftBgBtn; }
    ui::Button *rightBgBtn() const { return m_rightBgBtn; }
    ui::Label *leftHotTopicName() const { return m_leftHotTopicName; }
    ui::Label *rightHotTopicName() const { return m_rightHotTopicName; }
    ui::ImageView *leftHotImageView() const { return m_leftHotImageView; }
    ui::ImageView *rightHotImageView() const { return m_rightHotImageView; }
    LineView *line() const { return m_line; }

    static constexpr double Height = 48.5;

    void viewSwitchTheme() override;

protected:
    void awakeFromNib() override;

private:
    struct Half {
        ui::Button *button;
        ui::Label *name;
        ui::ImageView *badge;
    };
    void fill(const Half &half, const std::shared_ptr<HotDynamicTopicData> &topic);
    void clear(const Half &half);
    void tapped(ui::Button *sender);
    Half left() const { return {m_leftBgBtn, m_leftHotTopicName, m_leftHotImageView}; }
    Half right() const { return {m_rightBgBtn, m_rightHotTopicName, m_rightHotImageView}; }

    ui::Button *m_leftBgBtn = nullptr;
    ui::Button *m_rightBgBtn = nullptr;
    ui::Label *m_leftHotTopicName = nullptr;
    ui::Label *m_rightHotTopicName = nullptr;
    ui::ImageView *m_leftHotImageView = nullptr;
    ui::ImageView *m_rightHotImageView = nullptr;
    LineView *m_line = nullptr;
    TopicBlock m_hotTopic;
};
