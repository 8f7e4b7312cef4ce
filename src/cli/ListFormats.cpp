#include "cli/ListFormats.h"

#include "platform/FileNameBytes.h"

namespace rovana::cli {
namespace {

// Each character is looked at once, so a backslash written by an escape is never escaped again.
// For example, `a<TAB>b\c` becomes `a\tb\\c`.
QByteArray tsvField(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        default:
            out += c;
        }
    }
    return PathToBytes(out);
}

QByteArray jsonString(const QString &text)
{
    QByteArray out = "\"";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pairHalf =
            text.at(i).isHighSurrogate() || (i > 0 && text.at(i - 1).isHighSurrogate());
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || (c >= 0xDC80 && c <= 0xDCFF && !pairHalf)) {
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0')).toLatin1();
        } else if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            out += text.mid(i, 2).toUtf8();
            ++i;
        } else {
            out += QString(text.at(i)).toUtf8();
        }
    }
    out += '"';
    return out;
}

} // namespace

QByteArray ClipListTsv(const QVector<ClipRecord> &rows)
{
    QByteArray out;
    for (const ClipRecord &r : rows) {
        // Fields are joined in the fixed order name, date, info, size, path, each line ending in
        // LF.
        out += tsvField(r.fileName) + '\t' + tsvField(r.dateText) + '\t' + tsvField(r.info) + '\t' +
               tsvField(r.sizeText) + '\t' + tsvField(r.path) + '\n';
    }
    return out;
}

QByteArray ClipListJson(const QVector<ClipRecord> &rows)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ClipRecord &r = rows[i];
        out += i == 0 ? "\n" : ",\n";
        // "bytes" is the raw numeric size, while "size" is the display text.
        out += "  {\"name\": " + jsonString(r.fileName) + ", \"date\": " + jsonString(r.dateText) +
               ", \"info\": " + jsonString(r.info) + ", \"size\": " + jsonString(r.sizeText) +
               ", \"bytes\": " + QByteArray::number(r.size) + ", \"path\": " + jsonString(r.path) +
               "}";
    }
    // An empty list gives "[]\n"; otherwise each object sits on its own line and the closing
    // bracket goes on a new line.
    out += rows.isEmpty() ? "]\n" : "\n]\n";
    return out;
}

} // namespace rovana::cli
