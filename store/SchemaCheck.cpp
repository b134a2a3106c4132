/*
 * Compares a table's fields with those that fieldsOf gives a new database and words the first
 * difference found; field sizes, order and extra fields play no part.
 */
#include "store/SchemaCheck.h"

#include "store/ResultsSchema.h"

namespace schema {

namespace {

enum class Kind { Number, Text, Moment, Bytes, Other };

// Groups types that can stand in for one another: SmallInt passes where Integer is needed, while
// Double falls under Other and doesn't.
Kind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Int64:
    case FieldType::AutoInc:
        return Kind::Number;
    case FieldType::SmallStr:
    case FieldType::String:
        return Kind::Text;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Kind::Moment;
    case FieldType::BLOB:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Graphic:
        return Kind::Bytes;
    default:
        return Kind::Other;
    }
}

}  // namespace

QString missingFieldProblem(const QString &tableName, const QVector<TTableField> &fields)
{
    if (!kTables.contains(tableName))
        return {};
    // The store holds no records; it is made for fieldIndex, which finds names without regard to
    // case.
    TableStore table;
    table.fields = fields;
    for (const TTableField &needed : fieldsOf(tableName)) {
        const int index = table.fieldIndex(needed.Name);
        if (index < 0)
            return QStringLiteral("field %1 is missing").arg(QString::fromLatin1(needed.Name));
        if (kindOf(fields[index].Type) != kindOf(needed.Type))
            return QStringLiteral("field %1 is of type %2").arg(QString::fromLatin1(needed.Name),
                                                                 fieldTypeName(fields[index].Type));
    }
    return {};
}

}  // namespace schema
