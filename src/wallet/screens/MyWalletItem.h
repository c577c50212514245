#pragma once

#include "ui/controls/Button.h"
#include "ui/controls/Image.h"

#include <QString>

namespace ui {
class ImageView;
class Label;
}

// One currency in the wallet's strip: its picture, balance and name, with
// the claim mark; each setter shows its value at once.
class MyWalletItem : public ui::Button {
    Q_OBJECT

public:
    explicit MyWalletItem(const ui::Rect &frame = ui::Rect());
    ~MyWalletItem() override;

    const ui::Image &pic() const { return m_pic; }
    void setPic(const ui::Image &pic);
    const QString &numString() const { return m_numString; }
    void setNumString(const QString &number);
    const QString &nameString() const { return m_nameString; }
    void setNameString(const QString &name);
    ui::ImageView *get() const { return m_get; }
    // Replaces the claim mark (the item owns it).
    void setGet(ui::ImageView *mark);

    ui::ImageView *image() const { return m_image; }
    ui::Label *name() const { return m_name; }
    ui::Label *number() const { return m_number; }

private:
    ui::Image m_pic;
    QString m_numString;
    QString m_nameString;
    ui::ImageView *m_image = nullptr;
    ui::Label *m_name = nullptr;
    ui::Label *m_number = nullptr;
    ui::ImageView *m_get = nullptr;
};
