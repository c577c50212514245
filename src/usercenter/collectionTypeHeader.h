#pragma once

#include "ui/collection/CollectionReusableView.h"

#include <functional>

class BaseLabel;

namespace ui {
class Button;
} // namespace ui

// The heading of the binding form's choice board: "选择…" at the left and,
// for a multiple choice, "确定" at the right.
class collectionTypeHeader : public ui::CollectionReusableView {
    Q_OBJECT

public:
    explicit collectionTypeHeader(const ui::Rect &frame = ui::Rect());

    void initData();
    void hiddenConfirmBtn();
    void confirmBtnTouched();

    BaseLabel *label() const { return m_label; }
    // The "确定" button (tag ConfirmTag).
    ui::Button *confirmButton() const { return m_confirmButton; }
    using ConfirmBlock = std::function<void()>;
    void setConfirmBlock(ConfirmBlock block) { m_confirmBlock = std::move(block); }

    static constexpr int ConfirmTag = 100;
    static constexpr double Height = 44;

protected:
    void layoutSubviews() override;

private:
    BaseLabel *m_label = nullptr;
    ui::Button *m_confirmButton = nullptr;
    ui::View *m_line = nullptr;
    ConfirmBlock m_confirmBlock;
};
