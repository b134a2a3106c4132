#include "common/NameOrder.h"

#include "common/Cp1251.h"

#include <algorithm>

namespace names {

namespace {

// The letter a name is filed under: lower case, ё as е.
char16_t filed(QChar c)
{
    const char16_t lower = c.toLower().unicode();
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

}  // namespace

int compareNames(QStringView a, QStringView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = filed(a[i]);
        const char16_t y = filed(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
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
