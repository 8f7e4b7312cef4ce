/*
 * Builds the export dialog from a timeline and optional marks, turns its controls into a
 * VideoExportRequest and drives one VideoExportJob at a time. Export checks the fields through
 * request(), creates the job, wires its progress to the bar and its finished signal back here,
 * then starts it. Cancel either stops a running job or closes the dialog. When the job finishes,
 * Export is enabled again, the outcome is shown, and the dialog is accepted on success. Closing or
 * rejecting while a job runs asks first and, on yes, cancels and destroys the job before the
 * dialog goes.
 */
#include "export/VideoExportDialog.h"

#include "export/ExportMedia.h"
#include "export/ExportStretch.h"
#include "platform/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace rovana {

VideoExportDialog::VideoExportDialog(ExportTimeline timeline, std::optional<double> from,
                                     std::optional<double> to, int speedUnit, const QString &file,
                                     QWidget *parent)
    : QDialog(parent), timeline_(std::move(timeline)), speedUnit_(speedUnit)
{
    setObjectName(QStringLiteral("VideoExportDialog"));
    setWindowTitle(tr("Export video"));
    auto *form = new QFormLayout;
    // The default end is the timeline's length; when that is zero or less, the first clip's own
    // length from MediaSeconds is used instead.
    double length = timeline_.seconds;
    if (length <= 0 && !timeline_.clips.isEmpty())
        length = MediaSeconds(timeline_.clips.first());
    edtFrom = new QLineEdit(StretchTimeText(from.value_or(0)), this);
    // A missing end takes that length, clamped at 0, so a length of -1 shows as 0.
    edtTo = new QLineEdit(StretchTimeText(to.value_or(std::max(0.0, length))), this);
    for (QLineEdit *e : {edtFrom, edtTo})
        e->setToolTip(timeline_.trip
                          ? tr("Seconds from the start of the trip, or h:mm:ss; the trip's "
                               "clips are taken in the trip's order")
                          : tr("Seconds from the start of the clip, or h:mm:ss; a stretch past "
                               "the clip's end goes on into the next clips"));
    form->addRow(tr("From"), edtFrom);
    form->addRow(tr("To"), edtTo);

    cboLayout = new QComboBox(this);
    // Each item stores its ExportLayout as int data, and request() and updateCopyChoice() read the
    // layout back from that data, not from the index.
    cboLayout->addItem(tr("Front"), int(ExportLayout::Front));
    cboLayout->addItem(tr("Rear"), int(ExportLayout::Rear));
    cboLayout->addItem(tr("Picture in picture"), int(ExportLayout::Pip));
    cboLayout->addItem(tr("Side by side"), int(ExportLayout::Side));
    // Index 3 is the fourth item added, Side by side, which matches the request's default layout;
    // this relies on the order of the addItem calls above.
    cboLayout->setCurrentIndex(3);
    form->addRow(tr("Layout"), cboLayout);

    chkOverlay = new QCheckBox(tr("Date and time, speed and position on the picture"), this);
    chkOverlay->setChecked(true);
    form->addRow(tr("Overlay"), chkOverlay);
    chkCopy = new QCheckBox(tr("Original quality (no re-encoding)"), this);
    lblCopyNote = new QLabel(tr("Copies one camera's picture as recorded, without the overlay. "
                                "The stretch is cut at the nearest key frames, so it may begin "
                                "and end a little off the marks."),
                             this);
    lblCopyNote->setWordWrap(true);
    form->addRow(QString(), chkCopy);
    form->addRow(QString(), lblCopyNote);

    auto *fileRow = new QHBoxLayout;
    edtFile = new QLineEdit(file, this);
    btnBrowse = new QPushButton(tr("Browse…"), this);
    fileRow->addWidget(edtFile);
    fileRow->addWidget(btnBrowse);
    form->addRow(tr("File (MP4)"), fileRow);

    prbDone = new QProgressBar(this);
    prbDone->setRange(0, 100);
    prbDone->setValue(0);
    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    btnExport = new QPushButton(tr("Export"), this);
    btnExport->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnCancel);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(prbDone);
    outer->addWidget(lblStatus);
    outer->addLayout(buttons);
    setMinimumWidth(520);

    // Any change to the copy box or the layout applies the rules between copy, layout and overlay
    // again.
    connect(chkCopy, &QCheckBox::toggled, this, [this] { updateCopyChoice(); });
    connect(cboLayout, &QComboBox::currentIndexChanged, this, [this] { updateCopyChoice(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getSaveFileName(
            this, tr("Export video"), edtFile->text(), tr("MP4 video (*.mp4)"));
        if (!chosen.isEmpty())
            edtFile->setText(chosen);
    });
    // Applied once here, so the initial Side by side choice starts with copy disabled.
    updateCopyChoice();
}

VideoExportDialog::~VideoExportDialog() = default;

