/*
 * Decides whether pictures are drawn by OpenGL or converted on the CPU. ProbeGl tests once, on
 * first call, whether a context can be made current on an offscreen surface, and reads its
 * renderer string. ChooseVideoOutput puts together an explicit request, the environment text read
 * by RequestedVideoOutput, and that probe.
 */
#include "playback/VideoOutput.h"
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace rovana {

const GlCapability &ProbeGl()
{
    // A function-local static is initialised once, so every later call returns the first result.
    static const GlCapability probed = [] {
        GlCapability gl;
        // The offscreen and framebuffer platforms may make contexts, but their windows cannot
        // show an OpenGL widget.
        const QString platform = QGuiApplication::platformName();
        // Without an application object, or on another platform, the probe reports no context.
        if (!QGuiApplication::instance() ||
            !(platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")) ||
              platform.startsWith(QLatin1String("eglfs"))))
            return gl;
        QOpenGLContext context;
        if (!context.create())
            return gl;
        QOffscreenSurface surface;
        // The surface takes the context's format so makeCurrent can succeed.
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface))
            return gl;
        gl.context = true;
        const auto *renderer =
            reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
        // A null renderer string reads as empty, which IsSoftwareRenderer treats as hardware.
        gl.renderer = QString::fromLatin1(renderer ? renderer : "");
        context.doneCurrent();
        return gl;
    }();
    return probed;
}

bool IsSoftwareRenderer(const QString &renderer)
{
    // Case-insensitive substring match, so "LLVMPIPE" anywhere in the text counts.
    for (const char *name : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

VideoOutput RequestedVideoOutput(VideoOutput requested, const QString &environment)
{
    if (requested != VideoOutput::Auto)
        return requested;
    // " GL " reads as "gl"; any other text, such as "opengl", leaves Auto.
    const QString env = environment.trimmed().toLower();
    if (env == QLatin1String("gl"))
        return VideoOutput::Gl;
    if (env == QLatin1String("cpu"))
        return VideoOutput::Cpu;
    return VideoOutput::Auto;
}

VideoOutput ChooseVideoOutput(VideoOutput requested, const QString &environment,
                              const GlCapability &gl)
{
    VideoOutput wanted = RequestedVideoOutput(requested, environment);
    if (wanted == VideoOutput::Auto)
        wanted =
            gl.context && !IsSoftwareRenderer(gl.renderer) ? VideoOutput::Gl : VideoOutput::Cpu;
    // An explicit Gl request still falls back to Cpu when no context could be made.
    if (wanted == VideoOutput::Gl && !gl.context)
        wanted = VideoOutput::Cpu;
    return wanted;
}

} // namespace rovana
