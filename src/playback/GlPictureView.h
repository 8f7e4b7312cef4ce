#pragma once
#include "playback/FrameSink.h"
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <memory>
#include <vector>

namespace rovana {

// Draws the slot's latest decoded picture from its YUV planes: the planes go to three
// one-channel textures and a shader applies the picture's matrix and range while the
// graphics card scales. The player hands pictures over without converting them at all.
// Covers its VideoPanel and lets the mouse through to it.
class GlPictureView : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    GlPictureView(std::shared_ptr<FrameSink> slot, QWidget *parent);
    ~GlPictureView() override;

    // True once the context or the shader could not be set up; the panel then paints itself.
    bool Failed() const { return failed_; }

signals:
    void failed();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    bool upload(const AVFrame &frame);
    void uploadPlane(int index, const uint8_t *data, int stride, int width, int height);
    void fail();
    void releaseTextures();

    std::shared_ptr<FrameSink> slot_;
    FrameSink::Planes uploaded_;
    QOpenGLShaderProgram program_;
    unsigned textures_[3] = {0, 0, 0};
    QSize textureSize_[3];
    bool rowsUpsideDown_ = false;
    bool rowLength_ = false; // GL_UNPACK_ROW_LENGTH is there (not in OpenGL ES 2)
    bool failed_ = false;
    std::vector<uint8_t> packed_; // rows packed tight when the row length cannot be given
};

} // namespace rovana
