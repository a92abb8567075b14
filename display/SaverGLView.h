#pragma once
// The GPU side of the saver display: shows a 16-bit off-screen buffer
// scaled to the whole widget, aspect ratio kept, with black bars. The buffer
// goes up as an RGB565 texture and a single quad scales it, so a small
// buffer on a large screen costs the processor nothing per frame. The view
// keeps no buffer of its own: it asks for the frame each time it paints.
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>

#include <functional>

class QImage;

class SaverGLView : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    explicit SaverGLView(QWidget* parent);
    ~SaverGLView() override;

    // The frame to show, asked for at every paint; null (or an empty
    // picture) paints black.
    std::function<const QImage*()> Frame;

    // Replaces the shader sources of views made from now on; empty texts
    // restore the view's own. Lets a check see the fallback when a driver
    // cannot build the program.
    static void UseShaderSources(const char* vertex, const char* fragment);

signals:
    // The shader program could not be built: this view can show nothing.
    void ProgramFailed();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void MakeTexture(const QImage& buffer);
    void Upload(const QImage& buffer);
    void Release();

    QOpenGLShaderProgram program_;
    QOpenGLBuffer quad_{QOpenGLBuffer::VertexBuffer};
    unsigned int texture_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
};
