#pragma once

#include "admin/core/ItemAnalysis.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The item analysis as texts: the same headings and figures on the page, in the workbook and
// on the terminal.
// "слишком лёгкий", "слишком трудный", "проверьте ключ" (itemFlags), joined by ", "; empty without flags.
QString itemFlagText(unsigned flags);

namespace itemtexts {

inline const QString kDash = QStringLiteral("—");

// "№", "Вопрос", "N", "Лёгкость, %", ...
QStringList itemHeadings();
QStringList itemRow(const ItemStats &item);

QStringList responseHeadings();
QStringList responseRow(const ResponseCount &response);

// Label and value of each figure of the summary.
QVector<QPair<QString, QString>> summaryLines(const TestSummary &summary);
// Label and count of each bin of the histogram.
QVector<QPair<QString, QString>> histogramLines(const TestSummary &summary);
// "0–10 %", ..., "90–100 %".
QString binLabel(int bin);

// The background of an item's row as 0xRRGGBB, 0 for none: a key to check outweighs
// the facility flags.
unsigned rowColour(unsigned flags);

// What each row colour means, with the thresholds, as rich text: a coloured square and its words.
QString colourLegend();

// One decimal; a dash when absent.
QString figure(std::optional<double> value, int decimals = 1);

}  // namespace itemtexts
