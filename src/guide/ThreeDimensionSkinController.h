#pragma once

#include "core/BaseViewController.h"
#include "guide/CustomThreeDimensionSkinDelegate.h"

#include "ui/GestureRecognizer.h"

#include <QMatrix4x4>
#include <QPointer>
#include <QString>
#include <QVariant>

class BaseLabel;

namespace ui {
class ModelView;
}

// "3D皮肤模型": a skin's 3D model, textured with the skin's picture, on black;
// one finger turns it, two zoom it, a long press moves it. Both files are kept
// in the cache folder, named by the last part of their addresses, so a model
// seen once opens at once; the model arrives as a 7z archive holding one entry
// of its own name, and the picture is stored upside down once after its
// download, as the model view wants it. Opened by no screen yet; made by its
// class name, "ThreeDimensionSkinController", with the addresses under
// "textPath" and "objPath".
//
// Addresses whose last part is no plain file name (empty, "." or "..") would
// name a folder of the cache: such a screen only shows the download tip.
class ThreeDimensionSkinController : public BaseViewController,
                                     public ui::GestureRecognizerDelegate,
                                     public CustomThreeDimensionSkinDelegate {
    Q_OBJECT
    Q_PROPERTY(QString textPath READ textPath WRITE setTextPath)
    Q_PROPERTY(QString objPath READ objPath WRITE setObjPath)

public:
    ThreeDimensionSkinController();
    ThreeDimensionSkinController(const QString &textPath, const QString &objPath);
    ~ThreeDimensionSkinController() override;

    const QString &textPath() const { return m_textPath; }
    void setTextPath(const QString &path) { m_textPath = path; }
    const QString &objPath() const { return m_objPath; }
    void setObjPath(const QString &path) { m_objPath = path; }

    // Starts showing the model; the argument is not used.
    void setData(const QVariant &data = {});
    // The download step: both files through ".download" names into the cache,
    // each reported once it is there; a failed one shows its error and the
    // download tip stays.
    void customGet3DSkinWithTextPath(const QString &textPath, const QString &objPath) override;
    // The texture file is in the cache: stores it upside down and marks it ready.
    void get3DSkinTextPath();
    // The downloaded archive is in the cache: unpacks the model and marks it ready.
    void get3DSkinObjPath();
    // Non-zero: the model is ready, zero: the texture; both: the model shows.
    void updateReady(int isObj);
    void showModel(const QString &fileName);
    // The model transform from the turn, the zoom and the move.
    void apply();
    void setupGestureRecognizers();
    void handlePan(ui::GestureRecognizer &recognizer);
    void handlePinch(ui::GestureRecognizer &recognizer);
    void handleLongPress(ui::GestureRecognizer &recognizer);

    BaseLabel *lblTips() const { return m_lblTips; }
    ui::View *vContentView() const { return m_vContentView; }
    ui::ModelView *glView() const { return m_glView; }
    bool jpgReady() const { return m_jpgReady; }
    bool objReady() const { return m_objReady; }
    double angleX() const { return m_angleX; }
    double angleY() const { return m_angleY; }
    double scale() const { return m_scale; }

    // The cache files of the two addresses (T and M), and the archive being
    // unpacked; empty when an address's last part is no plain file name.
    QString textureFile() const;
    QString modelFile() const;
    static QString archiveFile();

    static bool registerByName();

    static inline const QString Title = QStringLiteral("3D皮肤模型");
    static inline const QString LoadingTip =
        QStringLiteral("正在加载3D模型，请稍等...\n\n(单指拖动旋转,双指捏合缩放,长按移动位置)");
    static inline const QString DownloadTip =
        QStringLiteral("正在下载模型数据，请稍等...\n\n(单指拖动旋转,双指捏合缩放,长按移动位置)");
    static inline const QString ArchiveName = QStringLiteral("tmpObj.7z");
    static constexpr double InitialScale = 0.01;
    static constexpr double MaximumScale = 0.015;
    static constexpr double ShowDelaySeconds = 0.1;

protected:
    void viewDidLoad() override;

private:
    void download(const QString &address, const QString &target, void (ThreeDimensionSkinController::*done)());
    QString textureName() const;
    QString modelName() const;

    QString m_textPath;
    QString m_objPath;
    bool m_jpgReady = false;
    bool m_objReady = false;
    BaseLabel *m_lblTips = nullptr;
    ui::View *m_vContentView = nullptr;
    ui::ModelView *m_glView = nullptr; // owned by the container
    float m_panX = 0;
    float m_panY = 0;
    double m_angleX = 0;
    double m_angleY = 0;
    double m_scale = InitialScale;
    double m_pinchScale = 0;
    ui::Point m_firstPoint;
    ui::Point m_gpPriorPoint;
    QList<int> m_downloads;
    bool m_closing = false;
};
