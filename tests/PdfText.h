#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A PDF read back with the poppler tools (pdftotext, pdfinfo, pdffonts, pdfimages), as a reader
// of the printed document would find it.
namespace pdftext {

inline bool toolsFound()
{
    for (const char *tool : {"pdftotext", "pdfinfo", "pdffonts", "pdfimages"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    }
    return true;
}

inline QString run(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(tool, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of every page, one entry per page; with layout, the lines keep their columns.
inline QStringList pages(const QString &pdf, bool layout = false)
{
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        args.append(QStringLiteral("-layout"));
    QStringList result = run(QStringLiteral("pdftotext"), args + QStringList{pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!result.isEmpty() && result.last().trimmed().isEmpty())
        result.removeLast();
    return result;
}

// Every line of the document, pages one after another, blank lines left out.
inline QStringList lines(const QString &pdf, bool layout = false)
{
    QStringList result;
    for (const QString &page : pages(pdf, layout)) {
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                result.append(layout ? line : line.trimmed());
        }
    }
    return result;
}

// A line of pdfinfo's report, such as "Page size" or "Pages", without its name.
inline QString info(const QString &pdf, const QString &field)
{
    for (const QString &line : run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

// The rows of pdffonts' table: one per font, its columns split on blanks.
inline QList<QStringList> fonts(const QString &pdf)
{
    QList<QStringList> rows;
    const QStringList report = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < report.size(); ++i) {
        if (!report[i].trimmed().isEmpty())
            rows.append(report[i].split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return rows;
}

// The rows of pdfimages' list: one per picture, its columns split on blanks.
inline QList<QStringList> images(const QString &pdf)
{
    QList<QStringList> rows;
    const QStringList report = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < report.size(); ++i) {
        if (!report[i].trimmed().isEmpty())
            rows.append(report[i].split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    return rows;
}

}  // namespace pdftext
