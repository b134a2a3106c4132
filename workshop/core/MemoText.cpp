/*
 * Converts memo text between the editor's Unicode strings with LF and the stored bytes with CR LF,
 * separately for free texts and for lists of lines.
 */
#include "workshop/core/MemoText.h"

#include "common/Cp1251.h"
#include "common/Lines.h"

namespace memotext {

namespace {

QString unifyLineEnds(QString text)
{
    // The pair goes first: replacing CR alone first would turn each CR LF into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

QByteArray toStored(const QString &memo)
{
    // Line ends are unified beforehand so that an existing CR LF doesn't become CR CR LF.
    return cp1251::fromUnicode(unifyLineEnds(memo)).replace('\n', "\r\n");
}

QString fromStored(const QByteArray &stored)
{
    return unifyLineEnds(cp1251::toUnicode(stored));
}

QByteArray listToStored(const QString &memo)
{
    QByteArrayList items = lines::split(cp1251::fromUnicode(memo));
    while (!items.isEmpty() && items.constLast().isEmpty())
        items.removeLast();
    return lines::join(items);
}

QString listFromStored(const QByteArray &stored)
{
    QStringList items;
    for (const QByteArray &line : lines::split(stored))
        items.append(cp1251::toUnicode(line));
    return items.join(QLatin1Char('\n'));
}

}  // namespace memotext
