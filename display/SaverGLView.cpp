/*
 * Draws an RGB565 picture through OpenGL, scaled into a fitted rectangle on black. Initialisation
 * builds the shader program and a four-corner quad; each paint then asks Frame for the picture,
 * uploads it into a texture and draws the quad with it. The texture is remade only when the
 * picture's size changes. Release frees the GL objects, either from the destructor or when the
 * context is about to go, whichever comes first.
 */
#include "display/SaverGLView.h"

#include <QImage>

#include "display/FitRect.h"

namespace {

// The y axis is flipped because the picture's top row is uploaded first, at texture y 0: corner
// (-1, 1), the top left, maps to (0, 0).
const char* const VertexShader = R"(
attribute vec2 corner;
varying vec2 texturePoint;
void main() {
    texturePoint = vec2((corner.x + 1.0) * 0.5, (1.0 - corner.y) * 0.5);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* const FragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D picture;
varying vec2 texturePoint;
void main() {
    gl_FragColor = texture2D(picture, texturePoint);
}
)";

// Only the pointers are kept, so replacement texts must outlive the initializeGL calls that read
// them.
const char* vertexSource = VertexShader;
const char* fragmentSource = FragmentShader;

// Two triangles covering the viewport, in clip coordinates.
const float QuadCorners[] = {-1, -1, 1, -1, -1, 1, 1, 1};

}  // namespace

SaverGLView::SaverGLView(QWidget* parent) : QOpenGLWidget(parent) {
    // The drawing area around it takes the mouse and the keyboard.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

SaverGLView::~SaverGLView() {
    Release();
}

void SaverGLView::initializeGL() {
    initializeOpenGLFunctions();
    // The attribute location takes effect at linking, so it is bound first; paintGL relies on
    // corner being at 0.
    const bool built = program_.addShaderFromSourceCode(QOpenGLShader::Vertex, vertexSource) &&
                       program_.addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentSource) &&
                       (program_.bindAttributeLocation("corner", 0), program_.link());
    // After a failure the quad stays uncreated, which makes Release return early, and paintGL
    // stops once it has cleared to black.
    if (!built) {
        emit ProgramFailed();
        return;
    }
    quad_.create();
    quad_.bind();
    quad_.allocate(QuadCorners, sizeof QuadCorners);
    quad_.release();
    // The context goes with the window; free our objects while it is current.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &SaverGLView::Release);
}

void SaverGLView::UseShaderSources(const char* vertex, const char* fragment) {
    vertexSource = vertex && *vertex ? vertex : VertexShader;
    fragmentSource = fragment && *fragment ? fragment : FragmentShader;
}

void SaverGLView::MakeTexture(const QImage& buffer) {
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The default minifying filter expects mipmaps, which this texture lacks. Clamping keeps
    // linear filtering from mixing in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textureWidth_ = buffer.width();
    textureHeight_ = buffer.height();
    // Null data only reserves the storage; Upload fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureWidth_, textureHeight_, 0, GL_RGB,
                 GL_UNSIGNED_SHORT_5_6_5, nullptr);
}

// The mode's widths make whole 4-byte rows, so the rows go up as they lie.
void SaverGLView::Upload(const QImage& buffer) {
    if (texture_ == 0 || buffer.width() != textureWidth_ || buffer.height() != textureHeight_) {
        MakeTexture(buffer);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // QImage pads its rows to 4 bytes, and this makes GL step the same way: 5 pixels take 10
    // bytes, stored as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, textureWidth_, textureHeight_, GL_RGB,
                    GL_UNSIGNED_SHORT_5_6_5, buffer.constBits());
}

void SaverGLView::paintGL() {
    const qreal ratio = devicePixelRatioF();
    const QSize area(qRound(width() * ratio), qRound(height() * ratio));
    glViewport(0, 0, area.width(), area.height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const QImage* buffer = Frame ? Frame() : nullptr;
    if (!buffer || buffer->isNull() || !program_.isLinked()) return;
    Upload(*buffer);
    // The viewport's origin is the bottom-left corner.
    const QRect target = FitRect(buffer->size(), area);
    // QRect's bottom is inclusive, hence the extra 1: rows 10 to 909 of a 1000-high area leave
    // 1000 - 909 - 1 = 90 below.
    glViewport(target.x(), area.height() - target.bottom() - 1, target.width(), target.height());
    program_.bind();
    program_.setUniformValue("picture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    quad_.bind();
    program_.enableAttributeArray(0);
    program_.setAttributeBuffer(0, GL_FLOAT, 0, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program_.disableAttributeArray(0);
    quad_.release();
    program_.release();
}

void SaverGLView::Release() {
    // A second call ends here, as the first destroyed the quad.
    if (!context() || !quad_.isCreated()) return;
    makeCurrent();
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    texture_ = 0;
    quad_.destroy();
    program_.removeAllShaders();
    doneCurrent();
}
