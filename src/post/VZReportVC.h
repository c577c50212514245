#pragma once

#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"

#include "core/BaseViewController.h"

#include <QPointer>
#include <QString>

#include <memory>

class BaseLabel;

// The report screen for a floor of a post or for one of its sub-comments,
// presented in its own navigation controller. So far it keeps what is
// reported and of which kind, and quotes the floor's text under its title;
// the reasons and the sending join with the post pages. Other subsystems
// make it by its class name, "VZReportVC" (KXNamedScreen), with the floor
// under "floor" and the quoted text under "content", or the sub-comment
// under "comment".
class VZReportVC : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<VZFeedDetailData> floor READ floor WRITE setFloor)
    Q_PROPERTY(std::shared_ptr<VZFeedDetailDataComments> comment READ comment WRITE setComment)
    Q_PROPERTY(QString content READ content WRITE setContent)

public:
    VZReportVC() = default;
    // initWithFloor:content: a floor, quoting the text when it is not empty.
    VZReportVC(std::shared_ptr<VZFeedDetailData> floor, QString content);
    // initWithComment: a sub-comment of a floor.
    explicit VZReportVC(std::shared_ptr<VZFeedDetailDataComments> comment);
    ~VZReportVC() override;

    const std::shared_ptr<VZFeedDetailData> &floor() const { return m_floor; }
    const std::shared_ptr<VZFeedDetailDataComments> &comment() const { return m_comment; }
    const QString &content() const { return m_content; }
    // Each makes the screen report that record, of its kind.
    void setFloor(const std::shared_ptr<VZFeedDetailData> &floor);
    void setComment(const std::shared_ptr<VZFeedDetailDataComments> &comment);
    void setContent(const QString &content) { m_content = content; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();
    // FloorReportType or CommentReportType.
    const QString &reportType() const { return m_reportType; }
    // The quoted text; null while the view is not loaded or there is no text.
    BaseLabel *contentLabel() const { return m_contentLabel; }

    static inline const QString Title = QStringLiteral("举报");
    static inline const QString CloseTitle = QStringLiteral("取消");
    static inline const QString FloorReportType = QStringLiteral("1");
    static inline const QString CommentReportType = QStringLiteral("2");

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<VZFeedDetailData> m_floor;
    std::shared_ptr<VZFeedDetailDataComments> m_comment;
    QString m_content;
    QString m_reportType;
    QPointer<BaseLabel> m_contentLabel;
};
