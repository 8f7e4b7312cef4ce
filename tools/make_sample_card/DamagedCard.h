#pragma once
// A card as a power cut leaves it: a normal sample card whose files are then damaged the way
// an interrupted recorder damages them.
#include "make_sample_card/CardBuilder.h"

#include <QString>
#include <QStringList>

namespace rovana::sample {

// Where the damage lies (full paths), so tests can tell each file apart.
struct DamagedCardFiles
{
    QString cutAtHalf;        // Normal/: a clip cut at half its length
    QString zeroBytes;        // Normal/: a clip of zero bytes
    QString indexMissing;     // Event/: a clip whose "idx1" index chunk is gone (now JUNK)
    QString telemetryCut;     // Event/: a clip ending inside its "gsen" chunk
    QString shortSettings;    // __system_ini.cfg cut to 10 bytes
    QString unreadableFolder; // Emergency/, mode 000 (still readable for root)
    // Files that look like clips by name but are something else, or whose name is not UTF-8.
    QString fifoClip;        // Normal/fifo.avi, a FIFO nobody writes to
    QString linkToFifo;      // Normal/link-to-fifo.avi, a symbolic link to it
    QString folderClip;      // Event/folder.avi, a folder
    QByteArray oddNamedClip; // Normal/ + bytes FF FE + ".avi": an intact copy of a clip
};

// Builds the card at options.root (at least two clips per category) and damages it. False
// with a reason in `error`.
bool BuildDamagedCard(CardOptions options, DamagedCardFiles *files, QString *error);

} // namespace rovana::sample
