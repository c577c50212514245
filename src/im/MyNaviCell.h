#pragma once

#include "ui/table/TableViewCell.h"

#include <memory>

class BaseLabel;
class MyNaviCellModel;

namespace ui {
class ImageView;
}

// A fixed navigation row of a contacts page; its text follows from the
// reuse identifier it was made with.
class MyNaviCell : public ui::TableViewCell {
    Q_OBJECT

public:
    explicit MyNaviCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                        const QString &reuseIdentifier = QString());
    ~MyNaviCell() override;

    // The rows show no record.
    void updateModel(const std::shared_ptr<MyNaviCellModel> &model);
    // The text of a reuse identifier, "" for one it does not know.
    static QString textFor(const QString &reuseIdentifier);

    BaseLabel *nameLabel() const { return m_nameLabel; }
    ui::ImageView *headerFaceView() const { return m_headerFaceView; }

    static constexpr double Height = 51;

private:
    BaseLabel *m_nameLabel = nullptr;
    ui::ImageView *m_headerFaceView = nullptr;
};
