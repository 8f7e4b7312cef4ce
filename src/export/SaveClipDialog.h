#pragma once
#include <QFileDialog>

namespace rovana {

// The save dialog of the rear clip. Qt's own dialog refuses a typed name in a folder that
// does not exist; this one returns it, so that the export can ask whether to create the
// folder.
class SaveClipDialog : public QFileDialog
{
    Q_OBJECT
public:
    using QFileDialog::QFileDialog;
    void accept() override;
};

} // namespace rovana
