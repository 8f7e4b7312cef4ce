#pragma once
#include "export/ExportTimeline.h"
#include "export/VideoExportJob.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace rovana {

// "Export video": the stretch (editable times on the timeline: from the trip's start for a
// clip of a trip, else from the clip's start), the layout, the overlay, original-quality
// copy and the file; then percent done and Cancel while the export runs. A trip's stretch
// takes the trip's clips in trip order; a lone clip's goes on into the clips after it.
class VideoExportDialog : public QDialog
{
    Q_OBJECT
public:
    VideoExportDialog(ExportTimeline timeline, std::optional<double> from, std::optional<double> to,
                      int speedUnit, const QString &file, QWidget *parent = nullptr);
    ~VideoExportDialog() override;

    QLineEdit *edtFrom = nullptr;
    QLineEdit *edtTo = nullptr;
    QComboBox *cboLayout = nullptr;
    QCheckBox *chkOverlay = nullptr;
    QCheckBox *chkCopy = nullptr;
    QLabel *lblCopyNote = nullptr;
    QLineEdit *edtFile = nullptr;
    QPushButton *btnBrowse = nullptr;
    QProgressBar *prbDone = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnCancel = nullptr;

    // The request the controls describe; empty with the reason in `error` when a field is
    // wrong.
    std::optional<VideoExportRequest> request(QString *error) const;
    bool running() const { return job_ && job_->running(); }

    // Export pressed: starts the export of the controls' request.
    void btnExportClick();
    // Cancel pressed: stops a running export, else closes.
    void btnCancelClick();

signals:
    void exportEnded(bool succeeded, const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void updateCopyChoice();
    void finished(bool succeeded, const QString &message);
    bool askStop();

    ExportTimeline timeline_;
    int speedUnit_;
    std::unique_ptr<VideoExportJob> job_;
};

} // namespace rovana
