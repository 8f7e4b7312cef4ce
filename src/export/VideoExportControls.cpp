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
    for (QToolButton *b : {btnMarkIn, btnMarkOut})
        b->setFocusPolicy(Qt::NoFocus);
    connect(btnMarkIn, &QToolButton::clicked, this, [this] { GuardHandler([this] { MarkIn(); }); });
    connect(btnMarkOut, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { MarkOut(); }); });
    // The bar moves as the clip plays; a new clip shows without the old marks.
    connect(bar_, &QSlider::rangeChanged, this, [this] { refreshMarks(); });
    lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (lastFolder_.isEmpty() || !QFileInfo(lastFolder_).isDir())
        lastFolder_ = QDir::homePath();
}

void VideoExportControls::refreshMarks()
{
    const QString clip = links_.currentClip ? links_.currentClip() : QString();
    if (clip != marks.clip())
        marks.reset(clip);
    const double length = seconds(links_.durationUs ? links_.durationUs() : 0);
    bar_->setExportStretch(marks.inFraction(length), marks.outFraction(length));
}

void VideoExportControls::MarkIn()
{
    refreshMarks();
    if (marks.clip().isEmpty())
        return;
    marks.markIn(seconds(links_.positionUs()));
    refreshMarks();
}

void VideoExportControls::MarkOut()
{
    refreshMarks();
    if (marks.clip().isEmpty())
        return;
    marks.markOut(seconds(links_.positionUs()));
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
    const QString clip = marks.clip();
    if (clip.isEmpty()) {
        ShowMessage(QStringLiteral("There is no selected file!"));
        return;
    }
    if (dialog_) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    const QString file =
        QDir(lastFolder_)
            .filePath(ClipBaseName(clip).isEmpty() ? QStringLiteral("export.mp4")
                                                   : ClipBaseName(clip) + QStringLiteral(".mp4"));
    dialog_ = new VideoExportDialog(ClipAndFollowing(clip), marks.in(), marks.out(),
                                    links_.speedUnit ? links_.speedUnit() : 0, file, window_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &VideoExportDialog::exportEnded, this, [this](bool ok, const QString &) {
        if (ok && dialog_)
            lastFolder_ = QFileInfo(dialog_->edtFile->text()).absolutePath();
    });
    dialog_->show();
}

} // namespace rovana
