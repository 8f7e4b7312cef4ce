#pragma once
// The controls ClipLibrary drives (drive list, category buttons, clip table), set up as the
// main window sets them up: the four category buttons exclusive, "All" checked.
#include "library/ClipLibrary.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <memory>

namespace rovana::testing {

struct LibraryControls
{
    LibraryControls()
    {
        for (QRadioButton *b : {&chkAll, &chkNormal, &chkEvent, &chkEmergency})
            group.addButton(b);
        chkAll.setChecked(true);
    }
    std::unique_ptr<ClipLibrary> NewLibrary()
    {
        return std::make_unique<ClipLibrary>(&cboDrive, &chkAll, &chkNormal, &chkEvent,
                                             &chkEmergency, &grdFilesTV);
    }

    QComboBox cboDrive;
    QRadioButton chkAll, chkNormal, chkEvent, chkEmergency;
    QButtonGroup group;
    QTableView grdFilesTV;
};

} // namespace rovana::testing
