#pragma once
#include "library/ClipCategory.h"
#include "library/ClipRecord.h"
#include "library/ProbeCache.h"

#include <QVector>

namespace rovana {

// The clips of one category folder (folder text ending in "/"), in listing order: every
// ".avi" file, then every ".mp4" file, extension case ignored, each group by name. Hidden
// files (names starting with "."), folders and special files are left out. The "Info."
// values are not filled in (see FillInfo). A missing folder gives no rows; `found` tells
// the two apart from an empty folder.
QVector<ClipRecord> ListClipFolder(const QString &folder, bool *found = nullptr);

ProbeKey ProbeKeyOf(const ClipRecord &record);

// Probes every record whose info is not known yet, through the shared cache, on worker
// threads; returns when all are filled.
void FillInfo(QVector<ClipRecord> &records);

// The catalogue of a card (root ending in "/") for a category, as the clip table lists it
// after a fresh rebuild: folders in category order, missing ones skipped, info filled.
QVector<ClipRecord> ListClipCatalogue(const QString &cardRoot, ClipCategory category);

} // namespace rovana
