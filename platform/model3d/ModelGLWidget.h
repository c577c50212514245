#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>

#include <memory>

namespace ui {

class ModelView;

// The OpenGL surface inside a ModelView: uploads the view's model and
// texture when they change and draws them under the view's matrices.
class ModelGLWidget : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    explicit ModelGLWidget(ModelView *owner);
    ~ModelGLWidget() override;

    void modelChanged();
    void textureChanged();
    // False once initialisation found no usable context or shaders.
    bool isUsable() const { return m_usable; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void uploadModel();
    void uploadTexture();
    void releaseGL();

    ModelView *m_owner;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLBuffer m_vertices{QOpenGLBuffer::VertexBuffer};
    QMetaObject::Connection m_contextGoing;
    GLuint m_textureId = 0;
    int m_vertexCount = 0;
    bool m_modelDirty = true;
    bool m_textureDirty = true;
    bool m_usable = true;
};

} // namespace ui