void VideoExportDialog::updateCopyChoice()
{
    // A copy takes one camera as recorded: no overlay, no two-picture layout.
    const auto layout = ExportLayout(cboLayout->currentData().toInt());
    const bool oneCamera = layout == ExportLayout::Front || layout == ExportLayout::Rear;
    // Order matters: copy is cleared for a two-picture layout first, and only then does the
    // overlay follow the copy box. Going from Front with copy to Side therefore enables the
    // overlay again, though it stays unchecked.
    chkCopy->setEnabled(oneCamera);
    if (!oneCamera)
        chkCopy->setChecked(false);
    chkOverlay->setEnabled(!chkCopy->isChecked());
    if (chkCopy->isChecked())
        chkOverlay->setChecked(false);
}

std::optional<VideoExportRequest> VideoExportDialog::request(QString *error) const
{
    const auto from = ParseStretchTime(edtFrom->text());
    const auto to = ParseStretchTime(edtTo->text());
    // An unreadable time stops here, before the order is checked; the wording depends on whether
    // times count from the trip's start or the clip's start.
    if (!from || !to) {
        *error = timeline_.trip ? tr("The times are seconds from the trip's start or h:mm:ss.")
                                : tr("The times are seconds from the clip's start or h:mm:ss.");
        return std::nullopt;
    }
    // Equal times are refused too, so 10 to 10 is not exported.
    if (*to <= *from) {
        *error = tr("The end of the stretch must lie after its start.");
        return std::nullopt;
    }
    QString file = edtFile->text().trimmed();
    if (file.isEmpty()) {
        *error = tr("Choose the file to export to.");
        return std::nullopt;
    }
    // A name without a suffix gets .mp4, so "drive" becomes "drive.mp4"; a name with any other
    // suffix is kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".mp4");
    VideoExportRequest r;
    // ClipsReached gives the clips the stretch covers and their starts, measuring lengths with
    // MediaSeconds; an empty list means there is nothing to export.
    const ReachedClips reached = ClipsReached(timeline_, *from, *to, MediaSeconds);
    r.clips = reached.clips;
    r.clipStarts = reached.starts;
    if (r.clips.isEmpty()) {
        *error = timeline_.trip ? tr("No clip of the trip lies in the stretch.")
                                : tr("The clip cannot be read.");
        return std::nullopt;
    }
    r.from = *from;
    r.to = *to;
    r.layout = ExportLayout(cboLayout->currentData().toInt());
    r.overlay = chkOverlay->isChecked();
    r.copy = chkCopy->isChecked();
    r.output = file;
    r.speedUnit = speedUnit_;
    return r;
}

void VideoExportDialog::btnExportClick()
{
    // A second press while a job runs is ignored, so only one job exists at a time.
    if (running())
        return;
    QString error;
    const auto r = request(&error);
    if (!r) {
        lblStatus->setText(error);
        return;
    }
    // Shows the name actually used, including any added .mp4 suffix.
    edtFile->setText(r->output);
    // Replacing job_ destroys any earlier, no longer running job together with its connections.
    job_ = std::make_unique<VideoExportJob>(*r);
    connect(job_.get(), &VideoExportJob::progress, prbDone, &QProgressBar::setValue);
    connect(job_.get(), &VideoExportJob::finished, this,
            [this](bool ok, const QString &message) { finished(ok, message); });
    prbDone->setValue(0);
    // A start refused before the tool runs emits no finished signal, so the message is shown here
    // and the job is dropped.
    if (!job_->start()) {
        lblStatus->setText(job_->message());
        job_.reset();
        return;
    }
    // One decimal, so 12.345 s shows as 12.3 s.
    lblStatus->setText(tr("Exporting %1 s of video…").arg(job_->stretchSeconds(), 0, 'f', 1));
    btnExport->setEnabled(false);
    btnCancel->setText(tr("Cancel"));
}

void VideoExportDialog::btnCancelClick()
{
    // While a job runs, Cancel only asks it to stop; the dialog stays open until finished reports
    // the cancel.
    if (running()) {
        job_->cancel();
        return;
    }
    QDialog::reject();
}

void VideoExportDialog::finished(bool succeeded, const QString &message)
{
    btnExport->setEnabled(true);
    lblStatus->setText(message);
    // On success the bar shows full, whatever the last progress value was.
    if (succeeded)
        prbDone->setValue(100);
    // exportEnded goes out before any message is shown or the dialog closes.
    emit exportEnded(succeeded, message);
    if (succeeded) {
        ShowMessage(message);
        QDialog::accept();
    } else if (!message.startsWith(QStringLiteral("The export was cancelled"))) {
        ShowError(message);
    }
}

// Returns true when the dialog may close: either no job runs, or the user agreed to stop it.
// Destroying the job waits for its end and holds back its finished signal, so finished() is not
// called here.
bool VideoExportDialog::askStop()
{
    if (!running())
        return true;
    if (!AskYesNo(tr("Stop the export and close?")))
        return false;
    job_->cancel();
    job_.reset(); // waits for the tool to end and removes its file
    return true;
}

// Escape and other rejects go through the same question as closing the window.
void VideoExportDialog::reject()
{
    if (askStop())
        QDialog::reject();
}

void VideoExportDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the user chooses to go on exporting.
    if (askStop())
        event->accept();
    else
        event->ignore();
}

} // namespace rovana
