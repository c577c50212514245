#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace ui {
class AlertView;
class PopUpProgressView;
class View;
}

// The game data pack: the versioned JSON tables and view templates the hero
// database, the guide and the game-role binding read. One copy ships in the
// bundle ("guide"); a newer one can be downloaded and unpacked into the
// update folder. This class asks the server for a newer pack, offers it or
// fetches it silently, installs it (KXDataPackInstaller), decides which copy
// is in use and hands out the paths of its files. Main thread only.
class KXUpdateDataManager : public QObject {
    Q_OBJECT

public:
    static KXUpdateDataManager &shareInstance();

    // ---- the copy in use -------------------------------------------------------------
    // Finishes or undoes an installation a kill cut short, then uses the
    // downloaded pack when it exists and is newer than the bundle's, the
    // versions read as decimal numbers ("1.10" is below "1.9").
    static void updateLocalData();
    static bool useDownloadedPack();
    // The version of the pack in use (sent with the check as databagVersion).
    static QString versionString();
    // The text after `packdata_version": ` in the folder's version.json, up to
    // the next comma, blanks removed; "" when there is none.
    static QString downloadVersonString(const QString &folderPath);

    // ---- paths into the pack in use (null when the bundle lacks the file) ---------
    static QString xmlDocPath();        // the tables' root folder
    static QString viewTempPath();      // viewTempletConfig.json
    static QString searchConfigPath();  // always the bundle's searchConfig.json
    // The downloaded copies only when they exist and are not empty.
    static QString bindTempPath();
    // A game code that names another folder ("..", "a/b") gives a null path.
    static QString getUserGameBindPath(const QString &gameCode);

    static void cancelUpdate();

    // ---- checking and downloading ----------------------------------------------------
    // Sends "guidedata.pushdata" unless a check runs or the question is open.
    void checkDataUpdate();
    void cancelRequest();
    // Downloads the offer's archive and installs it; one download at a time.
    void doDataUpdateRequest();
    void alertViewClickedButtonAtIndex(ui::AlertView &alertView, int buttonIndex);

    int checkUpdateHandl() const { return m_checkUpdateHandl; }
    int doUpdateHandl() const { return m_doUpdateHandl; }
    bool alertViewIsShow() const { return m_alertViewIsShow; }
    const QVariantMap &updateDic() const { return m_updateDic; }
    // The bar of a download the user asked for, while it runs.
    ui::PopUpProgressView *progressView() const;
    const QString &version() const { return m_version; }
    // From the start of a download to the end of its installation.
    bool isBusy() const { return m_busy; }

    // Back to a fresh instance's state: requests cancelled, the question and
    // the progress bar gone (tests).
    void reset();

    static inline const QString BaseDataHasNewNotification = QStringLiteral("BaseDataHasNewNotification");
    static inline const QString CheckAction = QStringLiteral("guidedata.pushdata");
    static constexpr int SilentPushWay = 2;

private:
    KXUpdateDataManager();

    // What a download installs, fixed when it starts.
    struct Install {
        int pushWay = 0;
        QString versionLine;
    };

    void offerReceived(const QVariantMap &offer);
    void askForUpdate(const QVariantMap &offer);
    void showProgress();
    void hideProgress();
    void unpack(const Install &install);
    void unpacked(bool installed);

    int m_checkUpdateHandl = -1;
    int m_doUpdateHandl = -1;
    bool m_alertViewIsShow = false;
    QVariantMap m_updateDic;
    QPointer<ui::PopUpProgressView> m_progressView;
    QPointer<ui::View> m_dimView;
    QPointer<ui::AlertView> m_alert;
    QString m_version;
    bool m_busy = false;
    int m_downloadHandle = -1;
};
