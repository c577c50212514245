#pragma once

#include "model3d/ObjModel.h"
#include "ui/View.h"

#include <QImage>
#include <QMatrix4x4>
#include <QString>

#include <optional>

namespace ui {

class ModelGLWidget;

// A view that draws one OBJ model with OpenGL, textured with a picture from a
// file, under a settable 4 × 4 model transform and a fixed perspective: a
// field of view of 65° up and down, near and far planes at 0.1 and 100, the
// eye at the origin looking down -z. The picture's colours are drawn as they
// are: no blend colour, no lighting. Rows of the picture go up the texture
// in file order, the first row at t = 0, so a picture meant for OBJ's upward
// t is stored upside down. Without a texture the model is drawn in
// UntexturedColor; the background is black.
class ModelView : public View {
public:
    static constexpr float FieldOfViewDegrees = 65.0f;
    static constexpr float NearPlane = 0.1f;
    static constexpr float FarPlane = 100.0f;
    static inline const QColor UntexturedColor = QColor(204, 204, 204);
    static inline const QColor BackgroundColor = QColor(0, 0, 0);

    explicit ModelView(const Rect &frame);
    ~ModelView() override;

    // Each answers whether the file was taken; on a failure the view keeps
    // what it drew before, and the reason is in lastError().
    bool setTextureImageFile(const QString &path);
    bool setModelFile(const QString &path);
    void clearTexture();

    QMatrix4x4 modelTransform() const { return m_modelTransform; }
    void setModelTransform(const QMatrix4x4 &transform);
    // The fixed perspective for the view's current size.
    QMatrix4x4 projection() const;

    bool hasModel() const { return m_model.has_value(); }
    bool hasTexture() const { return !m_texture.isNull(); }
    const QString &lastError() const { return m_lastError; }

    // The view as OpenGL draws it now, in device pixels; null when the
    // platform gives no OpenGL context.
    QImage grabFrame();
    // False once the platform failed to give the view an OpenGL context.
    bool hasGLContext() const;

    // The drawing thread's state, read by the OpenGL widget.
    const std::optional<ObjModel> &model() const { return m_model; }
    const QImage &texture() const { return m_texture; }

protected:
    void layoutSubviews() override;
    void widgetGeometryDidChange() override;

private:
    void placeGLWidget();

    ModelGLWidget *m_gl = nullptr;
    std::optional<ObjModel> m_model;
    QImage m_texture;
    QMatrix4x4 m_modelTransform;
    QString m_lastError;
};

} // namespace ui
