/*
 * Cleans each read of a console tool's output before decoding it, and picks the last meaningful
 * lines of collected output. The decoder keeps its state between feeds, so reads must be fed in
 * order.
 */
#include "export/ConsoleOutput.h"

#include <QRegularExpression>

namespace rovana {

QByteArray ReduceDoubleCarriageReturns(const QByteArray &read)
{
    QByteArray result = read;
    result.replace("\r\r", "\r");
    return result;
}

QString ConsoleOutputAssembler::feed(const QByteArray &read)
{
    return decoder_.decode(ReduceDoubleCarriageReturns(read));
}

QString LastOutputLines(const QString &output, int count)
{
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    QStringList lines = output.split(lineEnd, Qt::SkipEmptyParts);
    // Lines made only of spaces are dropped too, so they do not use up any of the count.
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

} // namespace rovana
