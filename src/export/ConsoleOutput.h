#pragma once
#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace rovana {

// Console tools end progress lines with "\r\r" at times; within one read each such pair
// becomes a single "\r" (pairs are taken left to right, so "\r\r\r" gives "\r\r"). A pair
// split between two reads is left as written.
QByteArray ReduceDoubleCarriageReturns(const QByteArray &read);

// Turns the successive reads of a child's output into text: each read is reduced as above
// and decoded as UTF-8, keeping a character that is split between two reads whole.
class ConsoleOutputAssembler
{
public:
    // The text of one read (the run's currentChunk).
    QString feed(const QByteArray &read);

private:
    QStringDecoder decoder_{QStringDecoder::Utf8};
};

// The last `count` non-empty lines of a tool's output, lines ending at "\n" or "\r", joined
// with "\n": what a failure message quotes.
QString LastOutputLines(const QString &output, int count);

} // namespace rovana
