#pragma once
// The GPU side of the saver display: shows a 16-bit off-screen buffer
// scaled to the whole widget, aspect ratio kept, with black bars. The buffer
// goes up as an RGB565 texture and a single quad scales it, so a small
// buffer on a large screen costs the processor nothing per frame.
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>

class QImage;

class SaverGLView : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT
public:
    SaverGLView(const QImage& buffer, QWidget* parent);
    ~SaverGLView() override;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void MakeTexture();
    void Upload();
    void Release();

    const QImage& buffer_;
    QOpenGLShaderProgram program_;
    QOpenGLBuffer quad_{QOpenGLBuffer::VertexBuffer};
    unsigned int texture_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
};
