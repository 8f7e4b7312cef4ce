#pragma once
#include <QString>

namespace rovana {

// How the picture panel turns decoded YUV pictures into pixels on the screen.
enum class VideoOutput {
    Auto, // OpenGL on a graphics card, else the CPU
    Cpu,  // converted to RGB by the player's threads, painted with QPainter
    Gl,   // YUV planes drawn by an OpenGL shader, where a context can be made at all
};

// What the machine's OpenGL offers, probed once per process.
struct GlCapability
{
    bool context = false; // a context can be made current, on a platform with OpenGL widgets
    QString renderer;     // GL_RENDERER
};
const GlCapability &ProbeGl();

// A software rasteriser (Mesa's llvmpipe/softpipe, SwiftShader) would draw on the same CPU
// cores the decoder needs, for more than the CPU conversion costs.
bool IsSoftwareRenderer(const QString &renderer);

// `requested` unless Auto, then what ROVANA_VIDEO_OUTPUT (`environment`) names, else Auto.
VideoOutput RequestedVideoOutput(VideoOutput requested, const QString &environment);

// The output to use: `requested` unless Auto, then ROVANA_VIDEO_OUTPUT ("gl", "cpu") when set,
// then OpenGL only on a hardware renderer. Gl without a context falls back to Cpu.
VideoOutput ChooseVideoOutput(VideoOutput requested, const QString &environment,
                              const GlCapability &gl);

} // namespace rovana
