/*
 * Turns the figures of an item analysis into display strings: table rows, label and value pairs,
 * and a rich-text legend. Optional figures pass through figure(), so an absent one comes out as
 * the dash, and stored question and answer bytes are converted from Windows-1251 on the way. There
 * is no shared state and no order of calls. A headings list and its row list are matched by
 * position alone, so a column added to one must go into the other at the same place.
 */
#include "admin/core/ItemAnalysisTexts.h"

#include "admin/core/AdminMessages.h"
#include "common/Cp1251.h"

QString itemFlagText(unsigned flags)
{
    // The flags are independent bits, so several texts can come out: 6 gives the too-hard text and
    // then the check-key text.
    QStringList texts;
    if (flags & ItemTooEasy)
        texts << admin::adminText("sFlagTooEasy");
    if (flags & ItemTooHard)
        texts << admin::adminText("sFlagTooHard");
    if (flags & ItemCheckKey)
        texts << admin::adminText("sFlagCheckKey");
    return texts.join(QStringLiteral(", "));
}

namespace itemtexts {

QStringList itemHeadings()
{
    return {admin::adminText("sItemNumber"),
            admin::adminText("sItemQuestion"),
            QStringLiteral("N"),
            admin::adminText("sItemFacility"),
            admin::adminText("sItemDiscrimination"),
            admin::adminText("sItemTopWrong"),
            admin::adminText("sItemShare"),
            admin::adminText("sItemFlag")};
}

QStringList itemRow(const ItemStats &item)
{
    // Null when nobody answered wrongly; the answer and its share then both show the dash.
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
    return {admin::adminText("sResponseAnswer"), admin::adminText("sResponseCount"), admin::adminText("sItemShare"),
            admin::adminText("sResponseRight")};
}

QStringList responseRow(const ResponseCount &response)
{
    return {cp1251::toUnicode(response.answer), QString::number(response.count), figure(response.share),
            response.right ? admin::adminText("sYes") : admin::adminText("sNo")};
}

QVector<QPair<QString, QString>> summaryLines(const TestSummary &summary)
{
    // The workbook pairs these lines with its own numbers by position, so a change of order or
    // length here must be made there too.
    return {
        {admin::adminText("sSummaryAttempts"), QString::number(summary.attempts)},
        {admin::adminText("sSummaryMean"), figure(summary.mean)},
        {admin::adminText("sSummaryMedian"), figure(summary.median)},
        {admin::adminText("sSummarySd"), figure(summary.sd)},
        {admin::adminText("sSummaryAlpha"), figure(summary.alpha, 2)},
        {admin::adminText("sSummaryAlphaAttempts"), QString::number(summary.alphaAttempts)},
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
    // Bin 3 gives "30–40 %". The closing % has no digit after it, so arg() leaves it alone.
    return QStringLiteral("%1–%2 %").arg(bin * 10).arg(bin * 10 + 10);
}

unsigned rowColour(unsigned flags)
{
    // The order of the tests is the order of precedence: flags 5, too easy and check key, take the
    // check-key colour.
    if (flags & ItemCheckKey)
        return 0xF4B6B6;
    if (flags & ItemTooHard)
        return 0xFFE08A;
    if (flags & ItemTooEasy)
        return 0xC6DDF2;
    return 0;
}

QString colourLegend()
{
    // A narrow page breaks the legend between its entries, never inside one.
    const auto entry = [](unsigned flag, const QString &text) {
        // The colour is padded to six hex digits, since CSS would misread a shorter one. Escaping
        // comes before the spaces are replaced, otherwise the & of each &nbsp; would be escaped as
        // well. The text goes in last, so a % sequence inside it is not taken for a placeholder.
        return QStringLiteral("<span style=\"background-color:#%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2")
            .arg(rowColour(flag), 6, 16, QLatin1Char('0'))
            .arg(text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
    };
    // The thresholds come from the constants themselves, so the legend follows when they change.
    // The ordinary space that ends the separator is the one place where a line can break.
    return QStringList{entry(ItemCheckKey, admin::adminText("sLegendCheckKey").arg(figure(kCheckKeyBelow, 0))),
                       entry(ItemTooHard, admin::adminText("sLegendTooHard").arg(figure(kHardBelow, 0))),
                       entry(ItemTooEasy, admin::adminText("sLegendTooEasy").arg(figure(kEasyAbove, 0)))}
        .join(QStringLiteral("&nbsp;&nbsp;&nbsp; "));
}

QString figure(std::optional<double> value, int decimals)
{
    // The 'f' format never switches to an exponent, and the decimal point does not depend on the
    // locale: 66.666 gives "66.7".
    return value ? QString::number(*value, 'f', decimals) : kDash;
}

}  // namespace itemtexts
