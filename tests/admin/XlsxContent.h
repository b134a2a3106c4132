#pragma once

#include "store/ZipArchive.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

// What a spreadsheet file holds, read back from the parts of the .xlsx archive: values by
// cell name, merged blocks, and the typeface and boldness of every styled cell.
struct XlsxContent {
    QMap<QString, QString> values;   // "A1" -> text; a number as its decimal text
    QSet<QString> numbers;           // the cells that hold a number
    QStringList merges;              // "A1:B1"
    QMap<QString, QString> fonts;    // "A1" -> typeface of every cell written
    QSet<QString> bold;
    QMap<QString, QString> formats;  // "A1" -> number format code of a cell that has its own
    QSet<QString> wrapped;           // the cells whose text wraps
    QMap<int, double> heights;       // row -> height in points, for the rows that set one
    QMap<int, double> widths;        // column (A is 1) -> width in characters, for those set
    bool fitToPage = false;          // printed scaled to fit: fitToWidth pages across
    int fitToWidth = 0;
    bool landscape = false;

    // The sheet of that number, counted from 1 in workbook order.
    static XlsxContent read(const QByteArray &xlsx, int sheet = 1)
    {
        const ZipReader zip(xlsx);
        QMap<QString, QByteArray> parts;
        for (int i = 0; i < zip.entries().size(); ++i)
            parts.insert(zip.entries()[i].name, zip.read(i, 1 << 24));
        XlsxContent content;
        const QStringList strings = sharedStrings(parts.value("xl/sharedStrings.xml"));
        const QVector<Font> styles = cellStyles(parts.value("xl/styles.xml"));
        QXmlStreamReader xml(parts.value(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
        QString cell, type;
        int style = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"pageSetUpPr")
                content.fitToPage = xml.attributes().value("fitToPage") == u"1";
            if (xml.name() == u"pageSetup") {
                // An absent fitToWidth is 1, as the format defines it.
                const auto width = xml.attributes().value("fitToWidth");
                content.fitToWidth = width.isEmpty() ? 1 : width.toInt();
                content.landscape = xml.attributes().value("orientation") == u"landscape";
            }
            if (xml.name() == u"row" && xml.attributes().value("customHeight") == u"1")
                content.heights.insert(xml.attributes().value("r").toInt(), xml.attributes().value("ht").toDouble());
            if (xml.name() == u"col")
                for (int c = xml.attributes().value("min").toInt(); c <= xml.attributes().value("max").toInt(); ++c)
                    content.widths.insert(c, xml.attributes().value("width").toDouble());
            if (xml.name() == u"mergeCell")
                content.merges.append(xml.attributes().value("ref").toString());
            if (xml.name() == u"c") {
                cell = xml.attributes().value("r").toString();
                type = xml.attributes().value("t").toString();
                style = xml.attributes().value("s").toInt();
                content.fonts.insert(cell, styles.value(style).name);
                if (styles.value(style).bold)
                    content.bold.insert(cell);
                if (styles.value(style).wrap)
                    content.wrapped.insert(cell);
                if (!styles.value(style).numberFormat.isEmpty())
                    content.formats.insert(cell, styles.value(style).numberFormat);
            }
            if (xml.name() == u"v") {
                const QString v = xml.readElementText();
                content.values.insert(cell, type == "s" ? strings.value(v.toInt()) : v);
                if (type.isEmpty() || type == "n")
                    content.numbers.insert(cell);
            }
        }
        return content;
    }

private:
    struct Font {
        QString name;
        bool bold = false;
        QString numberFormat;
        bool wrap = false;
    };

    static QStringList sharedStrings(const QByteArray &part)
    {
        QStringList strings;
        QXmlStreamReader xml(part);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"t")
                strings.append(xml.readElementText());
        return strings;
    }

    // The font and the number format of each cell style, in the order of "cellXfs".
    static QVector<Font> cellStyles(const QByteArray &part)
    {
        QVector<Font> fonts, styles;
        QMap<int, QString> numberFormats;
        QXmlStreamReader xml(part);
        bool inCellStyles = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"font")
                fonts.append(Font());
            if (xml.isStartElement() && xml.name() == u"b")
                fonts.last().bold = true;
            if (xml.isStartElement() && xml.name() == u"name")
                fonts.last().name = xml.attributes().value("val").toString();
            if (xml.name() == u"cellXfs")
                inCellStyles = xml.isStartElement();
            if (xml.isStartElement() && xml.name() == u"numFmt")
                numberFormats.insert(xml.attributes().value("numFmtId").toInt(), xml.attributes().value("formatCode").toString());
            if (inCellStyles && xml.isStartElement() && xml.name() == u"xf") {
                styles.append(fonts.value(xml.attributes().value("fontId").toInt()));
                styles.last().numberFormat = numberFormats.value(xml.attributes().value("numFmtId").toInt());
            }
            if (inCellStyles && xml.isStartElement() && xml.name() == u"alignment")
                styles.last().wrap = xml.attributes().value("wrapText") == u"1";
        }
        return styles;
    }
};
