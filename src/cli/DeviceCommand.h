#pragma once
#include <QStringList>

namespace rovana::cli {

// rovana device show|reset|set CARD_ROOT [FIELD=VALUE...]: the recorder's settings file.
int RunDeviceCommand(const QStringList &args);
// rovana clock set CARD_ROOT "YYYY-MM-DD HH:MM:SS": the recorder's clock file.
int RunClockCommand(const QStringList &args);
// rovana timezones: the time-zone list as "code=Display" lines, in the dialog's order.
int RunTimezonesCommand(const QStringList &args);

} // namespace rovana::cli
