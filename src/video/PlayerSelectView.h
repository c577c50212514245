#pragma once

#include "video/KXVideoDatas.h"

#include "ui/View.h"
#include "ui/controls/Button.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// One row of the resolution chooser.
struct dataModel {
    QString name;
    bool isSelected = false;
    bool enabel = true;
};

// The drop-down list under the player's resolution button: "标清", "高清" and
// "超清" (row index = resolution), the rows without an address in the record
// disabled. A tap stores the choice as the default resolution before telling
// settingConfirm.
class PlayerSelectView : public ui::View {
    Q_OBJECT

public:
    explicit PlayerSelectView(const ui::Rect &frame);

    static constexpr double RowHeight = 33;

    int currentPlayType() const { return m_currentPlayType; }
    // Marks that row when it is one; any other value marks none.
    void setCurrentPlayType(int type);
    const std::shared_ptr<KXVideoDatas> &videoSource() const { return m_videoSource; }
    void setVideoSource(std::shared_ptr<KXVideoDatas> video);
    void setSettingConfirm(std::function<void(int, const QString &)> block) { m_settingConfirm = std::move(block); }

    const std::vector<dataModel> &dataSource() const { return m_dataSource; }
    ui::Button *rowButton(int row) const { return m_buttons.at(size_t(row)); }

    void btnClicked(int row);

private:
    void reloadData();

    std::vector<dataModel> m_dataSource;
    std::vector<QPointer<ui::Button>> m_buttons;
    std::shared_ptr<KXVideoDatas> m_videoSource;
    int m_currentPlayType = 0;
    std::function<void(int, const QString &)> m_settingConfirm;
};
