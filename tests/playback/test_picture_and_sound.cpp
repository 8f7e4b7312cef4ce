// Picture filter composition, zoom arithmetic, level meters, silencing and the sound
// controls against a scripted player.
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "playback/AudioLevels.h"
#include "playback/PictureControls.h"
#include "playback/PictureFilter.h"
#include "playback/ScriptedMediaPlayer.h"
#include "playback/SoundControls.h"
#include "playback/VideoPanel.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace rovana;

TEST(PictureFilter, NumberText)
{
    // The expected texts show up to 15 significant digits of the float's exact value: 0.5 and 1
    // are exact, while 0.3f is stored as 0.300000011920929, and position 100 gives float pi.
    EXPECT_EQ(PictureNumberText(0.5f), "0.5");
    EXPECT_EQ(PictureNumberText(1.0f), "1");
    EXPECT_EQ(PictureNumberText(0.3f), "0.300000011920929");
    EXPECT_EQ(PictureNumberText(-10.0f), "-10");
    EXPECT_EQ(PictureNumberText(HueForPosition(100)), "3.14159274101257");
}

TEST(PictureFilter, TextHoldsEverythingActiveInOrder)
{
    PictureFilterState zoom;
    zoom.zoomActive = true;
    zoom.cropOrigin = {640, 360};
    PictureFilterState all = zoom;
    all.mirrorActive = true;
    all.colourActive = true;
    all.brightness = 0.5f;
    all.saturation = 1.0f;
    all.hue = 0.3f;
    PictureFilterState mirror;
    mirror.mirrorActive = true;
    PictureFilterState mirrorColour = mirror;
    mirrorColour.colourActive = true;
    mirrorColour.brightness = -1.0f;

    const struct
    {
        PictureFilterState state;
        const char *text;
    } table[] = {
        {PictureFilterState{}, ""},
        {mirror, "hflip"},
        {zoom, "crop=1/3*in_w:1/3*in_h:640:360"},
        {mirrorColour, "hflip,hue=b=-1:s=1:H=0"},
        {all, "crop=1/3*in_w:1/3*in_h:640:360,hflip,hue=b=0.5:s=1:H=0.300000011920929"},
    };
    for (const auto &row : table)
        EXPECT_EQ(ComposeFilterText(row.state), row.text);
}

TEST(PictureFilter, ZoomCropStaysInsideThePicture)
{
    const QSize picture(1920, 1080);
    const QRect shown(0, 45, 960, 540); // picture painted at half size, letterboxed
    const struct
    {
        QPoint pointer;
        QPoint origin;
    } table[] = {
        {{480, 315}, {640, 360}},  // centre: the middle third
        {{0, 45}, {0, 0}},         // top-left corner
        {{959, 584}, {1280, 720}}, // bottom-right corner: kept inside
        {{-50, 0}, {0, 0}},        // outside the picture: held at the edge
        {{240, 180}, {160, 90}},   // a quarter in
    };
    for (const auto &row : table)
        EXPECT_EQ(ZoomCropOrigin(row.pointer, shown, picture), row.origin) << row.pointer.x();
    EXPECT_EQ(ZoomCropOrigin({10, 10}, shown, QSize()), QPoint());
}

TEST(AudioLevels, PeaksOfWholeFramesOnly)
{
    const std::vector<int16_t> stereo{100, -200, -32768, 5, 7, 9, 30000}; // one sample over
    // The length is in bytes: 14 bytes of stereo are three whole frames, so the trailing 30000 is
    // ignored. Left takes -32768 as 32768, right takes the largest of 200, 5 and 9.
    Peaks p = MeasurePeaks(stereo.data(), int(stereo.size() * 2), 2);
    EXPECT_EQ(p.left, 32768);
    EXPECT_EQ(p.right, 200);
    const std::vector<int16_t> mono{-5, 3000, -10};
    p = MeasurePeaks(mono.data(), int(mono.size() * 2), 1);
    EXPECT_EQ(p.left, 3000);
    EXPECT_EQ(p.right, 0);
    // Three channels: positions 0 and 2 are left, 1 is right.
    const std::vector<int16_t> three{1, 2, 300, 4, 50, 6};
    p = MeasurePeaks(three.data(), int(three.size() * 2), 3);
    EXPECT_EQ(p.left, 300);
    EXPECT_EQ(p.right, 50);
    // Zero channels gives a peak of 0.
    EXPECT_EQ(MeasurePeaks(three.data(), 12, 0).left, 0);
}

