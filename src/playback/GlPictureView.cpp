/*
 * Draws a FrameSink's latest decoded YUV frame with OpenGL. initializeGL compiles the two shaders
 * and makes three linearly filtered, edge-clamped textures. paintGL fetches the frame, uploads its
 * three planes only when it differs from the last one uploaded, and draws one quad in a viewport
 * fitted to the frame's display aspect. The fragment shader reads one channel per plane and
 * applies the matrix and offset that YuvColourMatrix gives for the frame's colour space and range.
 * A setup or upload failure sets failed_ once, emits failed and leaves later paints black.
 */
#include "playback/GlPictureView.h"
#include "playback/VideoFilterChain.h"
#include "playback/YuvColourMatrix.h"
#include "playback/YuvPictureConverter.h"
#include <QGenericMatrix>
#include <QOpenGLContext>
#include <cstdlib>
#include <cstring>

#ifndef GL_UNPACK_ROW_LENGTH
// The row-length unpack setting, for headers that leave it out; it is used only where rowLength_
// says the context has it.
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif

namespace rovana {

namespace {

// Passes each quad corner through in clip space and hands its texture coordinate to the fragment
// stage.
const char *const kVertexShader = R"(
attribute vec2 position;
attribute vec2 texCoord;
varying vec2 vTexCoord;
void main()
{
    vTexCoord = texCoord;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Precision is declared only under OpenGL ES, where fragment shaders have no default float
// precision. All three planes are sampled at one coordinate, so the smaller chroma textures are
// stretched by the linear filter.
const char *const kFragmentShader = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec2 vTexCoord;
uniform sampler2D planeY;
uniform sampler2D planeU;
uniform sampler2D planeV;
uniform mat3 yuvToRgb;
uniform vec3 offset;
void main()
{
    vec3 yuv = vec3(texture2D(planeY, vTexCoord).r, texture2D(planeU, vTexCoord).r,
                    texture2D(planeV, vTexCoord).r);
    gl_FragColor = vec4(clamp(yuvToRgb * yuv + offset, 0.0, 1.0), 1.0);
}
)";

} // namespace

GlPictureView::GlPictureView(std::shared_ptr<FrameSink> slot, QWidget *parent)
    : QOpenGLWidget(parent), slot_(std::move(slot))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

GlPictureView::~GlPictureView()
{
    // Textures and shaders belong to the context, so they are freed only with it made current;
    // without a context there is nothing to free.
    if (context()) {
        makeCurrent();
        releaseTextures();
        program_.removeAllShaders();
        doneCurrent();
    }
}

void GlPictureView::fail()
{
    // Emits failed only once, however many paints fail afterwards.
    if (failed_)
        return;
    failed_ = true;
    emit failed();
}

void GlPictureView::releaseTextures()
{
    if (textures_[0])
        glDeleteTextures(3, textures_);
    // Zeroed names and sizes make the next upload recreate the textures and send the frame again.
    std::memset(textures_, 0, sizeof textures_);
    for (QSize &s : textureSize_)
        s = QSize();
    uploaded_.reset();
}

void GlPictureView::initializeGL()
{
    initializeOpenGLFunctions();
    // A context lost and made anew comes back here: old names are gone with it.
    std::memset(textures_, 0, sizeof textures_);
    for (QSize &s : textureSize_)
        s = QSize();
    // Clearing uploaded_ forces the current frame into the new textures on the next paint.
    uploaded_.reset();
    program_.removeAllShaders();
    QOpenGLContext *ctx = context();
    // Unpack row length exists in desktop OpenGL and in OpenGL ES 3 and later; on ES 2 rows are
    // repacked instead.
    rowLength_ = !ctx->isOpenGLES() || ctx->format().majorVersion() >= 3;
    if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
        !program_.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader)) {
        fail();
        return;
    }
    // Bound before linking so that attribute arrays 0 and 1 in paintGL feed position and texCoord.
    program_.bindAttributeLocation("position", 0);
    program_.bindAttributeLocation("texCoord", 1);
    if (!program_.link()) {
        fail();
        return;
    }
    glGenTextures(3, textures_);
    for (unsigned tex : textures_) {
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

void GlPictureView::uploadPlane(int index, const uint8_t *data, int stride, int width, int height)
{
    glBindTexture(GL_TEXTURE_2D, textures_[index]);
    // Alignment 1 because plane widths need not be multiples of four, for example a 101-pixel
    // chroma row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (stride != width) {
        if (rowLength_) {
            // The row length is in pixels, which for one-byte luminance equals the byte stride.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, stride);
        } else {
            // Example: a 640x360 plane with stride 704 is copied row by row into 640*360 tightly
            // packed bytes.
            packed_.resize(static_cast<size_t>(width) * height);
            for (int row = 0; row < height; ++row)
                std::memcpy(packed_.data() + static_cast<size_t>(row) * width,
                            data + static_cast<ptrdiff_t>(row) * stride, width);
            data = packed_.data();
        }
    }
    const QSize size(width, height);
    // Luminance textures read back as (v, v, v) in the shader's .r: one channel on every
    // OpenGL and OpenGL ES version a compatibility context offers.
    if (textureSize_[index] != size) {
        // A new size needs glTexImage2D to reallocate; an unchanged size only replaces the texels
        // below.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, data);
        textureSize_[index] = size;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                        data);
    }
    // Reset so that later uploads of tight rows read them as packed.
    if (stride != width && rowLength_)
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool GlPictureView::upload(const AVFrame &frame)
{
    bool fullRange = false;
    int sx = 0, sy = 0;
    // Only formats with a known chroma shift are drawn; the range reported here is not needed.
    const AVPixelFormat format =
        YuvPictureConverter::PlainFormat(static_cast<AVPixelFormat>(frame.format), fullRange);
    if (!YuvPictureConverter::ChromaShift(format, sx, sy) || frame.width <= 0 || frame.height <= 0)
        return false;
    // Rows running bottom to top (vflip) are uploaded from their lowest address and the
    // texture is read upside down.
    rowsUpsideDown_ = frame.linesize[0] < 0;
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma sizes round up: a 1919-wide frame with shift 1 gives 960-wide chroma planes.
        const int w = plane ? AV_CEIL_RSHIFT(frame.width, sx) : frame.width;
        const int h = plane ? AV_CEIL_RSHIFT(frame.height, sy) : frame.height;
        const int stride = frame.linesize[plane];
        const uint8_t *data = frame.data[plane];
        // All planes must run the same way, because one texture-coordinate flip serves all three.
        if ((stride < 0) != rowsUpsideDown_)
            return false;
        if (stride < 0)
            data += static_cast<ptrdiff_t>(h - 1) * stride;
        uploadPlane(plane, data, std::abs(stride), w, h);
    }
    return true;
}

