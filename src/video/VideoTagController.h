#pragma once

#include "core/BaseViewController.h"

namespace ui {
class Button;
}

// A small screen with one button that opens the "精彩绝杀" video list, a
// list without a subject.
class VideoTagController : public BaseViewController {
    Q_OBJECT

public:
    VideoTagController();
    ~VideoTagController() override;

    static inline const QString TagTitle = QStringLiteral("精彩绝杀");
    ui::Button *tagButton() const { return m_button; }
    void openTag();

protected:
    void viewDidLoad() override;

private:
    ui::Button *m_button = nullptr;
};