TEST(AudioLevels, MeterRounding)
{
    const struct
    {
        int peak;
        int value;
    } table[] = {{0, 0},    {163, 0},  {164, 1},   {1638, 5},
                 {1802, 5}, {3112, 9}, {3113, 10}, {32768, 10}};
    for (const auto &row : table)
        EXPECT_EQ(MeterValue(row.peak), row.value) << row.peak;
}

TEST(AudioLevels, SilencingIncludesTheTrailingPartialFrame)
{
    std::vector<int16_t> stereo{1, 2, 3, 4, 5};
    // Ten bytes of stereo are two whole frames and one lone sample; that sample sits in the left
    // position of its frame and is zeroed too.
    SilenceSide(stereo.data(), 10, 2, Side::Left);
    EXPECT_EQ(stereo, (std::vector<int16_t>{0, 2, 0, 4, 0}));
    std::vector<int16_t> right{1, 2, 3, 4, 5};
    SilenceSide(right.data(), 10, 2, Side::Right);
    EXPECT_EQ(right, (std::vector<int16_t>{1, 0, 3, 0, 5}));
    std::vector<int16_t> mono{7, 8, 9};
    SilenceSide(mono.data(), 6, 1, Side::Right);
    EXPECT_EQ(mono, (std::vector<int16_t>{7, 8, 9})); // mono has no right side
    std::vector<int16_t> three{1, 2, 3, 4, 5, 6, 7, 8};
    // Sixteen bytes are frames (1,2,3), (4,5,6) and the partial (7,8); positions 0 and 2 of each
    // are zeroed, and 8, in position 1, is kept.
    SilenceSide(three.data(), 16, 3, Side::Left);
    EXPECT_EQ(three, (std::vector<int16_t>{0, 2, 0, 0, 5, 0, 0, 8}));

    // The side alternates every 5'000'000 time units: Left below 5'000'000, Right up to
    // 10'000'000, then Left again.
    EXPECT_EQ(SpeakerCheckSide(0), Side::Left);
    EXPECT_EQ(SpeakerCheckSide(4'999'999), Side::Left);
    EXPECT_EQ(SpeakerCheckSide(5'000'000), Side::Right);
    EXPECT_EQ(SpeakerCheckSide(10'000'000), Side::Left);
}

namespace {
// Gives PictureControls the widgets it needs, all children of `window`, so they are deleted with
// it. Messages are collected instead of shown, and the destructor restores the sink so later tests
// are unaffected.
struct PictureRig
{
    QWidget window;
    ScriptedMediaPlayer player;
    QString clip = "/card/Normal/a.avi";
    QStringList messages;
    PictureControlWidgets w;
    std::unique_ptr<PictureControls> controls;

    PictureRig()
    {
        SetMessageSink([this](const MessageRecord &m) {
            messages << m.text;
            return true;
        });
        w.pnlFront = new VideoPanel(&window);
        auto button = [this] {
            auto *b = new QToolButton(&window);
            b->setCheckable(true);
            return b;
        };
        w.btnFlipFrontHorrizon = button();
        w.btnFlipVerticalFront = button();
        w.btnZoomFront = button();
        auto slider = [this](int pos) {
            auto *s = new QSlider(&window);
            s->setRange(-100, 100);
            s->setValue(pos);
            return s;
        };
        w.trkBright = slider(0);
        // The sliders read value / 10: saturation 10 is 1, brightness 5 is 0.5 and -20 is -2,
        // while hue 50 gives pi/2 and 100 gives pi.
        w.trkSat = slider(10);
        w.trkHue = slider(0);
        // The clip getter reads `clip` on each call, so a test that clears it afterwards changes
        // what the controls see.
        controls = std::make_unique<PictureControls>(&player, w, [this] { return clip; });
        controls->setPictureSize({1920, 1080});
        // The sliders are wired to ApplyPictureAdjustment here; without these connections,
        // setValue would leave the filter text unchanged.
        for (QSlider *s : {w.trkBright, w.trkSat, w.trkHue})
            QObject::connect(s, &QSlider::valueChanged,
                             [this] { controls->ApplyPictureAdjustment(); });
    }
    ~PictureRig() { ResetMessageSink(); }
};
} // namespace

