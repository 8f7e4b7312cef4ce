#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace rovana::testing {

// A real clip of one black picture of the given size, made once per size and container by
// the ffmpeg tool and copied to `path`. Returns false when the tool failed.
bool MakeClip(const QString &path, int width, int height);

// A file holding `bytes` (not media), with its folders created.
bool MakeFile(const QString &path, const QByteArray &bytes = "not a clip");

// Sets a file's modification time.
bool SetModified(const QString &path, const QDateTime &time);

} // namespace rovana::testing
