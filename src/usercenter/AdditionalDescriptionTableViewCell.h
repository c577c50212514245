#pragma once

#include "core/BSTableViewCell.h"

#include <QByteArray>

namespace fnd {
struct Notification;
}

namespace ui {
class Button;
class ImageView;
class Label;
class TextView;
} // namespace ui

// The description row of the submit-feedback form: a text view under a
// placeholder, and one optional photo from the album picker with a delete
// button. Any "photo" notification while the row exists attaches the first
// picked picture; the form reads the text and imageData (empty: none).
class AdditionalDescriptionTableViewCell : public BSTableViewCell {
    Q_OBJECT

public:
    explicit AdditionalDescriptionTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                                const QString &reuseIdentifier = ReuseIdentifier);
    ~AdditionalDescriptionTableViewCell() override;

    // A backslash followed by n in the text starts a new line.
    void setPlaceHolderWithString(const QString &text);
    void getPhotoBtnClicked();
    void addPhotoFunc(const fnd::Notification *notification);
    void deleteBtnClicked();
    void viewSwitchTheme() override;

    ui::TextView *textView() const { return m_textView; }
    ui::Label *placeholdLabel() const { return m_placeholdLabel; }
    ui::ImageView *photoImageView() const { return m_photoImageView; }
    ui::Button *photoButton() const { return m_photoButton; }
    ui::Button *deleteBtn() const { return m_deleteBtn; }
    // JPEG data of the attached picture; empty or null when none.
    const QByteArray &imageData() const { return m_imageData; }

    static constexpr double Height = 180;
    static constexpr double PlaceholderLineSpacing = 7;
    static inline const QString ReuseIdentifier = QStringLiteral("AdditionalDescriptionCell");
    static inline const QString PlaceholderPicture = QStringLiteral("图片占位图");
    static inline const QString DeletePicture = QStringLiteral("图片删除.png");

protected:
    void awakeFromNib() override;

private:
    void build();

    ui::TextView *m_textView = nullptr;
    ui::Label *m_placeholdLabel = nullptr;
    ui::ImageView *m_photoImageView = nullptr;
    ui::Button *m_photoButton = nullptr;
    ui::Button *m_deleteBtn = nullptr;
    QByteArray m_imageData;
    bool m_hasPhoto = false;
};
