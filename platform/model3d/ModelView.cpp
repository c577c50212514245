#include "model3d/ModelView.h"

#include "model3d/ModelGLWidget.h"

#include <QImageReader>
#include <QOpenGLContext>

namespace ui {

ModelView::ModelView(const Rect &frame) : View(frame), m_gl(new ModelGLWidget(this))
{
    setBackgroundColor(BackgroundColor);
    placeGLWidget();
    m_gl->show();
}

ModelView::~ModelView() = default;

bool ModelView::setTextureImageFile(const QString &path)
{
    QImageReader reader(path);
    // The file's content decides, not its name: a ".jpg" may hold any picture.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        m_lastError = QString("no picture in %1: %2").arg(path, reader.errorString());
        return false;
    }
    m_texture = std::move(image);
    m_gl->textureChanged();
    return true;
}

void ModelView::clearTexture()
{
    m_texture = QImage();
    m_gl->textureChanged();
}

bool ModelView::setModelFile(const QString &path)
{
    auto model = ObjModel::fromFile(path, &m_lastError);
    if (!model)
        return false;
    m_model = std::move(model);
    m_gl->modelChanged();
    return true;
}

void ModelView::setModelTransform(const QMatrix4x4 &transform)
{
    m_modelTransform = transform;
    m_gl->update();
}

QMatrix4x4 ModelView::projection() const
{
    const Rect b = bounds();
    const float aspect = b.height() > 0 ? float(b.width() / b.height()) : 1.0f;
    QMatrix4x4 m;
    m.perspective(FieldOfViewDegrees, aspect, NearPlane, FarPlane);
    return m;
}

QImage ModelView::grabFrame()
{
    layoutIfNeeded();
    const QImage frame = m_gl->grabFramebuffer();
    return hasGLContext() ? frame : QImage();
}

bool ModelView::hasGLContext() const
{
    return m_gl->isUsable() && m_gl->context() && m_gl->context()->isValid();
}

void ModelView::layoutSubviews()
{
    View::layoutSubviews();
    placeGLWidget();
}

void ModelView::widgetGeometryDidChange()
{
    placeGLWidget();
}

void ModelView::placeGLWidget()
{
    m_gl->setGeometry(widgetRectForRect(bounds()));
}

} // namespace ui