void GlPictureView::paintGL()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (failed_)
        return;
    const FrameSink::Planes frame = slot_->LatestPlanes();
    if (!frame)
        return;
    if (frame != uploaded_) {
        // At most eight stale errors are drained before the upload.
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
            // errors left by others are not this upload's
        }
        // A driver that refuses the textures would leave the panel black: the CPU path
        // takes over instead.
        if (!upload(*frame) || glGetError() != GL_NO_ERROR) {
            fail();
            return;
        }
        // Remembered only after a clean upload, so an unchanged frame skips the texture work on
        // the next repaint.
        uploaded_ = frame;
    }
    // Starts from the frame's own range flag, which PlainFormat may change for its format; its
    // return value is not needed here.
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    YuvPictureConverter::PlainFormat(static_cast<AVPixelFormat>(frame->format), fullRange);
    const YuvColourMatrix colour = YuvColourMatrix::For(frame->colorspace, fullRange);

    // The picture keeps its display aspect, centred on black.
    const qreal dpr = devicePixelRatioF();
    // In device pixels: with ratio 2, a 400x300 widget gives an 800x600 area.
    const QSize area(qRound(width() * dpr), qRound(height() * dpr));
    const QSize fit =
        VideoFilterChain::FitSize(frame->width, frame->height, frame->sample_aspect_ratio, area);
    // Centring: a 16:9 frame fitted into 800x600 becomes 800x450, so the viewport starts 75 pixels
    // up from the bottom.
    glViewport((area.width() - fit.width()) / 2, (area.height() - fit.height()) / 2, fit.width(),
               fit.height());

    // For upside-down rows the top of the quad samples v=1, which turns the picture back the right
    // way up.
    const float top = rowsUpsideDown_ ? 1.0f : 0.0f;
    const float bottom = 1.0f - top;
    // A triangle strip over the four clip-space corners: top-left, top-right, bottom-left,
    // bottom-right.
    const GLfloat positions[] = {-1, 1, 1, 1, -1, -1, 1, -1};
    const GLfloat texCoords[] = {0, top, 1, top, 0, bottom, 1, bottom};
    program_.bind();
    // Samplers 0 to 2 match the texture units bound below.
    program_.setUniformValue("planeY", 0);
    program_.setUniformValue("planeU", 1);
    program_.setUniformValue("planeV", 2);
    program_.setUniformValue("yuvToRgb", QMatrix3x3(colour.matrix.data()));
    program_.setUniformValue("offset", colour.offset[0], colour.offset[1], colour.offset[2]);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    program_.enableAttributeArray(0);
    program_.enableAttributeArray(1);
    program_.setAttributeArray(0, GL_FLOAT, positions, 2);
    program_.setAttributeArray(1, GL_FLOAT, texCoords, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program_.disableAttributeArray(0);
    program_.disableAttributeArray(1);
    program_.release();
}

} // namespace rovana
