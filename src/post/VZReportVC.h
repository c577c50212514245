#pragma once

#include "community/model/VZFeedListData.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"

// QPointer members need the complete classes.
#include "core/BaseLabel.h"
#include "core/KXFadeColorButton.h"
#include "ui/controls/TextView.h"

#include "core/BaseViewController.h"
#include "core/KXKeyboardObserver.h"
#include "ui/GestureRecognizer.h"
#include "ui/table/TableView.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

// The report screen for a post, a floor of a post or one of its
// sub-comments, presented in its own navigation controller: it quotes who
// wrote what, offers five reasons of which one must be chosen, takes an
// optional remark of up to 140 characters and sends "report.add". Other
// subsystems make it by its class name, "VZReportVC" (KXNamedScreen), with
// the floor under "floor" and the quoted text under "content", or the
// sub-comment under "comment".
class VZReportVC : public BaseViewController,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public ui::GestureRecognizerDelegate,
                   private KXKeyboardObserver {
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<VZFeedDetailData> floor READ floor WRITE setFloor)
    Q_PROPERTY(std::shared_ptr<VZFeedDetailDataComments> comment READ comment WRITE setComment)
    Q_PROPERTY(QString content READ content WRITE setContent)

public:
    VZReportVC() = default;
    // initWithTopic: a whole post.
    explicit VZReportVC(std::shared_ptr<VZFeedListData> topic);
    // initWithFloor:content: a floor, quoting the text when it is not empty.
    VZReportVC(std::shared_ptr<VZFeedDetailData> floor, QString content);
    // initWithComment: a sub-comment of a floor.
    explicit VZReportVC(std::shared_ptr<VZFeedDetailDataComments> comment);
    ~VZReportVC() override;

    const std::shared_ptr<VZFeedListData> &topic() const { return m_topic; }
    const std::shared_ptr<VZFeedDetailData> &floor() const { return m_floor; }
    const std::shared_ptr<VZFeedDetailDataComments> &comment() const { return m_comment; }
    const QString &content() const { return m_content; }
    // Each makes the screen report that record, of its kind.
    void setFloor(const std::shared_ptr<VZFeedDetailData> &floor);
    void setComment(const std::shared_ptr<VZFeedDetailDataComments> &comment);
    void setContent(const QString &content) { m_content = content; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();
    // TopicReportType, FloorReportType or CommentReportType.
    const QString &reportType() const { return m_reportType; }
    // The quoted line, "name：text"; null while the view is not loaded.
    BaseLabel *contentLabel() const { return m_contentLabel; }
    // The text the line quotes.
    QString quotedText() const;

    // The chosen reason's row, or -1.
    int selectIndex() const { return m_selectIndex; }
    ui::TableView *reasonTable() const { return m_table; }
    KXFadeColorButton *rightbutton() const { return m_rightButton; }
    ui::TextView *resonTextView() const { return m_remark; }
    BaseLabel *remarkTitle() const { return m_remarkTitle; }
    // Shown over the remark field while it has no text.
    BaseLabel *remarkPlaceholder() const { return m_placeholder; }
    static inline const QString Placeholder = QStringLiteral("给个举报原因吧！");

    // The quoted line again in the new theme's colours.
    void viewSwitchTheme() override;
    // Sends the report (the submit button's action).
    void publishReport();

    // The first responder among the view and its subviews, depth first.
    static ui::View *findFirstResponder(ui::View *view);
    // Resigns that first responder (a tap on the view while the remark is edited).
    void dismissKeyBoard();

    // The view's tap only while the remark is being edited.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch) override;

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString Title = QStringLiteral("举报");
    static inline const QString CloseTitle = QStringLiteral("取消");
    static inline const QString SubmitTitle = QStringLiteral("提交");
    static inline const QString PicturesOnly = QStringLiteral("发布了图片");
    static inline const QString TooLong = QStringLiteral("最多只能输入140个字符");
    static inline const QString Reported = QStringLiteral("举报成功");
    static inline const QString TopicReportType = QStringLiteral("3");
    static inline const QString FloorReportType = QStringLiteral("1");
    static inline const QString CommentReportType = QStringLiteral("2");
    static inline const QStringList Reasons = {"色情/暴力", "辱骂/人身攻击", "刷屏/无意义回复", "广告诈骗/垃圾信息",
                                               "政治/宗教"};
    static constexpr int RemarkLimit = 140;
    static constexpr double RowHeight = 40;
    static constexpr int PopDelayMs = 1000;

protected:
    void viewDidLoad() override;

private:
    void initUI();
    double addQuote(double top);
    QString quotedName() const;
    // "name：text", the name and the colon in T5, the text in T6.
    void showQuote();
    void addRemark(double top);
    // A reason chosen (row) or none (-1): the rows and the submit button follow.
    void choose(int row);
    void remarkChanged();
    void close();
    // The view moves up by what the keyboard would cover of the remark field.
    void keyboardWillShow(const QRectF &endFrame, double duration, unsigned curve) override;
    void keyboardWillHide(const QRectF &endFrame, double duration, unsigned curve) override;

    std::shared_ptr<VZFeedListData> m_topic;
    std::shared_ptr<VZFeedDetailData> m_floor;
    std::shared_ptr<VZFeedDetailDataComments> m_comment;
    QString m_content;
    QString m_reportType;
    int m_selectIndex = -1;
    int m_handle = -1;
    QPointer<BaseLabel> m_contentLabel;
    QPointer<ui::TableView> m_table;
    QPointer<KXFadeColorButton> m_rightButton;
    QPointer<ui::TextView> m_remark;
    QPointer<BaseLabel> m_remarkTitle;
    QPointer<BaseLabel> m_placeholder;
};
