#include "platform/WholeFile.h"

#include <QSaveFile>

namespace rovana {
namespace {
WriteFault &fault()
{
    static WriteFault f;
    return f;
}
} // namespace

void SetWriteFault(WriteFault f) { fault() = std::move(f); }

bool WriteFileWhole(const QString &path, const QByteArray &data, QString *error)
{
    // QSaveFile writes a temporary file beside the target, fsyncs it and renames it over.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // QSaveFile buffers the data and commits even when flushing it fails (a full card), which
    // would rename an empty file over the old one: flush here and stop on failure.
    if (file.write(data) != data.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (fault() && !fault()(path)) {
        if (error)
            *error = QStringLiteral("Write interrupted");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace rovana
