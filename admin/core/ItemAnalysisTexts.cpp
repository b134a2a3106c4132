#include "admin/core/ItemAnalysisTexts.h"

#include "common/Cp1251.h"

namespace itemtexts {

QStringList itemHeadings()
{
    return {QStringLiteral("№"),
            QStringLiteral("Вопрос"),
            QStringLiteral("N"),
            QStringLiteral("Лёгкость, %"),
            QStringLiteral("Дискриминация"),
            QStringLiteral("Частый неверный ответ"),
            QStringLiteral("Доля, %"),
            QStringLiteral("Отметка")};
}

QStringList itemRow(const ItemStats &item)
{
    const ResponseCount *wrong = item.topWrongAnswer();
    return {QString::number(item.number),
            cp1251::toUnicode(item.text),
            QString::number(item.n),
            figure(item.facility),
            figure(item.discrimination),
            wrong ? cp1251::toUnicode(wrong->answer) : kDash,
            wrong ? figure(wrong->share) : kDash,
            itemFlagText(item.flags)};
}

QStringList responseHeadings()
{
    return {QStringLiteral("Ответ"), QStringLiteral("Количество"), QStringLiteral("Доля, %"),
            QStringLiteral("Верно")};
}

QStringList responseRow(const ResponseCount &response)
{
    return {cp1251::toUnicode(response.answer), QString::number(response.count), figure(response.share),
            response.right ? QStringLiteral("да") : QStringLiteral("нет")};
}

QVector<QPair<QString, QString>> summaryLines(const TestSummary &summary)
{
    return {
        {QStringLiteral("Попыток"), QString::number(summary.attempts)},
        {QStringLiteral("Среднее, %"), figure(summary.mean)},
        {QStringLiteral("Медиана, %"), figure(summary.median)},
        {QStringLiteral("Стандартное отклонение, %"), figure(summary.sd)},
        {QStringLiteral("Альфа Кронбаха (KR-20)"), figure(summary.alpha, 2)},
        {QStringLiteral("Попыток со всеми вопросами"), QString::number(summary.alphaAttempts)},
    };
}

QVector<QPair<QString, QString>> histogramLines(const TestSummary &summary)
{
    QVector<QPair<QString, QString>> lines;
    for (int bin = 0; bin < TestSummary::kBins; ++bin)
        lines.append({binLabel(bin), QString::number(summary.histogram[size_t(bin)])});
    return lines;
}

QString binLabel(int bin)
{
    return QStringLiteral("%1–%2 %").arg(bin * 10).arg(bin * 10 + 10);
}

unsigned rowColour(unsigned flags)
{
    if (flags & ItemCheckKey)
        return 0xF4B6B6;
    if (flags & ItemTooHard)
        return 0xFFE08A;
    if (flags & ItemTooEasy)
        return 0xC6DDF2;
    return 0;
}

QString figure(std::optional<double> value, int decimals)
{
    return value ? QString::number(*value, 'f', decimals) : kDash;
}

}  // namespace itemtexts
