/*
 * Turns the outcome of OpenRegularFile into a yes/no answer and, on refusal, into the message
 * text. The two text builders are public so other callers word the same errors alike.
 */
#include "platform/FileCheck.h"

#include "platform/FileNameBytes.h"
#include "platform/RegularFile.h"

#include <cstring>

namespace rovana {

QString NotRegularFileText(const QString &path)
{
    return QStringLiteral("%1 is not a regular file").arg(DisplayPath(path));
}

QString CannotOpenFileText(const QString &path, int error)
{
    return QStringLiteral("Cannot open file \"%1\". %2")
        .arg(DisplayPath(path), QString::fromLocal8Bit(std::strerror(error)));
}

bool CheckRegularFile(const QString &path, QString *message)
{
    const OpenedFile f = OpenRegularFile(PathToBytes(path).constData());
    if (f.status == OpenFileStatus::Ok) {
        ::close(f.fd);
        return true;
    }
    if (message) {
        *message = f.status == OpenFileStatus::NotRegular ? NotRegularFileText(path)
                                                          : CannotOpenFileText(path, f.error);
    }
    return false;
}

} // namespace rovana
