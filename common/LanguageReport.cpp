/*
 * Writes a language report as text lines and reads it back. formatReport escapes the free-text
 * fields, so the tabs and line breaks it adds itself are the only real separators; parseReport
 * splits on those first and unescapes each field afterwards. A change to the fields or escapes on
 * one side needs the matching change on the other.
 */
#include "common/LanguageReport.h"

namespace {

QString escaped(QString field)
{
    // Backslashes must be doubled first; done last, this would also double the ones just added for
    // tabs and line breaks.
    field.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    field.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    field.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return field;
}

QString unescaped(const QString &field)
{
    QString text;
    for (int i = 0; i < field.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const QChar next = field[++i];
        // Any other escaped character stands for itself, so two backslashes followed by t read
        // back as one backslash and t, not as a tab.
        text += next == QLatin1Char('t') ? QChar('\t') : next == QLatin1Char('n') ? QChar('\n') : next;
    }
    return text;
}

}  // namespace

QString formatReport(const LanguageReport &report)
{
    QString text;
    for (const TranslatableText &item : report.texts) {
        text += QStringList{item.kind == TranslatableText::Property ? QStringLiteral("T") : QStringLiteral("M"),
                            escaped(item.key), escaped(item.builtIn), escaped(item.fileValue),
                            item.covered ? QStringLiteral("1") : QStringLiteral("0")}
                    .join(QLatin1Char('\t')) +
                QLatin1Char('\n');
    }
    for (const QString &key : report.unreachedKeys)
        text += QStringLiteral("U\t") + escaped(key) + QLatin1Char('\n');
    return text;
}

LanguageReport parseReport(const QString &text)
{
    LanguageReport report;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Empty fields are kept, so a text without a file value still counts five fields.
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Lines with another mark or field count are skipped without an error.
        if (fields.size() == 2 && fields[0] == QLatin1String("U")) {
            report.unreachedKeys.append(unescaped(fields[1]));
        } else if (fields.size() == 5 && (fields[0] == QLatin1String("T") || fields[0] == QLatin1String("M"))) {
            report.texts.append({fields[0] == QLatin1String("T") ? TranslatableText::Property : TranslatableText::Message,
                                 unescaped(fields[1]), unescaped(fields[2]), unescaped(fields[3]),
                                 fields[4] == QLatin1String("1")});
        }
    }
    return report;
}

