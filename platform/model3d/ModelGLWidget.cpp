/*
 * Draws the owner's model with OpenGL, textured or in a plain colour. A change of model or texture
 * only sets a flag and asks for a repaint; paintGL then uploads what is flagged, since the context
 * is current there. The vertex buffer, texture and shader program belong to one context: they are
 * released before it goes, and initializeGL builds the program again and flags both uploads for
 * the next one.
 */
#include "model3d/ModelGLWidget.h"

#include "model3d/ModelView.h"

#include <QOpenGLContext>

namespace ui {
namespace {

// GLSL that both desktop OpenGL 2 and OpenGL ES 2 take.
const char *const VertexShader = R"(
attribute vec3 position;
attribute vec2 texCoord;
uniform mat4 matrix;
varying vec2 uv;
void main()
{
    uv = texCoord;
    gl_Position = matrix * vec4(position, 1.0);
}
)";

// OpenGL ES has no default float precision in fragment shaders, so one is declared there; desktop
// GLSL skips that line.
const char *const FragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D picture;
uniform bool textured;
uniform vec4 plainColor;
varying vec2 uv;
void main()
{
    gl_FragColor = textured ? texture2D(picture, uv) : plainColor;
}
)";

// A vertex is the position's floats followed by the texture coordinate's; the attribute offsets in
// paintGL rely on this order.
constexpr int PositionFloats = 3;
constexpr int TexCoordFloats = 2;

} // namespace

ModelGLWidget::ModelGLWidget(ModelView *owner) : QOpenGLWidget(owner), m_owner(owner)
{
    // Touches reach the model view through the host window, as on every view.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ModelGLWidget::~ModelGLWidget()
{
    // The base class destroys the context after this part of the object is gone.
    disconnect(m_contextGoing);
    releaseGL();
}

void ModelGLWidget::modelChanged()
{
    // Several changes before the next paint cost one upload.
    m_modelDirty = true;
    update();
}

void ModelGLWidget::textureChanged()
{
    m_textureDirty = true;
    update();
}

void ModelGLWidget::releaseGL()
{
    // Nothing to release when the widget was never shown or its context is already gone.
    if (!context() || !isValid())
        return;
    // This runs from the destructor and from a context signal, outside painting, so the context
    // must be made current for the deletions to reach it.
    makeCurrent();
    m_vertices.destroy();
    if (m_textureId)
        glDeleteTextures(1, &m_textureId);
    // Zeroed so that a later upload does not delete the same name again.
    m_textureId = 0;
    m_program.reset();
    doneCurrent();
}

void ModelGLWidget::initializeGL()
{
    if (!context() || !context()->isValid()) {
        m_usable = false;
        return;
    }
    initializeOpenGLFunctions();
    m_program = std::make_unique<QOpenGLShaderProgram>();
    // Attribute locations take effect at linking, so they are bound before link(). The comma
    // operator drops the binding calls' results and leaves link()'s as the last condition; a
    // shader that fails to compile stops the chain earlier.
    m_usable = m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader)
               && m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader)
               && (m_program->bindAttributeLocation("position", 0), m_program->bindAttributeLocation("texCoord", 1),
                   m_program->link());
    if (!m_usable) {
        qWarning("ModelView: the shaders do not build: %s", qPrintable(m_program->log()));
        m_program.reset();
        return;
    }
    // The context is made again when the widget moves to another window.
    disconnect(m_contextGoing);
    // Dropping the old connection first keeps a single one, to the current context. The flags make
    // the next context receive the model and texture again.
    m_contextGoing = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        releaseGL();
        m_modelDirty = m_textureDirty = true;
    });
    m_modelDirty = m_textureDirty = true;
}

void ModelGLWidget::uploadModel()
{
    m_modelDirty = false;
    // Stays zero without a model, which makes paintGL stop after clearing.
    m_vertexCount = 0;
    const auto &model = m_owner->model();
    if (!m_vertices.isCreated())
        m_vertices.create();
    m_vertices.bind();
    if (model) {
        m_vertices.allocate(model->vertices().data(), int(model->vertices().size() * sizeof(float)));
        m_vertexCount = model->vertexCount();
    } else {
        m_vertices.allocate(0);
    }
    m_vertices.release();
}

void ModelGLWidget::uploadTexture()
{
    m_textureDirty = false;
    if (m_textureId)
        glDeleteTextures(1, &m_textureId);
    m_textureId = 0;
    // A null picture leaves the texture id at zero, and paintGL then uses the plain colour.
    QImage image = m_owner->texture();
    if (image.isNull())
        return;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Shrunk to fit with its proportions kept: with a limit of 4096, a picture of 8192 x 2048
    // becomes 4096 x 1024. Texture coordinates are relative to the picture, so they still match.
    if (largest > 0 && (image.width() > largest || image.height() > largest))
        image = image.scaled(largest, largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // This format has its bytes in the order R, G, B, A on any processor, as GL_RGBA with
    // GL_UNSIGNED_BYTE reads them.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    glGenTextures(1, &m_textureId);
    glBindTexture(GL_TEXTURE_2D, m_textureId);
    // Rows of four-byte pixels end on a multiple of 4, so this alignment matches QImage's rows
    // with no gap.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Linear, clamped and without mipmaps: any size of picture draws in ES 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.constBits());
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ModelGLWidget::paintGL()
{
    const QColor background = ModelView::BackgroundColor;
    glClearColor(background.redF(), background.greenF(), background.blueF(), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Checked after the clear, so the background still shows when the shaders did not build.
    if (!m_usable || !m_program)
        return;
    if (m_modelDirty)
        uploadModel();
    if (m_textureDirty)
        uploadTexture();
    if (m_vertexCount == 0)
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both sides of a triangle are drawn, so the model's winding order does not matter.
    glDisable(GL_CULL_FACE);
    m_program->bind();
    // The product applies the model's transform first and the projection second.
    m_program->setUniformValue("matrix", m_owner->projection() * m_owner->modelTransform());
    m_program->setUniformValue("textured", m_textureId != 0);
    m_program->setUniformValue("plainColor", ModelView::UntexturedColor);
    // The sampler takes the number of a texture unit, not a texture id: 0 stands for GL_TEXTURE0,
    // where the texture is bound below.
    m_program->setUniformValue("picture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_textureId);
    m_vertices.bind();
    const int stride = ObjModel::FloatsPerVertex * int(sizeof(float));
    m_program->enableAttributeArray(0);
    m_program->enableAttributeArray(1);
    m_program->setAttributeBuffer(0, GL_FLOAT, 0, PositionFloats, stride);
    // The texture coordinate starts after the three position floats, 12 bytes into each vertex.
    m_program->setAttributeBuffer(1, GL_FLOAT, PositionFloats * int(sizeof(float)), TexCoordFloats, stride);
    glDrawArrays(GL_TRIANGLES, 0, m_vertexCount);
    // The arrays, buffer, texture and program are let go again, so that later drawing in this
    // context does not pick them up.
    m_program->disableAttributeArray(0);
    m_program->disableAttributeArray(1);
    m_vertices.release();
    glBindTexture(GL_TEXTURE_2D, 0);
    m_program->release();
}

} // namespace ui
