#pragma once

#include "richtext/PlainText.h"

#include <QRegularExpression>
#include <QStringList>

// The question texts of makeSampleTest(), in table order.
inline const QStringList &sampleQuestionTexts()
{
    static const QStringList texts{QStringLiteral("Столица России?"), QStringLiteral("Чётные числа"),
                                   QStringLiteral("Сопоставьте"), QStringLiteral("Сколько будет 2+2?"),
                                   QStringLiteral("По порядку")};
    return texts;
}

// The sample questions found in a rich-text document, in the order they appear; a paper copy
// puts the question's number in front ("1. ").
inline QStringList sampleQuestionsIn(const QByteArray &rtf)
{
    static const QRegularExpression number(QStringLiteral("^\\d+\\. "));
    QStringList found;
    for (QString line : richtext::rtfPlainText(rtf).split(QStringLiteral("\r\n"))) {
        line.remove(number);
        if (sampleQuestionTexts().contains(line))
            found.append(line);
    }
    return found;
}
