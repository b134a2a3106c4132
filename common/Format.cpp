/*
 * Expands placeholders in one left-to-right pass, so percent signs inside an inserted argument are
 * not expanded again.
 */
#include "common/Format.h"

QString formatMessage(const QString &pattern, const QStringList &arguments)
{
    QString out;
    out.reserve(pattern.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const QChar kind = pattern[i + 1];
        if (kind == QLatin1Char('%')) {
            out += kind;
            ++i;
        } else if (kind == QLatin1Char('s') || kind == QLatin1Char('d')) {
            // Placeholders beyond the last argument become empty text and surplus arguments are
            // ignored: "%s-%d" with the single argument "a" gives "a-".
            out += next < arguments.size() ? arguments[next] : QString();
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
