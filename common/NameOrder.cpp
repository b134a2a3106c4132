/*
 * Compares names in steps, each deciding only what the one before left equal: letters and whole
 * runs of digits, then е against ё, then plain code order. Only identical texts therefore compare
 * as zero. Windows-1251 names are converted to Unicode and take the same path, and both sorts rest
 * on compareNames.
 */
#include "common/NameOrder.h"

#include "common/Cp1251.h"

#include <algorithm>

namespace names {

namespace {

// The letter a name is filed under: lower case, ё as е.
char16_t filed(QChar c)
{
    const char16_t lower = c.toLower().unicode();
    // In Unicode ё comes after я, so its own code would file it behind the whole alphabet.
    return lower == u'ё' ? u'е' : lower;
}

// Ties of the filing order: the name with е where the other has ё comes first.
int yoOrder(QStringView a, QStringView b)
{
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
        const bool yoA = filed(a[i]) == u'е' && a[i].toLower() == QChar(u'ё');
        const bool yoB = filed(b[i]) == u'е' && b[i].toLower() == QChar(u'ё');
        if (yoA != yoB)
            return yoA ? 1 : -1;
    }
    return 0;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype digitsEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && isDigit(text[from]))
        ++from;
    return from;
}

// Two runs of digits by the numbers they write, of any length: "9" before "10", "7" with "007".
int compareNumbers(QStringView a, QStringView b)
{
    // The last digit is always kept, so "000" becomes "0" and not an empty run.
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.sliced(1);
    // Without leading zeros the longer run is the larger number, and at equal length character
    // order is number order. Nothing is converted to an integer, so long runs cannot overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

int compareNames(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs are compared whole only when both names have a digit here: "5А" against "10 класс"
        // compares 5 with 10 and gives -1, where single characters would put "1" first.
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype endA = digitsEnd(a, i);
            const qsizetype endB = digitsEnd(b, j);
            if (const int number = compareNumbers(a.sliced(i, endA - i), b.sliced(j, endB - j)))
                return number;
            // Equal numbers may differ in length, so each side moves past its own run: one place
            // for "7", three for "007".
            i = endA;
            j = endB;
            continue;
        }
        const char16_t x = filed(a[i]);
        const char16_t y = filed(b[j]);
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // All compared parts were equal, so the name that ends first comes first.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    if (const int yo = yoOrder(a, b))
        return yo;
    return a.compare(b, Qt::CaseSensitive);
}

int compareNames(QByteArrayView a, QByteArrayView b)
{
    return compareNames(cp1251::toUnicode(a), cp1251::toUnicode(b));
}

void sortNames(QStringList &list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return compareNames(a, b) < 0; });
}

void sortNames(QByteArrayList &list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const QByteArray &a, const QByteArray &b) { return compareNames(a, b) < 0; });
}

}  // namespace names
