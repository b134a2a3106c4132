#pragma once

#include "richtext/PlainText.h"

#include <QStringList>

// The question texts of makeSampleTest(), in table order.
inline const QStringList &sampleQuestionTexts()
{
    static const QStringList texts{QStringLiteral("Столица России?"), QStringLiteral("Чётные числа"),
                                   QStringLiteral("Сопоставьте"), QStringLiteral("Сколько будет 2+2?"),
                                   QStringLiteral("По порядку")};
    return texts;
}

// The sample questions found in a rich-text document, in the order they appear.
inline QStringList sampleQuestionsIn(const QByteArray &rtf)
{
    QStringList found;
    for (const QString &line : richtext::rtfPlainText(rtf).split(QStringLiteral("\r\n"))) {
        if (sampleQuestionTexts().contains(line))
            found.append(line);
    }
    return found;
}
