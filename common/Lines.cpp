/*
 * Splits bytes into items and joins them back, which turns every line ending into CR LF and ends
 * an unfinished last line.
 */
#include "common/Lines.h"

namespace lines {

QByteArrayList split(const QByteArray &text, qsizetype maxItems)
{
    QByteArrayList items;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && items.size() < maxItems; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        items.append(text.mid(start, i - start));
        // Without this step the LF of a CR LF pair would end a second, empty line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A final line break adds no empty item: "a\r\n" gives one item, "a\r\nb" gives two.
    if (start < text.size() && items.size() < maxItems)
        items.append(text.mid(start));
    return items;
}

QByteArray join(const QByteArrayList &items)
{
    QByteArray text;
    for (const QByteArray &item : items)
        text += item + "\r\n";
    return text;
}

qsizetype count(const QByteArray &text)
{
    return split(text).size();
}

}  // namespace lines
