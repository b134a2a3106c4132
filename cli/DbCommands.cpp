#include "cli/Command.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/Details.h"
#include "store/DBData.h"
#include "store/ResultsSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// --- db init ---

int runInit(const QStringList &args)
{
    if (args.size() != 1)
        return fail(QStringLiteral("db init: expected one folder"));
    try {
        schema::createDatabase(args.first());
    } catch (const EDatabaseError &e) {
        return fail(e.message());
    }
    printOut(QStringLiteral("Created %1 with %2\n").arg(args.first(), schema::kTables.join(QStringLiteral(", "))));
    return 0;
}

// --- db dump ---

QJsonValue jsonOf(TField field)
{
    if (field.isNull())
        return QJsonValue::Null;
    const TTableField &f = field.definition();
    const QDateTime moment = datetime::toQDateTime(field.asDateTime());
    switch (f.Type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Int64:
        return double(field.asInt64());
    case FieldType::Boolean:
        return field.asBoolean();
    case FieldType::Double:
    case FieldType::Currency:
        return field.asFloat();
    case FieldType::Date:
        return moment.date().toString(Qt::ISODate);
    case FieldType::Time:
        return moment.time().toString(Qt::ISODateWithMs);
    case FieldType::DateTime:
        return moment.toString(Qt::ISODateWithMs);
    case FieldType::BLOB:
    case FieldType::Graphic:
        return QString::fromLatin1(field.asBlob().toBase64());
    default:
        return cp1251::toUnicode(field.asString());
    }
}

QJsonValue detailsJson(const QByteArray &details)
{
    try {
        QJsonArray entries;
        for (const DetailsEntry &e : decodeDetails(details))
            entries.append(QJsonObject{{QStringLiteral("question"), e.Question},
                                       {QStringLiteral("balls"), e.Balls},
                                       {QStringLiteral("answered"), e.Answered != 0},
                                       {QStringLiteral("question_text"), cp1251::toUnicode(e.QuestionText)},
                                       {QStringLiteral("answer_text"), cp1251::toUnicode(e.AnswerText)}});
        return entries;
    } catch (const StreamError &e) {
        return QJsonObject{{QStringLiteral("error"), e.message()}};
    }
}

QJsonObject fieldJson(const TTableField &f)
{
    QJsonObject field{{QStringLiteral("name"), cp1251::toUnicode(f.Name)},
                      {QStringLiteral("type"), fieldTypeName(f.Type)},
                      {QStringLiteral("qualifier"), cp1251::toUnicode(f.Qualifier)}};
    if (f.Type == FieldType::SmallStr || f.Type == FieldType::String)
        field.insert(QStringLiteral("size"), f.Size);
    if (!f.DefaultValue.isEmpty())
        field.insert(QStringLiteral("default"), cp1251::toUnicode(f.DefaultValue));
    if (!f.Extra.isEmpty())
        field.insert(QStringLiteral("extra"), cp1251::toUnicode(f.Extra));
    return field;
}

// One record as (name, value) pairs in field order; the decoded Details last when asked.
QVector<std::pair<QString, QJsonValue>> recordValues(TFileTable &table, bool details)
{
    QVector<std::pair<QString, QJsonValue>> values;
    for (int i = 0; i < table.FieldDefs().size(); ++i) {
        const TField field = table.Fields(i);
        const QString name = cp1251::toUnicode(field.definition().Name);
        values.append({name, jsonOf(field)});
        if (details && isBlobType(field.definition().Type) && name.compare(QLatin1String("Details"), Qt::CaseInsensitive) == 0)
            values.append({QStringLiteral("Details_decoded"), detailsJson(field.asBlob())});
    }
    return values;
}

QJsonObject tableJson(TFileTable &table, bool details)
{
    QJsonArray fields, records;
    for (const TTableField &f : table.FieldDefs())
        fields.append(fieldJson(f));
    for (table.First(); !table.Eof(); table.Next()) {
        QJsonObject record;
        for (const auto &[name, value] : recordValues(table, details))
            record.insert(name, value);
        records.append(record);
    }
    return {{QStringLiteral("table"), QFileInfo(table.filePath()).fileName()},
            {QStringLiteral("fields"), fields},
            {QStringLiteral("records"), records}};
}

