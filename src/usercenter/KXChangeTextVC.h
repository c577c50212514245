#pragma once

#include "core/BaseViewController.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextView.h"
#include "ui/text/TextRange.h"

#include <QPointer>
#include <QString>

#include <memory>

class KBaseContent;

// A one-field text editor for a record's text: it shows the record's
// signature, holds at most MaxLength characters (UTF-16 units) while typing,
// and on "确定" writes the text into the record under the key and goes back.
class KXChangeTextVC : public BaseViewController {
    Q_OBJECT

public:
    KXChangeTextVC(std::shared_ptr<KBaseContent> obj, QString key);
    ~KXChangeTextVC() override;

    const std::shared_ptr<KBaseContent> &obj() const { return m_obj; }
    const QString &key() const { return m_key; }
    ui::TextView *textView() const { return m_textView; }
    ui::ImageView *textBG() const { return m_textBG; }
    ui::Button *sendBTN() const { return m_sendBTN; }

    void onDone();
    // Whether the typed change may go in as asked; a longer one is cut to
    // what still fits and put in by the editor itself.
    bool textViewShouldChangeTextInRange(ui::TextRange range, const QString &replacement);

    static constexpr int MaxLength = 20;
    static inline const QString TooLongText = QStringLiteral("个性签名不能超过20个字符哦~");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<KBaseContent> m_obj;
    QString m_key;
    QPointer<ui::TextView> m_textView;
    QPointer<ui::ImageView> m_textBG;
    QPointer<ui::Button> m_sendBTN;
};
