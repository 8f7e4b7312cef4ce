#pragma once
#include <QString>

namespace rovana {

// Whether `path` names a regular file (after following links) that can be opened for reading,
// found without waiting on FIFOs or devices. On refusal `message` (when given) receives the
// text to show: "<path> is not a regular file" for a folder, FIFO, socket or device, else
// "Cannot open file "<path>". <system's reason>".
bool CheckRegularFile(const QString &path, QString *message = nullptr);

QString NotRegularFileText(const QString &path);
QString CannotOpenFileText(const QString &path, int error);

} // namespace rovana