QString csvCell(const QJsonValue &value)
{
    QString text;
    if (value.isNull())
        return {};
    if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', 17);
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (value.isString())
        text = value.toString();
    else
        text = QString::fromUtf8(QJsonDocument(value.isArray() ? QJsonDocument(value.toArray())
                                                                : QJsonDocument(value.toObject()))
                                     .toJson(QJsonDocument::Compact));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return text;
}

QString tableCsv(TFileTable &table, bool details)
{
    QStringList definitions;
    for (const TTableField &f : table.FieldDefs()) {
        QString d = cp1251::toUnicode(f.Name) + QLatin1Char(' ') + fieldTypeName(f.Type);
        if (f.Type == FieldType::SmallStr || f.Type == FieldType::String)
            d += QStringLiteral("(%1)").arg(f.Size);
        definitions.append(d);
    }
    QString text = QStringLiteral("# %1\n# fields: %2\n")
                       .arg(QFileInfo(table.filePath()).fileName(), definitions.join(QStringLiteral("; ")));
    bool header = true;
    for (table.First(); !table.Eof(); table.Next()) {
        const auto values = recordValues(table, details);
        QStringList names, cells;
        for (const auto &[name, value] : values) {
            names.append(csvCell(name));
            cells.append(csvCell(value));
        }
        if (header)
            text += names.join(QLatin1Char(',')) + QLatin1Char('\n');
        header = false;
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

int runDump(QStringList args)
{
    const bool csv = takeFlag(args, QStringLiteral("--csv"));
    takeFlag(args, QStringLiteral("--json"));
    const bool details = takeFlag(args, QStringLiteral("--details"));
    if (args.size() != 1)
        return fail(QStringLiteral("db dump: expected one table file or database folder"));
    QStringList paths;
    if (QFileInfo(args.first()).isDir()) {
        for (const QString &table : schema::kTables)
            paths.append(QDir(args.first()).filePath(table));
    } else {
        paths.append(args.first());
    }
    QJsonArray tables;
    QString csvText;
    for (const QString &path : paths) {
        TFileTable table(nullptr, path);
        table.setReadOnly(true);
        try {
            table.Open();
        } catch (const EDatabaseError &e) {
            return fail(QStringLiteral("%1: %2").arg(path, e.message()));
        }
        if (csv)
            csvText += (csvText.isEmpty() ? QString() : QStringLiteral("\n")) + tableCsv(table, details);
        else
            tables.append(tableJson(table, details));
    }
    if (csv)
        printOut(csvText);
    else if (tables.size() == 1)
        printOut(QString::fromUtf8(QJsonDocument(tables.first().toObject()).toJson()));
    else
        printOut(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("tables"), tables}}).toJson()));
    return 0;
}

}  // namespace

QVector<Command> dbCommands()
{
    return {
        {QStringLiteral("db"), QStringLiteral("init"), QStringLiteral("create an empty results database"),
         QStringLiteral("kelvra db init DIR"),
         QStringLiteral("Creates DIR (when missing) with the three empty tables Groups.d, Users.d and Tests.d.\n"
                        "Refuses, changing nothing, when any of them already exists."),
         runInit},
        {QStringLiteral("db"), QStringLiteral("dump"), QStringLiteral("show a table or a database as JSON or CSV"),
         QStringLiteral("kelvra db dump PATH [--json|--csv] [--details]"),
         QStringLiteral("PATH is one table file (.d) or a database folder (all three tables).\n"
                        "Prints the field definitions and every record. JSON (the default): numbers, UTF-8\n"
                        "texts, ISO-8601 dates and times, null, BLOBs in base64. --csv: one block per table.\n"
                        "--details also decodes the Details of each attempt."),
         runDump},
    };
}
