#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace rovana {

// Writes `data` as the whole new content of `path`: into a temporary file in the same
// folder, flushed to the disk, then renamed over the old file. A failure at any step leaves
// the previous file as it was. Returns false with the system's error text in `error`.
//
// The temporary file is named "<name>.rovana-tmp-XXXXXX" (six letters or digits). Such files
// that a write cut off earlier (power lost, card pulled, program killed) left in the folder are
// removed before the next write there; no other file is touched.
bool WriteFileWhole(const QString &path, const QByteArray &data, QString *error = nullptr);

// Whether a file name is one of those temporary files.
bool IsWriteLeftoverName(const QByteArray &name);

// Test seam: called after the temporary file is written and before the rename; returning
// false makes the write fail there (as a full card or a pulled card would).
using WriteFault = std::function<bool(const QString &path)>;
void SetWriteFault(WriteFault fault);

} // namespace rovana
