/*
 * Turns the typed list of names into the learners to add. batchLines cuts the text into CP1251
 * lines, then planBatch filters them against the group's names and gives the remaining ones their
 * password digests; neither touches a table.
 */
#include "admin/core/UserBatch.h"

#include "common/Cp1251.h"
#include "testdoc/Digest.h"

#include <QRegularExpression>
#include <QSet>

namespace admin {

QByteArrayList batchLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The pair comes first in the pattern, or "\r\n" would match as two breaks with an empty line
    // between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // A final line break ends the last line; it does not start another.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QByteArrayList result;
    result.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        result.append(cp1251::fromUnicode(line));
    return result;
}

QVector<BatchUser> planBatch(const QByteArrayList &lines, const QByteArrayList &namesInGroup, BatchPassword passwords)
{
    // Keys are in upper case, so "ivanov" after "IVANOV" is skipped, while the user keeps the
    // spelling as typed.
    QSet<QByteArray> taken;
    for (const QByteArray &name : namesInGroup)
        taken.insert(cp1251::toUpper(name));
    QVector<BatchUser> users;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QByteArray key = cp1251::toUpper(line);
        if (taken.contains(key))
            continue;
        taken.insert(key);
        const QByteArray digest = passwords == BatchPassword::FirstFourLetters ? DigestText(line.left(4))
                                                                               : EmptyPasswordDigest();
        users.append({line, digest});
    }
    return users;
}

}  // namespace admin
