#pragma once

#include "core/BaseViewController.h"

#include <QPointer>
#include <QString>

#include <memory>

class BaseLabel;
class VZFeedDetailData;
class VZFeedDetailDataComments;

// The report screen for a floor of a post or for one of its sub-comments,
// presented in its own navigation controller. So far it keeps what is
// reported and of which kind, and quotes the floor's text under its title;
// the reasons and the sending join with the post pages.
class VZReportVC : public BaseViewController {
    Q_OBJECT

public:
    // initWithFloor:content: a floor, quoting the text when it is not empty.
    VZReportVC(std::shared_ptr<VZFeedDetailData> floor, QString content);
    // initWithComment: a sub-comment of a floor.
    explicit VZReportVC(std::shared_ptr<VZFeedDetailDataComments> comment);
    ~VZReportVC() override;

    const std::shared_ptr<VZFeedDetailData> &floor() const { return m_floor; }
    const std::shared_ptr<VZFeedDetailDataComments> &comment() const { return m_comment; }
    const QString &content() const { return m_content; }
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
