#pragma once

#include "ui/controllers/ViewController.h"

#include <QPointer>

namespace ui {
class Label;
}

// A one-label page for a title segment container, made by its class name.
class KXPageContent : public ui::ViewController {
    Q_OBJECT

public:
    KXPageContent() = default;

    ui::Label *label() const { return m_label; }
    void viewDidLoad() override;
    // A label over the whole page with the text.
    void initLabelWithContentStr(const QString &text);

private:
    QPointer<ui::Label> m_label;
};