TEST(PictureControls, ControlsNoLongerWipeOneAnotherOut)
{
    PictureRig rig;
    rig.controls->btnFlipFrontHorrizonClick();
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front), "hflip");
    rig.w.trkBright->setValue(5);
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front), "hflip,hue=b=0.5:s=1:H=0");
    rig.controls->btnZoomFrontClick();
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front),
              "crop=1/3*in_w:1/3*in_h:640:360,hflip,hue=b=0.5:s=1:H=0");
    EXPECT_TRUE(rig.w.btnFlipFrontHorrizon->isChecked());
    EXPECT_TRUE(rig.w.btnZoomFront->isChecked());
    // A right click ends the zoom only.
    rig.controls->pnlFrontMouseDown(5, 5, Qt::RightButton);
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front), "hflip,hue=b=0.5:s=1:H=0");
    EXPECT_FALSE(rig.w.btnZoomFront->isChecked());
    // Escape removes mirror and zoom; the colour keeps its effect and sliders.
    rig.controls->btnZoomFrontClick();
    rig.controls->ClearMirrorAndZoom();
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front), "hue=b=0.5:s=1:H=0");
    EXPECT_FALSE(rig.w.btnFlipFrontHorrizon->isChecked());
    EXPECT_FALSE(rig.w.btnZoomFront->isChecked());
    EXPECT_EQ(rig.w.trkBright->value(), 5);
    // Reset brings neutral colour back: no filter is left.
    rig.controls->btnResetClick();
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front), "");
    EXPECT_EQ(rig.w.trkSat->value(), 10);
    EXPECT_FLOAT_EQ(rig.controls->pictureSaturation(), 1.0f);
}

TEST(PictureControls, ColourChangesKeepTheOtherTwoValues)
{
    PictureRig rig;
    rig.w.trkSat->setValue(3);
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front), "hue=b=0:s=0.300000011920929:H=0");
    rig.w.trkBright->setValue(-20);
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front), "hue=b=-2:s=0.300000011920929:H=0");
    rig.w.trkHue->setValue(50);
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front),
              "hue=b=-2:s=0.300000011920929:H=1.57079637050629");
}

TEST(PictureControls, NothingWithoutAClip)
{
    PictureRig rig;
    rig.clip.clear();
    rig.controls->btnFlipFrontHorrizonClick();
    rig.controls->btnFlipVerticalFrontClick();
    rig.controls->btnZoomFrontClick();
    // Each of the three clicks gives the same message and leaves the filter, the flip and the
    // buttons unchanged.
    EXPECT_EQ(rig.messages, QStringList(3, "There is no selected file!"));
    EXPECT_EQ(rig.player.videoFilterText(Camera::Front), "");
    EXPECT_FALSE(rig.player.flipVertical(Camera::Front));
    EXPECT_FALSE(rig.w.btnFlipFrontHorrizon->isChecked());
    EXPECT_FALSE(rig.w.btnZoomFront->isChecked());
    EXPECT_FALSE(rig.w.btnFlipVerticalFront->isChecked());
}

