#include "library/NaturalOrder.h"

namespace rovana {
namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype runEnd(QStringView s, qsizetype i, bool digits)
{
    while (i < s.size() && isDigit(s[i]) == digits)
        ++i;
    return i;
}

// Two runs of digits by value: leading zeros dropped, then the longer is larger, then text.
int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int NaturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digits = isDigit(a[i]);
        if (digits != isDigit(b[j]))
            break; // a number and other text: compared as text below
        const qsizetype ei = runEnd(a, i, digits), ej = runEnd(b, j, digits);
        const QStringView ra = a.mid(i, ei - i), rb = b.mid(j, ej - j);
        const int c = digits ? compareNumbers(ra, rb) : ra.compare(rb, Qt::CaseInsensitive);
        if (c != 0)
            return c;
        i = ei;
        j = ej;
    }
    const int rest = a.mid(i).compare(b.mid(j), Qt::CaseInsensitive);
    if (rest != 0)
        return rest;
    return a.compare(b);
}

} // namespace rovana
