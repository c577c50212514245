#pragma once

#include "usercenter/ServiceSelectView.h"

#include "ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class BaseLabel;
class ServerList;

namespace ui {
class Button;
class ViewController;
} // namespace ui

// The binding form's bottom sheet for a two-level field: it dims the screen,
// slides up a titled region-and-server picker with a cancel button and
// reports a pick once. Shown without a list it offers the load-failed
// button, which fetches "user.getserverlist" itself, one fetch at a time.
// Made anew for every pick; hiding removes it.
class GameBindServerView : public ui::View {
    Q_OBJECT

public:
    using SelectServer = ServiceSelectView::SelectServer;

    // The panel starts below `frame`, the area of the screen it covers.
    explicit GameBindServerView(const ui::Rect &frame);
    ~GameBindServerView() override;

    // The title reads "选择<name>".
    void setTitleName(const QString &name);
    const QString &titleName() const { return m_titleName; }
    // Each is handed on to the picker at once.
    void setServerList(const std::shared_ptr<ServerList> &list);
    const std::shared_ptr<ServerList> &serverList() const { return m_serverList; }
    void setSelectServerId(const QString &serverId);
    void setSelectArray(const QStringList &names);
    void setSelectServer(SelectServer block) { m_selectServer = std::move(block); }

    void show();
    void hideSelf();
    // Fetches the list unless a fetch runs.
    void reloadData();
    // The load-failed button over the picker, while there is no list.
    void addPlaceHolderView();

    int getDataHandle() const { return m_getDataHandle; }
    ui::View *coverView() const { return m_coverView; }
    ui::View *contentView() const { return m_contentView; }
    BaseLabel *titleLabel() const { return m_titleLabel; }
    ServiceSelectView *serviceSelectView() const { return m_serviceSelectView; }
    ui::Button *cancelButton() const { return m_cancelButton; }
    // The load-failed button while it shows, else null.
    ui::Button *placeHolderButton() const;
    double contentHeight() const { return m_contentHeight; }

    // The panel's share of the covered height (493 of 603 points).
    static constexpr double ContentShare = 493.0 / 603.0;
    static constexpr double TitleHeight = 45;
    static constexpr double CancelHeight = 64;
    static constexpr double AnimationSeconds = 0.25;

private:
    void buildTitleBar();
    void buildPicker();
    void buildCancelButton();
    void picked(const ServiceSelectView::Server &server, const ServiceSelectView::Region &region);

    ui::View *m_coverView = nullptr;
    ui::View *m_contentView = nullptr;
    BaseLabel *m_titleLabel = nullptr;
    ServiceSelectView *m_serviceSelectView = nullptr;
    ui::Button *m_cancelButton = nullptr;
    std::unique_ptr<ui::ViewController> m_buttonScreen; // builds the load-failed button
    QPointer<ui::Button> m_placeHolderButton;
    double m_contentHeight = 0;
    std::shared_ptr<ServerList> m_serverList;
    QString m_selectServerId;
    QStringList m_selectArray;
    QString m_titleName;
    SelectServer m_selectServer;
    int m_getDataHandle = -1;
};