TEST(SoundControls, VolumeIsStoredAndSoundComesBackAtTheSliderVolume)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("env");
    // The settings file then lands at env/conf.ini under the temporary folder.
    qputenv("ROVANA_PROGRAM_DIR", dir.path().toUtf8());
    QWidget window;
    ScriptedMediaPlayer player;
    auto *btnSound = new QToolButton(&window);
    auto *trkVolume = new QSlider(&window);
    trkVolume->setRange(0, 32767);
    trkVolume->setValue(64);
    auto *left = new QProgressBar(&window);
    auto *right = new QProgressBar(&window);
    left->setRange(0, 10);
    right->setRange(0, 10);
    SoundControls sound(&player, btnSound, trkVolume, left, right);
    QObject::connect(trkVolume, &QSlider::valueChanged, [&] { sound.trkVolumePropertiesChange(); });

    trkVolume->setValue(16384);
    EXPECT_EQ(ReadInteger(dir.path() + "/env/conf.ini", "USER", "VOLUME", 0), 16384);
    // The volume is the slider value over its maximum of 32767, about 0.5 here.
    EXPECT_NEAR(player.AudioVolumeLeft(), 16384 / 32767.0, 1e-9);
    sound.btnSoundClick();
    EXPECT_FALSE(sound.soundOn());
    // Turning the sound off sets the volume to 0 rather than the mute flag, and turning it back on
    // restores the slider volume.
    EXPECT_EQ(player.AudioVolumeLeft(), 0);
    sound.btnSoundClick();
    EXPECT_NEAR(player.AudioVolumeRight(), 16384 / 32767.0, 1e-9);
    EXPECT_FALSE(player.Mute());

    // The hook measures on the audio thread; the meters change on the UI thread.
    std::vector<int16_t> buffer{3113, -100, 3113, -100};
    sound.setSpeakerCheck(true);
    // At 6'000'000, SpeakerCheckSide gives Right, and the hook zeroes the right samples in place.
    // The meters show the peaks after silencing: 3113 reads 10 on the left, and the right reads 0.
    sound.playFrontAudioHook(6'000'000, buffer.data(), 2, 2);
    EXPECT_EQ(buffer, (std::vector<int16_t>{3113, 0, 3113, 0})); // right side silenced
    // The meter update is queued to the user-interface thread and arrives only when events run.
    QCoreApplication::processEvents();
    EXPECT_EQ(left->value(), 10);
    EXPECT_EQ(right->value(), 0);
    // Cleared so later tests do not read settings from the removed temporary folder.
    qunsetenv("ROVANA_PROGRAM_DIR");
}

// The meters fall to 0 whenever nothing plays, also when a level measured just before is
// still on its way to the user-interface thread.
TEST(SoundControls, MetersFallToZeroWhenNothingPlays)
{
    QWidget window;
    ScriptedMediaPlayer player;
    auto *left = new QProgressBar(&window);
    auto *right = new QProgressBar(&window);
    left->setRange(0, 10);
    right->setRange(0, 10);
    SoundControls sound(&player, new QToolButton(&window), new QSlider(&window), left, right);
    // The scripted player hands each fed buffer to the sound controls, as the audio thread would.
    player.SetAudioHook(true);
    player.SetOnAudioHook([&](PlayerTime pts, int16_t *samples, int frames, int channels) {
        sound.playFrontAudioHook(pts, samples, frames, channels);
    });
    std::vector<int16_t> loud{20000, -20000, 20000, -20000};
    auto feed = [&] { player.FeedAudio(0, loud.data(), 2, 2); };
    const struct
    {
        const char *what;
        std::function<void()> stop;
    } cases[] = {
        {"pause", [&] { player.FireState(psPause); }},
        {"stop", [&] { player.FireState(psStop); }},
        {"end", [&] { player.FireState(psEnd); }},
        {"failed open", [&] { emit player.OnOpenFailed("unreadable"); }},
        {"sound stops arriving",
         [&] {
             QElapsedTimer t;
             t.start();
             // 700 ms of events with no sound fed.
             while (t.elapsed() < 700)
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
         }},
    };
    for (const auto &c : cases) {
        feed();
        QCoreApplication::processEvents();
        ASSERT_GT(left->value(), 0) << c.what;
        // This level is measured but still queued when the stop condition fires, so a 0 reading
        // shows the late update was discarded.
        feed(); // measured, not yet shown
        c.stop();
        QCoreApplication::processEvents();
        EXPECT_EQ(left->value(), 0) << c.what;
        EXPECT_EQ(right->value(), 0) << c.what;
    }
}
