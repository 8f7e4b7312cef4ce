#include "platform/FileNameBytes.h"

namespace rovana {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isEscape(char16_t c)
{
    return c >= 0xDC80 && c <= 0xDCFF;
}

// The length of the valid UTF-8 sequence starting at s[i] (1 to 4), or 0 when the byte does
// not start one. Overlong forms, encoded surrogates and values past U+10FFFF are invalid.
int validSequence(const unsigned char *s, qsizetype i, qsizetype n, char32_t *code)
{
    const unsigned char b = s[i];
    if (b < 0x80) {
        *code = b;
        return 1;
    }
    int length;
    char32_t value, minimum;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, value = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, value = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, value = b & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > n)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (s[i + k] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

} // namespace

QString PathFromBytes(const QByteArray &bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        char32_t code = 0;
        const int length = validSequence(s, i, n, &code);
        if (length == 0) {
            out += QChar(char16_t(kEscapeBase + s[i]));
            ++i;
            continue;
        }
        const char32_t one[1] = {code};
        out += QString::fromUcs4(one, 1);
        i += length;
    }
    return out;
}

QByteArray PathToBytes(const QString &path)
{
    QByteArray out;
    out.reserve(path.size());
    qsizetype start = 0; // the run of ordinary text not yet written
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        if (!isEscape(c))
            continue;
        // A surrogate pair never holds an escape: a low surrogate after a high one is text.
        if (i > 0 && path.at(i - 1).isHighSurrogate())
            continue;
        out += QStringView(path).mid(start, i - start).toUtf8();
        out += char(c - kEscapeBase);
        start = i + 1;
    }
    out += QStringView(path).mid(start).toUtf8();
    return out;
}

QString DisplayPath(const QString &path)
{
    if (!HasEscapedBytes(path))
        return path;
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (isEscape(out.at(i).unicode()) && !(i > 0 && out.at(i - 1).isHighSurrogate()))
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

bool HasEscapedBytes(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isEscape(path.at(i).unicode()) && !(i > 0 && path.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

} // namespace rovana
