/*
 * Adds the mark buttons, keeps the marks and the seek bar's drawn stretch in step with the playing
 * timeline, and opens one export dialog at a time. Playing state comes only from the Links
 * callbacks: with a trip place the timeline is the trip and positions become trip seconds. The
 * dialog is held in a QPointer and deletes itself on close.
 */
#include "export/VideoExportControls.h"

#include "export/ExportCommands.h"
#include "export/VideoExportDialog.h"
#include "platform/Messages.h"
#include "widgets/SeekBar.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QToolButton>

namespace rovana {

VideoExportControls::VideoExportControls(SeekBar *bar, QWidget *window, Links links)
    : QObject(window), bar_(bar), window_(window), links_(std::move(links))
{
    btnMarkIn = new QToolButton(window);
    btnMarkIn->setObjectName(QStringLiteral("btnMarkIn"));
    btnMarkIn->setText(QStringLiteral("["));
    btnMarkIn->setToolTip(tr("Start of the stretch to export (I)"));
    btnMarkOut = new QToolButton(window);
    btnMarkOut->setObjectName(QStringLiteral("btnMarkOut"));
    btnMarkOut->setText(QStringLiteral("]"));
    btnMarkOut->setToolTip(tr("End of the stretch to export (O)"));
    // Without focus, a click leaves keyboard focus where it was.
    for (QToolButton *b : {btnMarkIn, btnMarkOut})
        b->setFocusPolicy(Qt::NoFocus);
    connect(btnMarkIn, &QToolButton::clicked, this, [this] { GuardHandler([this] { MarkIn(); }); });
    connect(btnMarkOut, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { MarkOut(); }); });
    // The bar moves as the clip plays; a new clip shows without the old marks.
    connect(bar_, &QSlider::rangeChanged, this, [this] { refreshMarks(); });
    // The first suggested export folder is Movies, or home when there is none.
    lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (lastFolder_.isEmpty() || !QFileInfo(lastFolder_).isDir())
        lastFolder_ = QDir::homePath();
}

ExportTimeline VideoExportControls::timeline() const
{
    // A trip takes precedence; a missing callback counts as no trip, no clip or zero length.
    if (const auto place = links_.tripPlace ? links_.tripPlace() : std::nullopt)
        return TripExportTimeline(place->trip);
    return ClipExportTimeline(links_.currentClip ? links_.currentClip() : QString(),
                              seconds(links_.durationUs ? links_.durationUs() : 0));
}

double VideoExportControls::position() const
{
    // A negative position is read as zero before it is turned into trip time.
    const double clipSeconds = seconds(std::max<qint64>(links_.positionUs(), 0));
    if (const auto place = links_.tripPlace ? links_.tripPlace() : std::nullopt)
        return TripSecondsAt(place->trip, place->clip, clipSeconds);
    return clipSeconds;
}

void VideoExportControls::refreshMarks()
{
    const ExportTimeline now = timeline();
    // Any change of key, including to an empty one, clears both marks.
    if (now.key != marks.clip())
        marks.reset(now.key);
    bar_->setExportStretch(marks.inFraction(now.seconds), marks.outFraction(now.seconds));
}

void VideoExportControls::MarkIn()
{
    // Refreshing first resets marks left from another timeline, so the new mark is never paired
    // with a stale one.
    refreshMarks();
    // Without a timeline key there is nothing to mark on.
    if (marks.clip().isEmpty())
        return;
    marks.markIn(position());
    refreshMarks();
}

void VideoExportControls::MarkOut()
{
    refreshMarks();
    if (marks.clip().isEmpty())
        return;
    marks.markOut(position());
    refreshMarks();
}

bool VideoExportControls::exportRunning() const
{
    return dialog_ && dialog_->running();
}

void VideoExportControls::StopExport()
{
    if (dialog_)
        delete dialog_.data(); // its export stops and removes its file
}

void VideoExportControls::mnuExportVideoClick()
{
    refreshMarks();
    ExportTimeline now = timeline();
    if (now.key.isEmpty()) {
        ShowMessage(QStringLiteral("There is no selected file!"));
        return;
    }
    // A second request brings the open dialog forward.
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    // A lone clip's stretch may run on into the clips after it in its folder.
    if (!now.trip)
        now.clips = ClipAndFollowing(now.key);
    // The suggested file takes the first clip's base name in the last folder used; an empty base
    // name falls back to export.mp4.
    const QString clip = now.clips.value(0);
    const QString file =
        QDir(lastFolder_)
            .filePath(ClipBaseName(clip).isEmpty() ? QStringLiteral("export.mp4")
                                                   : ClipBaseName(clip) + QStringLiteral(".mp4"));
    // The dialog gets the marks as they stand now.
    dialog_ = new VideoExportDialog(std::move(now), marks.in(), marks.out(),
                                    links_.speedUnit ? links_.speedUnit() : 0, file, window_);
    // Closing it nulls dialog_, so the next menu click opens a new one.
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &VideoExportDialog::exportEnded, this, [this](bool ok, const QString &) {
        // Only a successful export moves the suggested folder; dialog_ is checked because it may
        // already be gone.
        if (ok && dialog_)
            lastFolder_ = QFileInfo(dialog_->edtFile->text()).absolutePath();
    });
    dialog_->show();
}

} // namespace rovana
