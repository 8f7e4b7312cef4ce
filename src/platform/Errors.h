#pragma once
#include <QString>
#include <stdexcept>

namespace rovana {

// An error raised inside a handler; the handler stops and the one error display shows the
// text (see GuardHandler).
class RovanaError : public std::runtime_error
{
public:
    explicit RovanaError(const QString &message)
        : std::runtime_error(message.toStdString()), text(message)
    {}
    QString text;
};

} // namespace rovana
