/*
 * Presents a table file as a cursor over records held in memory. Opening fills m_store; m_visible
 * lists the store indexes of the live records that pass the filter, in display order, and m_pos
 * points into that list. Edits collect in m_buffer until Post moves them into a record, and moving
 * the cursor posts or drops them through endEdit. SaveChanges writes the records back, in place
 * when little of the file has to move and otherwise as a new file. It leaves the change count
 * standing; AcceptChanges or CancelChanges resets it.
 */
#include "store/FileTable.h"

#include "common/Cp1251.h"
#include "store/AtomicFile.h"
#include "store/FileIo.h"
#include "store/Pager.h"
#include "store/TableCache.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace {

// A changed tail up to this size (or up to half the file) is rewritten in place under a journal;
// a longer one means the change is scattered through the table, which is then written whole.
constexpr qint64 kInPlaceTail = 1024 * 1024;

constexpr qint64 kDateDelta = 693594;  // day number of 30 December 1899
constexpr double kMsPerDay = 86400000.0;

// Copies the bits as they are; a plain cast would convert the number instead.
double rawDouble(quint64 raw)
{
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return d;
}

quint64 doubleRaw(double d)
{
    quint64 raw;
    std::memcpy(&raw, &d, sizeof raw);
    return raw;
}

// Keeps the low bytes of the two's complement form: -1 in a two-byte field becomes 0xFFFF. Eight
// bytes are handled apart because shifting a 64-bit value by 64 is undefined.
quint64 maskTo(const TTableField &field, qint64 value)
{
    const int bytes = field.DataSize >= 8 ? 8 : field.DataSize;
    return bytes == 8 ? quint64(value) : quint64(value) & ((quint64(1) << (8 * bytes)) - 1);
}

bool isTextType(FieldType t)
{
    return t == FieldType::SmallStr || t == FieldType::String || t == FieldType::Memo || t == FieldType::FmtMemo;
}

bool isIntegerType(FieldType t)
{
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::AutoInc || t == FieldType::Int64;
}

// What counts as null depends on the type. A type that is neither listed here nor a blob is never
// null, so a zero Integer is a value while a zero Int64 is null.
bool cellIsNull(const TTableField &f, const Cell &c)
{
    switch (f.Type) {
    case FieldType::SmallStr:
        return c.bytes.isEmpty();
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Int64:
        return c.raw == 0;
    case FieldType::String:
    case FieldType::Unknown:
        return !c.hasBuffer;
    default:
        return isBlobType(f.Type) && c.bytes.isEmpty();
    }
}

// The casts to a signed width bring back the sign that maskTo cut off: 0xFFFF in a SmallInt reads
// as -1. Floating types lose their fraction, and a DateTime gives its stored milliseconds, not
// days. A type without a fixed size is read as decimal text and gives 0 when that is no number.
qint64 cellInt64(const TTableField &f, const Cell &c)
{
    switch (f.Type) {
    case FieldType::SmallInt:
        return qint16(c.raw);
    case FieldType::Boolean:
        return quint16(c.raw) != 0;
    case FieldType::Int64:
        return qint64(c.raw);
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::DateTime:
        return qint64(rawDouble(c.raw));
    default:
        if (isFixedType(f.Type))
            return qint32(c.raw);
        return c.bytes.trimmed().toLongLong();
    }
}

// Brings the date and time types to one scale, days from 30 December 1899 with the time of day as
// the fraction. A Date of 693595 gives 1.0 and a Time of 21600000 gives 0.25; a DateTime holds
// milliseconds on the day count of Date.
double cellDays(const TTableField &f, const Cell &c)
{
    switch (f.Type) {
    case FieldType::Date:
        return c.raw == 0 ? 0.0 : double(qint32(c.raw) - kDateDelta);
    case FieldType::Time:
        return double(qint32(c.raw)) / kMsPerDay;
    case FieldType::DateTime: {
        if (c.raw == 0)
            return 0.0;
        const double ms = rawDouble(c.raw);
        const double day = std::floor(ms / kMsPerDay);
        return day - double(kDateDelta) + (ms - day * kMsPerDay) / kMsPerDay;
    }
    case FieldType::Double:
    case FieldType::Currency:
        return rawDouble(c.raw);
    default:
        return double(cellInt64(f, c));
    }
}

// Date-times outside the years 1-9999 (a damaged or hostile value) are taken as empty.
bool isPlausibleDays(double days)
{
    return std::isfinite(days) && days > -693594.0 && days < 2958466.0;
}

// Turns days from 30 December 1899 into the stored form of the field. 1.25 splits into day 1 and
// 21600000 ms: a Date stores 693595, a Time 21600000 and a DateTime 693595 * 86400000 + 21600000.
Cell daysCell(const TTableField &f, double days)
{
    Cell c;
    if (!isPlausibleDays(days))
        return c;
    const double whole = std::trunc(days);
    const qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    switch (f.Type) {
    case FieldType::Date:
        c.raw = maskTo(f, qint64(whole) + kDateDelta);
        break;
    case FieldType::Time:
        c.raw = maskTo(f, ms);
        break;
    case FieldType::DateTime:
        c.raw = doubleRaw(double((qint64(whole) + kDateDelta) * qint64(kMsPerDay) + ms));
        break;
    default:
        c.raw = doubleRaw(days);
    }
    return c;
}

// Day numbers of 1 January of the year 1 and of the day after 31 December 9999.
constexpr double kFirstDay = -693593.0;
constexpr double kEndDay = 2958466.0;

// A damaged file may hold any double: outside the years 1 to 9999 (or not a number) there is
// no moment, and the value reads as an invalid date.
QDateTime daysToDateTime(double days)
{
    // The negated form also refuses a NaN, for which both comparisons are false.
    if (!(days >= kFirstDay && days < kEndDay))
        return {};
    const double whole = std::trunc(days);
    const qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    // The time is added to midnight rather than made into a QTime, so a fraction that rounds up to
    // a full 86400000 ms moves on to the next day.
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

double dateTimeToDays(const QDateTime &moment)
{
    const qint64 day = QDate(1899, 12, 30).daysTo(moment.date());
    return double(day) + double(moment.time().msecsSinceStartOfDay()) / kMsPerDay;
}

QByteArray cellText(const TTableField &f, const Cell &c)
{
    if (!isFixedType(f.Type))
        return c.bytes;
    if (cellIsNull(f, c))
        return {};
    // Numbers and dates follow the system's locale, so the same cell can give different text on
    // another machine. Do not use this text where a fixed form is needed.
    const QLocale locale = QLocale::system();
    switch (f.Type) {
    case FieldType::Boolean:
        return quint16(c.raw) ? "True" : "False";
    case FieldType::Double:
    case FieldType::Currency:
        return cp1251::fromUnicode(locale.toString(rawDouble(c.raw), 'g', 15));
    case FieldType::Date:
        return cp1251::fromUnicode(locale.toString(daysToDateTime(cellDays(f, c)).date(), QLocale::ShortFormat));
    case FieldType::Time:
        return cp1251::fromUnicode(locale.toString(daysToDateTime(cellDays(f, c)).time(), QLocale::LongFormat));
    case FieldType::DateTime:
        return cp1251::fromUnicode(locale.toString(daysToDateTime(cellDays(f, c)), QLocale::ShortFormat));
    default:
        return QByteArray::number(cellInt64(f, c));
    }
}

// Null becomes an invalid QVariant. Text and blobs come out as the stored bytes, not as a QString.
QVariant cellValue(const TTableField &f, const Cell &c)
{
    if (cellIsNull(f, c))
        return {};
    switch (f.Type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return int(cellInt64(f, c));
    case FieldType::Int64:
        return cellInt64(f, c);
    case FieldType::Boolean:
        return quint16(c.raw) != 0;
    case FieldType::Double:
    case FieldType::Currency:
        return rawDouble(c.raw);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return daysToDateTime(cellDays(f, c));
    default:
        return c.bytes;
    }
}

// A byte array is taken to be in code page 1251 already; other values are converted from their
// string form.
QByteArray variantBytes(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return cp1251::fromUnicode(v.toString());
}

bool isTextVariant(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QString;
}

// The order is that of the byte values in code page 1251, not that of a language. Sorting and
// searching both rely on it, so they have to change together.
int compareText(const QByteArray &a, const QByteArray &b, bool caseInsensitive)
{
    if (!caseInsensitive)
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    const QByteArray ua = cp1251::toUpper(a), ub = cp1251::toUpper(b);
    return ua.compare(ub) < 0 ? -1 : (ua == ub ? 0 : 1);
}

template <typename T>
int compareNumbers(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

QStringList splitNames(const QString &names)
{
    QStringList list;
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            list.append(name.trimmed());
    return list;
}

}  // namespace

// --- TTableDatabase ---

void TTableDatabase::setDatabasePath(const QString &path)
{
    // filePath joins folder and name by plain concatenation, so the slash is put on here. An empty
    // path stays empty, which leaves table names relative to the current directory.
    m_path = path;
    if (!m_path.isEmpty() && !m_path.endsWith(QLatin1Char('/')))
        m_path += QLatin1Char('/');
}

// --- TField ---

const TTableField &TField::definition() const
{
    return m_table->m_store.fields[m_index];
}

const Cell &TField::cell() const
{
    return m_table->currentCell(m_index);
}

bool TField::isNull() const { return cellIsNull(definition(), cell()); }
qint32 TField::asInteger() const { return qint32(cellInt64(definition(), cell())); }
qint64 TField::asInt64() const { return cellInt64(definition(), cell()); }
bool TField::asBoolean() const { return cellInt64(definition(), cell()) != 0; }
double TField::asFloat() const { return cellDays(definition(), cell()); }
QByteArray TField::asString() const { return cellText(definition(), cell()); }
double TField::asDateTime() const { return cellDays(definition(), cell()); }
QByteArray TField::asBlob() const { return cell().bytes; }
QVariant TField::value() const { return cellValue(definition(), cell()); }

// The setters all end here, which makes this the one place where the state is checked. An AutoInc
// field ignores the value without an error, but only after that check. The modified flag is what
// later makes endEdit post the buffer rather than drop it.
void TField::store(const Cell &cell)
{
    TFileTable &t = *m_table;
    t.requireActive();
    if (t.m_state != TFileTable::State::Edit && t.m_state != TFileTable::State::Insert)
        throw EDatabaseError(QStringLiteral("Table is not in edit or insert mode"));
    if (definition().Type == FieldType::AutoInc)
        return;
    t.m_buffer[m_index] = cell;
    t.m_bufferModified = true;
}

// The meaning of the number depends on the type. A Date or Time takes it as the stored value,
// while a DateTime takes it as days, so 1 becomes midnight of 31 December 1899. Types without a
// fixed size get the decimal text.
void TField::setInteger(qint64 value)
{
    const TTableField &f = definition();
    if (isFixedType(f.Type) && f.Type != FieldType::Double && f.Type != FieldType::Currency &&
        f.Type != FieldType::DateTime) {
        Cell c;
        c.raw = maskTo(f, f.Type == FieldType::Boolean ? (value != 0) : value);
        store(c);
    } else if (isFixedType(f.Type)) {
        store(daysCell(f, double(value)));
    } else {
        setString(QByteArray::number(value));
    }
}

void TField::setBoolean(bool value)
{
    setInteger(value ? 1 : 0);
}

void TField::setFloat(double value)
{
    const TTableField &f = definition();
    if (f.Type == FieldType::Double || f.Type == FieldType::Currency)
        store(daysCell(f, value));
    else if (isIntegerType(f.Type) || f.Type == FieldType::Boolean)
        setInteger(std::llround(value));
    else
        setDateTime(value);
}

void TField::setString(const QByteArray &text)
{
    store(m_table->parseText(definition(), text));
}

void TField::setDateTime(double days)
{
    const TTableField &f = definition();
    if (f.Type == FieldType::Date || f.Type == FieldType::Time || f.Type == FieldType::DateTime)
        store(daysCell(f, days));
    else if (isTextType(f.Type))
        setString(cp1251::fromUnicode(QLocale::system().toString(daysToDateTime(days), QLocale::ShortFormat)));
    else
        setFloat(days);
}

// A field that is not a blob takes the bytes as text and parses them for its type.
void TField::setBlob(const QByteArray &bytes)
{
    const TTableField &f = definition();
    if (!isBlobType(f.Type)) {
        setString(bytes);
        return;
    }
    Cell c;
    c.bytes = bytes;
    store(c);
}

void TField::clear()
{
    store(Cell());
}

// --- TFileTable ---

TFileTable::TFileTable(TTableDatabase *database, const QString &tableName)
    : m_database(database)
{
    setTableName(tableName);
}

void TFileTable::setDatabase(TTableDatabase *database)
{
    Close();
    m_database = database;
    // Once the database has a folder, a folder in the table name is dropped; filePath would
    // otherwise prefer it to the database's.
    if (m_database && !m_database->DatabasePath().isEmpty())
        m_tableName = QFileInfo(m_tableName).fileName();
}

void TFileTable::setTableName(const QString &name)
{
    Close();
    m_tableName = name;
}

// A name that brings its own folder, written with either slash, wins over the database's path.
QString TFileTable::filePath() const
{
    const bool hasFolder = m_tableName.contains(QLatin1Char('/')) || m_tableName.contains(QLatin1Char('\\'));
    if (!hasFolder && m_database)
        return m_database->DatabasePath() + m_tableName;
    return m_tableName;
}

void TFileTable::setIndexFieldNames(const QString &names)
{
    m_indexFieldNames = names;
    // A closed table only keeps the names; activate resolves them once the fields are known.
    if (!Active())
        return;
    m_indexFields = fieldList(names);
    rebuildVisible();
}

void TFileTable::setSortOptions(unsigned options)
{
    m_sortOptions = options;
    if (Active())
        rebuildVisible();
}

void TFileTable::requireActive() const
{
    if (m_state == State::Inactive)
        throw EDatabaseError(QStringLiteral("Cannot do this operation on closed dataset"));
}

int TFileTable::requireField(QByteArrayView name) const
{
    const int index = m_store.fieldIndex(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(cp1251::toUnicode(name)));
    return index;
}

QVector<int> TFileTable::fieldList(const QString &names) const
{
    QVector<int> fields;
    for (const QString &name : splitNames(names)) {
        const int index = requireField(cp1251::fromUnicode(name));
        if (isBlobType(m_store.fields[index].Type))
            throw EDatabaseError(QStringLiteral("There are calc or BLOB fields in list of key fields"));
        fields.append(index);
    }
    return fields;
}

void TFileTable::Open()
{
    if (Active())
        return;
    m_partialOpenMessage.clear();
    activate(Pager(filePath()).read(m_store));
}

void TFileTable::OpenImage(const QByteArray &image)
{
    if (Active())
        return;
    m_partialOpenMessage.clear();
    // Append, Edit and Delete refuse to work from here on, since the records came from memory and
    // not from the file at filePath.
    m_readOnly = true;
    activate(readTableImage(image, m_store));
}

// When partial opening is allowed and the fields were read, a damaged table opens with the records
// that could be had, and the error is kept as a message. In the other cases the store is emptied
// before the exception, so the table stays closed and holds nothing.
void TFileTable::activate(const ReadResult &result)
{
    if (!result.ok) {
        if (!m_partialOpen || m_store.fields.isEmpty()) {
            m_store = TableStore();
            throw EDatabaseError(QStringLiteral("Error opening table: ") + result.errorText);
        }
        m_partialOpenMessage = result.errorText;
    }
    // The index fields are resolved before the state becomes Browse, so a wrong name leaves the
    // table closed and empty rather than half open.
    try {
        m_indexFields = fieldList(m_indexFieldNames);
    } catch (...) {
        m_store = TableStore();
        throw;
    }
    m_state = State::Browse;
    m_pos = -1;
    rebuildVisible();
    First();
}

void TFileTable::Close()
{
    m_store = TableStore();
    m_visible.clear();
    m_buffer.clear();
    m_state = State::Inactive;
    m_pos = -1;
    m_eof = m_bof = true;
}

void TFileTable::CreateTable(const QString &path, const QVector<TTableField> &fields)
{
    writeFileAtomically(path, CreateEmptyImage(fields));
}

// Brings any position into range and raises the end flags only for an empty list. Standing on the
// last record does not set m_eof; only a Next that cannot move does, which is why a loop until the
// end still handles the last record. Prior and m_bof work the same way.
void TFileTable::moveTo(int pos)
{
    m_pos = m_visible.isEmpty() ? -1 : std::clamp(pos, 0, int(m_visible.size()) - 1);
    m_eof = m_bof = m_visible.isEmpty();
}

void TFileTable::First()
{
    requireActive();
    endEdit();
    moveTo(0);
}

void TFileTable::Last()
{
    requireActive();
    endEdit();
    moveTo(int(m_visible.size()) - 1);
}

void TFileTable::Next()
{
    requireActive();
    endEdit();
    if (m_pos + 1 < m_visible.size()) {
        ++m_pos;
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void TFileTable::Prior()
{
    requireActive();
    endEdit();
    if (m_pos > 0) {
        --m_pos;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

int TFileTable::RecordCount() const
{
    requireActive();
    return int(m_visible.size());
}

void TFileTable::setRecNo(int recNo)
{
    requireActive();
    endEdit();
    moveTo(recNo - 1);
}

TField TFileTable::FieldByName(const QString &name)
{
    requireActive();
    return TField(this, requireField(cp1251::fromUnicode(name)));
}

TField TFileTable::Fields(int index)
{
    requireActive();
    if (index < 0 || index >= m_store.fields.size())
        throw EDatabaseError(QStringLiteral("Field index %1 out of range").arg(index));
    return TField(this, index);
}

// The reference leads into the edit buffer or to a single scratch cell per thread, which the next
// call overwrites. Copy the cell before asking for another one.
const Cell &TFileTable::currentCell(int field) const
{
    static thread_local Cell scratch;
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[field];
    // While a filter runs, m_filterRecord stands in for the cursor, so that OnFilterRecord reads
    // the record being tested through the ordinary field calls.
    const int record = m_filterRecord >= 0 ? m_filterRecord : (m_pos >= 0 ? m_visible.value(m_pos, -1) : -1);
    scratch = record >= 0 ? m_store.cell(m_store.records[record], field) : Cell();
    return scratch;
}

// Text that does not parse as a number or a date gives the same empty cell as empty text, without
// an error, so a caller that must tell the two apart has to check the text beforehand.
Cell TFileTable::parseText(const TTableField &f, const QByteArray &input) const
{
    Cell c;
    if (input.isEmpty())
        return c;
    const QString text = cp1251::toUnicode(input);
    const QLocale locale = QLocale::system();
    switch (f.Type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Int64: {
        bool ok = false;
        const qint64 value = input.trimmed().toLongLong(&ok, 10);
        if (ok)
            c.raw = maskTo(f, value);
        return c;
    }
    case FieldType::Boolean: {
        const QByteArray upper = cp1251::toUpper(input);
        const bool yes = upper == "TRUE" || upper == cp1251::fromUnicode(u"ДА") || upper == "YES" || upper == "T" ||
                         upper == "1";
        c.raw = yes ? 1 : 0;
        return c;
    }
    case FieldType::Double:
    case FieldType::Currency: {
        bool ok = false;
        double value = locale.toDouble(text, &ok);
        if (!ok)
            value = text.toDouble(&ok);
        if (ok)
            c.raw = doubleRaw(value);
        return c;
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        // The forms are tried from the fullest to the barest: a date with time, a date alone at
        // midnight, then a time alone on 30 December 1899. That day is number 0, so "06:00:00"
        // becomes 0.25 days and a Time field stores 21600000.
        QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!moment.isValid())
            moment = locale.toDateTime(text, QLocale::ShortFormat);
        if (!moment.isValid()) {
            const QDate date = locale.toDate(text, QLocale::ShortFormat);
            const QDate iso = QDate::fromString(text, Qt::ISODate);
            if (date.isValid() || iso.isValid())
                moment = QDateTime(date.isValid() ? date : iso, QTime(0, 0));
        }
        if (!moment.isValid()) {
            QTime time = locale.toTime(text, QLocale::LongFormat);
            if (!time.isValid())
                time = QTime::fromString(text, Qt::ISODateWithMs);
            if (time.isValid())
                moment = QDateTime(QDate(1899, 12, 30), time);
        }
        return moment.isValid() ? daysCell(f, dateTimeToDays(moment)) : c;
    }
    case FieldType::SmallStr:
        c.bytes = input.left(f.Size);
        return c;
    case FieldType::String:
    case FieldType::Unknown: {
        // The text ends at its first zero byte, and at the field's size or kMaxStringLength if
        // that comes sooner. When nothing is left, hasBuffer stays false and the cell reads as
        // null.
        const qsizetype zero = input.indexOf('\0');
        c.bytes = input.left(zero < 0 ? input.size() : zero).left(std::min<qint64>(f.Size, kMaxStringLength));
        c.hasBuffer = !c.bytes.isEmpty();
        return c;
    }
    case FieldType::Memo:
    case FieldType::FmtMemo:
        c.bytes = input;
        return c;
    default:
        return c;
    }
}

// Typed values skip the text stage where the field can take them directly. A double given to a
// date field is a day number, and its digits must not be read as date text. A bool becomes "1" or
// "0", which parseText understands for Boolean and integer fields alike.
Cell TFileTable::parseValue(const TTableField &f, const QVariant &value) const
{
    const bool dateField = f.Type == FieldType::Date || f.Type == FieldType::Time || f.Type == FieldType::DateTime;
    if (value.typeId() == QMetaType::QDateTime && dateField)
        return daysCell(f, dateTimeToDays(value.toDateTime()));
    if (value.typeId() == QMetaType::Double && (dateField || f.Type == FieldType::Double || f.Type == FieldType::Currency))
        return daysCell(f, value.toDouble());
    if (value.typeId() == QMetaType::Bool)
        return parseText(f, value.toBool() ? "1" : "0");
    return parseText(f, variantBytes(value));
}

void TFileTable::applyDefaults()
{
    // Shared by the tables of the process. The -1 makes makeUnicodCode set it from the clock at
    // its first use.
    static int unicodCounter = -1;
    for (int i = 0; i < m_store.fields.size(); ++i) {
        const TTableField &f = m_store.fields[i];
        if (f.DefaultValue.isEmpty())
            continue;
        const QByteArray upper = cp1251::toUpper(f.DefaultValue);
        // The three keywords count only in a field of a fitting type; elsewhere the same word is
        // parsed like any other default. NOW in a Date field keeps only the day, because daysCell
        // leaves the time out.
        if (upper == "TODAY" && f.Type == FieldType::Date)
            m_buffer[i] = daysCell(f, dateTimeToDays(QDateTime(m_clock().date(), QTime(0, 0))));
        else if (upper == "NOW" && (f.Type == FieldType::Date || f.Type == FieldType::Time || f.Type == FieldType::DateTime))
            m_buffer[i] = daysCell(f, dateTimeToDays(m_clock()));
        else if (upper == "UNICOD" && isTextType(f.Type))
            m_buffer[i] = parseText(f, makeUnicodCode(m_clock(), unicodCounter));
        else
            m_buffer[i] = parseText(f, f.DefaultValue);
    }
}

// The handler is called only when the count leaves zero or returns to it. A first Append (0 to 1)
// calls it and a second (1 to 2) does not.
void TFileTable::changed(int delta)
{
    const int before = m_changeCount;
    m_changeCount = std::max(0, m_changeCount + delta);
    if ((before == 0) != (m_changeCount == 0) && OnNeedToSaveChange)
        OnNeedToSaveChange();
}

void TFileTable::Append()
{
    requireActive();
    endEdit();
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("You have read only access, you can not add records!"));
    m_buffer = m_store.emptyCells();
    m_state = State::Insert;
    applyDefaults();
    // Cleared after the defaults are in, so a new record nobody has filled counts as untouched and
    // endEdit drops it. Values that OnNewRecord sets come later and do mark the record as
    // modified.
    m_bufferModified = false;
    changed(+1);
    if (OnNewRecord)
        OnNewRecord(*this);
}

void TFileTable::Edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("Read-only record cannot be changed"));
    if (m_pos < 0)
        throw EDatabaseError(QStringLiteral("Number of records is equal to 0"));
    m_buffer = m_store.cells(m_store.records[m_visible[m_pos]]);
    m_state = State::Edit;
    m_bufferModified = false;
    // An edit is counted when it begins. Post leaves the count as it is, and Cancel takes it back.
    changed(+1);
}

void TFileTable::Post()
{
    requireActive();
    if (m_state == State::Insert) {
        StoredRecord record;
        record.edit().cells = m_buffer;
        record.state = RecordState::Inserted;
        m_store.records.push_back(std::move(record));
        const int index = int(m_store.records.size()) - 1;
        qsizetype place = m_visible.size();
        // A binary search is valid only while m_sorted holds; otherwise the record goes to the
        // end. It is already in the store, so it can be compared by index like the others. Among
        // equal keys it is placed first here, but the stable sort of the next rebuildVisible
        // places it last, by its store index.
        if (!m_indexFields.isEmpty() && m_sorted) {
            const bool descend = m_sortOptions & vsoDescendSort;
            const bool ci = m_sortOptions & vsoCaseInsensitive;
            const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), index, [&](int a, int b) {
                const int order = compareRecords(m_store.cells(m_store.records[a]), m_store.cells(m_store.records[b]),
                                                 m_indexFields, ci);
                return descend ? order > 0 : order < 0;
            });
            place = it - m_visible.begin();
        }
        // The filter is not asked, so the new record stays in view until the list is next rebuilt.
        m_visible.insert(place, index);
        m_state = State::Browse;
        moveTo(int(place));
        return;
    }
    if (m_state != State::Edit)
        throw EDatabaseError(QStringLiteral("Table is not in edit or insert mode"));
    StoredRecord &record = m_store.records[m_visible[m_pos]];
    const Cells old = m_store.cells(record);
    // The record keeps its place in m_visible even when a key changed, so the list may be out of
    // order now. Clearing m_sorted makes findExact scan the list until it is rebuilt.
    for (int key : std::as_const(m_indexFields))
        if (!(old[key] == m_buffer[key]))
            m_sorted = false;
    // The cells from before are saved only at the first change. Later posts must not replace them,
    // as CancelChanges goes back to them. An inserted record has no earlier cells and stays
    // Inserted.
    if (record.state == RecordState::Unchanged) {
        record.edit().before = old;
        record.state = RecordState::Modified;
    }
    record.edit().cells = m_buffer;
    // The encoded bytes no longer match the cells, so the link to them is cut and the next save
    // encodes the record again.
    record.rawOffset = -1;
    m_state = State::Browse;
}

// Append and Edit leave m_pos where it was, so dropping the buffer shows the earlier record again,
// even after a new record.
void TFileTable::Cancel()
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_state = State::Browse;
    m_buffer.clear();
    changed(-1);
}

// The navigation calls come here first: a changed buffer is posted to memory, an untouched one is
// cancelled and no longer counts as a change.
void TFileTable::endEdit()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_bufferModified)
        Post();
    else
        Cancel();
}

void TFileTable::Delete()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        Cancel();
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("Read-only record cannot be deleted"));
    if (m_pos < 0)
        throw EDatabaseError(QStringLiteral("Number of records is equal to 0"));
    StoredRecord &record = m_store.records[m_visible[m_pos]];
    // A record that was never accepted becomes Discarded and is gone for good; another becomes
    // Deleted, which CancelChanges can bring back. Either way it stays in the vector, since
    // removing it would shift the indexes held in m_visible.
    record.state = record.state == RecordState::Inserted ? RecordState::Discarded : RecordState::Deleted;
    m_visible.remove(m_pos);
    // The same position now holds the following record, or moveTo steps back to the last one.
    moveTo(m_pos);
    changed(+1);
}

int TFileTable::compareCells(const TTableField &f, const Cell &a, const Cell &b, bool ci) const
{
    switch (f.Type) {
    case FieldType::SmallInt:
        return compareNumbers(qint16(a.raw), qint16(b.raw));
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        return compareNumbers(qint32(a.raw), qint32(b.raw));
    case FieldType::Int64:
        return compareNumbers(qint64(a.raw), qint64(b.raw));
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::DateTime:
        return compareNumbers(rawDouble(a.raw), rawDouble(b.raw));
    case FieldType::Boolean: {
        const bool x = quint16(a.raw) != 0, y = quint16(b.raw) != 0;
        // True sorts before false.
        return x == y ? 0 : (x ? -1 : 1);
    }
    case FieldType::SmallStr:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return compareText(a.bytes, b.bytes, ci);
    case FieldType::String:
    case FieldType::Unknown:
        // A string without a buffer sorts before one that has a buffer, and two without are equal.
        if (!a.hasBuffer || !b.hasBuffer)
            return compareNumbers(int(a.hasBuffer), int(b.hasBuffer));
        return compareText(a.bytes, b.bytes, ci);
    default:
        return 0;
    }
}

int TFileTable::compareRecords(const Cells &a, const Cells &b, const QVector<int> &keys, bool ci) const
{
    for (int key : keys) {
        const int order = compareCells(m_store.fields[key], a[key], b[key], ci);
        if (order)
            return order;
    }
    return 0;
}

void TFileTable::sortVisible()
{
    const bool descend = m_sortOptions & vsoDescendSort;
    const bool ci = m_sortOptions & vsoCaseInsensitive;
    std::vector<std::pair<int, Cells>> keyed;
    keyed.reserve(m_visible.size());
    for (int index : std::as_const(m_visible)) {
        // The key cells are read once per record instead of at each comparison. The list has a
        // place for every field, as compareRecords looks cells up by field number.
        Cells keys(m_store.fields.size());
        for (int key : std::as_const(m_indexFields))
            keys[key] = m_store.cell(m_store.records[index], key);
        keyed.emplace_back(index, std::move(keys));
    }
    // Descending order turns the comparison round rather than the finished list, so records with
    // equal keys keep their store order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        const int order = compareRecords(a.second, b.second, m_indexFields, ci);
        return descend ? order > 0 : order < 0;
    });
    for (qsizetype i = 0; i < m_visible.size(); ++i)
        m_visible[i] = keyed[size_t(i)].first;
}

void TFileTable::rebuildVisible()
{
    // Positions change below, so the current record is remembered by its store index and looked up
    // again at the end.
    const int current = m_pos >= 0 ? m_visible.value(m_pos, -1) : -1;
    m_visible.clear();
    const bool filter = m_filtered && OnFilterRecord;
    for (int i = 0; i < int(m_store.records.size()); ++i) {
        if (!m_store.records[size_t(i)].isLive())
            continue;
        if (filter) {
            m_filterRecord = i;
            bool keep = false;
            // m_filterRecord must be reset even when the handler throws; otherwise later field
            // reads would stay on this record instead of following the cursor.
            try {
                keep = OnFilterRecord(*this);
            } catch (...) {
                m_filterRecord = -1;
                throw;
            }
            m_filterRecord = -1;
            if (!keep)
                continue;
        }
        m_visible.append(i);
    }
    m_sorted = !m_indexFields.isEmpty();
    if (m_sorted)
        sortVisible();
    // When the current record has dropped out, m_pos becomes -1 and there is no current record.
    // activate and setFiltered move to the first one afterwards.
    m_pos = int(m_visible.indexOf(current));
    m_bof = m_pos < 0;
    m_eof = m_visible.isEmpty();
}

void TFileTable::setFiltered(bool filtered)
{
    m_filtered = filtered;
    if (!Active())
        return;
    // An open edit has to end before the filter runs: in that state currentCell answers from the
    // buffer, and the filter would see the same values for every record.
    endEdit();
    rebuildVisible();
    moveTo(0);
}

bool TFileTable::matchesWithOptions(int record, const QVector<int> &keys, const QVariantList &values,
                                    unsigned options) const
{
    const bool ci = options & loCaseInsensitive;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const TTableField &f = m_store.fields[keys[k]];
        const QVariant &given = values[k];
        const Cell c = m_store.cell(m_store.records[size_t(record)], keys[k]);
        // Null matches nothing, not even another null.
        if (given.isNull() || cellIsNull(f, c))
            return false;
        // When either side is text, the cell's displayed form is compared. With loPartialKey, "12"
        // therefore finds an integer field holding 123.
        if (isTextType(f.Type) || isTextVariant(given)) {
            QByteArray have = cellText(f, c), want = variantBytes(given);
            if (ci) {
                have = cp1251::toUpper(have);
                want = cp1251::toUpper(want);
            }
            if (!((options & loPartialKey) ? have.startsWith(want) : have == want))
                return false;
        } else if (given.typeId() == QMetaType::Bool) {
            if ((cellInt64(f, c) != 0) != given.toBool())
                return false;
        } else if (given.typeId() == QMetaType::Double || given.typeId() == QMetaType::QDateTime) {
            const double want = given.typeId() == QMetaType::QDateTime ? dateTimeToDays(given.toDateTime())
                                                                        : given.toDouble();
            if (cellDays(f, c) != want)
                return false;
        } else if (cellInt64(f, c) != given.toLongLong()) {
            return false;
        }
    }
    return true;
}

// The keys must be the first index fields in the same order: an index on two fields serves a
// search for the first or for both, but not for the second alone. An order that ignores case does
// not suit findExact, which compares exactly.
bool TFileTable::canSearchBinary(const QVector<int> &keys) const
{
    if (!m_sorted || (m_sortOptions & vsoCaseInsensitive) || keys.size() > m_indexFields.size())
        return false;
    return std::equal(keys.begin(), keys.end(), m_indexFields.begin());
}

// Returns a position in m_visible, not a store index. Both ways give the first match in display
// order, or -1.
int TFileTable::findExact(const QVector<int> &keys, const Cells &wanted) const
{
    const auto keyOrder = [&](int record) {
        const StoredRecord &r = m_store.records[size_t(record)];
        for (int key : keys) {
            const int order = compareCells(m_store.fields[key], m_store.cell(r, key), wanted[key], false);
            if (order)
                return order;
        }
        return 0;
    };
    if (canSearchBinary(keys)) {
        const bool descend = m_sortOptions & vsoDescendSort;
        // Finds the first record that does not come before the wanted keys. That record may lie
        // past them, so equality is checked afterwards.
        const auto it = std::partition_point(m_visible.begin(), m_visible.end(), [&](int record) {
            const int order = keyOrder(record);
            return descend ? order > 0 : order < 0;
        });
        return it != m_visible.end() && keyOrder(*it) == 0 ? int(it - m_visible.begin()) : -1;
    }
    for (int i = 0; i < m_visible.size(); ++i)
        if (keyOrder(m_visible[i]) == 0)
            return i;
    return -1;
}

bool TFileTable::Locate(const QString &keyFields, const QVariantList &keyValues, unsigned options)
{
    requireActive();
    endEdit();
    const QVector<int> keys = fieldList(keyFields);
    if (m_visible.isEmpty() || keys.isEmpty() || keyValues.size() < keys.size())
        return false;
    // A null or empty value finds nothing, even if the table has records with that field empty.
    for (const QVariant &v : keyValues)
        if (v.isNull() || (isTextVariant(v) && variantBytes(v).isEmpty()))
            return false;
    int found = -1;
    // Options need a comparison record by record. Without them the values are first turned into
    // cells of the field's type, which lets findExact use the sort order.
    if (options) {
        for (int i = 0; i < m_visible.size() && found < 0; ++i)
            if (matchesWithOptions(m_visible[i], keys, keyValues, options))
                found = i;
    } else {
        Cells wanted(m_store.fields.size());
        for (qsizetype k = 0; k < keys.size(); ++k)
            wanted[keys[k]] = parseValue(m_store.fields[keys[k]], keyValues[k]);
        found = findExact(keys, wanted);
    }
    // A search that fails leaves the cursor on the record where it stood.
    if (found < 0)
        return false;
    moveTo(found);
    return true;
}

QVariantList TFileTable::Lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultFields)
{
    const int pos = m_pos;
    const bool eof = m_eof, bof = m_bof;
    QVariantList result;
    const QStringList names = splitNames(resultFields);
    const bool found = Locate(keyFields, keyValues);
    // The list gets one value per result field even when nothing was found, then an invalid
    // QVariant each, so the caller can index it in either case.
    for (const QString &name : names) {
        const int index = requireField(cp1251::fromUnicode(name));
        result.append(found ? cellValue(m_store.fields[index], currentCell(index)) : QVariant());
    }
    m_pos = pos;
    m_eof = eof;
    m_bof = bof;
    return result;
}

// Puts the records themselves in index order for the file. This order is ascending even if
// vsoDescendSort is set, while m_visible keeps showing the same records in its own order.
void TFileTable::sortStore()
{
    const bool ci = m_sortOptions & vsoCaseInsensitive;
    std::vector<int> order;
    std::vector<Cells> keys(m_store.records.size());
    for (int i = 0; i < int(m_store.records.size()); ++i) {
        order.push_back(i);
        keys[size_t(i)] = m_store.cells(m_store.records[size_t(i)]);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compareRecords(keys[size_t(a)], keys[size_t(b)], m_indexFields, ci) < 0;
    });
    std::vector<StoredRecord> sorted;
    std::vector<int> newIndex(order.size());
    sorted.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Maps old indexes to new ones so that m_visible can follow. An order of 2, 0, 1 gives
        // newIndex 1, 2, 0, and an entry 2 in m_visible becomes 0.
        newIndex[size_t(order[i])] = int(i);
        sorted.push_back(std::move(m_store.records[size_t(order[i])]));
    }
    m_store.records = std::move(sorted);
    for (int &index : m_visible)
        index = newIndex[size_t(index)];
}

void TFileTable::writeFile()
{
    const QString path = filePath();
    // The backup is made before the table is touched, so it holds the file as the last save left
    // it on disk.
    if (m_saveOptions & savAutoBackup) {
        const QFileInfo info(path);
        const QString backup = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".~d");
        if (info.isFile())
            writeFileAtomically(backup, readWholeFile(path, QStringLiteral("Error opening file %1").arg(path)));
    }
    const Pager pager(path);
    // Sorting can move any record, so a sorted save does not try to write in place.
    const bool sorting = (m_saveOptions & savSortOnIndex) && !m_indexFields.isEmpty();
    if (!sorting) {
        // Has to come before inPlaceChange, which collects the encoded bytes of the records it
        // will write.
        encodeChangedRecords(m_store);
        if (const std::optional<InPlaceChange> change = inPlaceChange()) {
            // A repeated save gets here with nothing new, because the first one does not reset the
            // change count.
            if (change->bytes.isEmpty() && change->from == m_store.sourceEnd && change->header == m_store.sourceHeader)
                return;  // nothing left to write
            const FileIdentity identity = pager.writeInPlace(m_store, *change);
            knowSourceTail(m_store, change->bytes, change->from);
            wrote(identity, change->header, change->from, false);
            return;
        }
    } else {
        sortStore();
    }
    settleRecords(m_store);
    QByteArray header = tableHeader(m_store);
    std::vector<qsizetype> positions;
    FileIdentity identity;
    // The first try copies ranges from the old file. If that file changed during the copying, the
    // mixed result is given up and the second try writes every record from memory.
    try {
        identity = writeCopyingFrom(pager, positions);
    } catch (const SourceChanged &) {
        identity = pager.replace(m_store.source, [&](QIODevice &file) { positions = writeTable(m_store, file); });
    }
    // The remembered tail belongs to offsets of the replaced file and must not be used with the
    // new one.
    m_store.sourceTail.clear();
    m_store.sourceTailAt = -1;
    wrote(identity, header, header.size(), true);
}

// Works out whether the front of the file can stay and only the rest be written. It returns
// nullopt when the whole file should be written. Take a 100-byte header and three records of 20
// bytes, the second deleted: the walk stops at 120, the old tail is 40 bytes, and the change holds
// the third record's 20 bytes for offset 120, with a count of 2 and an end of 140.
std::optional<InPlaceChange> TFileTable::inPlaceChange() const
{
    if (!m_store.source.valid() || m_store.sourceHeader.isEmpty())
        return std::nullopt;
    InPlaceChange change;
    change.header = tableHeader(m_store);
    if (QByteArrayView(change.header).sliced(9) != QByteArrayView(m_store.sourceHeader).sliced(9))
        return std::nullopt;  // another layout of the header: written whole
    // The records that are still where the file has them stay; the change starts at the first
    // that is not.
    qint64 from = change.header.size();
    size_t first = 0;
    for (; first < m_store.records.size(); ++first) {
        const StoredRecord &r = m_store.records[first];
        // A dead record with no place in the file takes no room and is passed over. One that still
        // has a place ends the walk, because the records behind it must move up.
        if (!r.isLive() && r.filePos < 0)
            continue;
        if (!r.isLive() || !r.isRaw() || r.filePos != from)
            break;
        from += r.rawSize;
    }
    const qint64 oldTail = m_store.sourceEnd - from;
    // A tail of up to 1 MiB goes in place whatever the file's size, a longer one only if it is at
    // most half the file. 3 MiB fit the rule in a file of 8 MiB (6 against 8) but not in one of 5
    // MiB.
    if (oldTail > kInPlaceTail && 2 * oldTail > m_store.source.size)
        return std::nullopt;  // scattered through the table: written whole
    quint32 count = 0;
    for (size_t i = 0; i < m_store.records.size(); ++i) {
        const StoredRecord &r = m_store.records[i];
        if (!r.isLive())
            continue;
        // The header needs the number of all live records, though only those from `first` on add
        // their bytes.
        ++count;
        if (i >= first)
            change.bytes.append(m_store.rawData(r), r.rawSize);
    }
    change.from = from;
    setHeaderCounts(change.header, quint64(from + change.bytes.size()), count);
    return change;
}

// Makes the store agree with the file just written. Positions follow from adding up the sizes,
// because live records are written in store order. After a save in place, records before `from`
// keep their position. Dead records lose theirs, so the next inPlaceChange passes over them.
void TFileTable::wrote(const FileIdentity &identity, const QByteArray &header, qint64 from, bool whole)
{
    qint64 at = header.size();
    quint32 count = 0;
    for (StoredRecord &r : m_store.records) {
        if (!r.isLive()) {
            r.filePos = -1;
            continue;
        }
        if (whole || at >= from)
            r.filePos = at;
        at += r.rawSize;
        ++count;
    }
    m_store.source = identity;
    m_store.sourceHeader = header;
    setHeaderCounts(m_store.sourceHeader, quint64(at), count);
    m_store.sourceEnd = at;
    tablecache::remember(filePath(), identity, unchangedCopy());
}

FileIdentity TFileTable::writeCopyingFrom(const Pager &pager, std::vector<qsizetype> &positions)
{
    // Unchanged records are copied from the file as it is by the kernel, which is much
    // cheaper than writing them from memory, as long as the file is the one they came from.
    // The old file is closed before the new one replaces it: a file server refuses to replace
    // a file that is open.
    const QString path = filePath();
    std::optional<ReadHandle> source;
    if (m_store.source.valid() && isOnLocalDisk(path)) {
        try {
            source.emplace(path, QString());
        } catch (const EDatabaseError &) {
            // every record is then written from memory
        }
    }
    // If the file is no longer the one the records were read from, its offsets mean nothing; the
    // empty copier then makes writeTable use memory alone.
    const bool usable = source && source->identity() == m_store.source;
    return pager.replace(m_store.source, [&](QIODevice &file) {
        // The cast depends on Pager::replace passing a HandleDevice; the kernel copy needs its
        // bare descriptor.
        const int to = static_cast<HandleDevice &>(file).handle();
        const FileRangeCopier copier = [&](qint64 filePos, qint64 size) -> qint64 {
            return fileio::copyRange(source->handle(), filePos, to, size);
        };
        positions = writeTable(m_store, file, usable ? copier : FileRangeCopier());
        // The identity is asked again after the copying, since a program that takes no lock may
        // have written meanwhile. The exception leaves the callback so that the mixed copy is not
        // taken as the new table.
        const bool changedMeanwhile = usable && !(source->identity() == m_store.source);
        source.reset();
        if (changedMeanwhile)
            throw SourceChanged();
    });
}

// Copies the live records with only their encoded bytes and file positions, without edits or
// states, so pending changes of this table do not show in the cache. It belongs right after a
// save, when the live records have encoded bytes that match their cells.
TableStore TFileTable::unchangedCopy() const
{
    TableStore copy;
    copy.fields = m_store.fields;
    copy.notes = m_store.notes;
    copy.hasNotes = m_store.hasNotes;
    copy.buffers = m_store.buffers;
    copy.source = m_store.source;
    copy.sourceHeader = m_store.sourceHeader;
    copy.sourceEnd = m_store.sourceEnd;
    copy.sourceTail = m_store.sourceTail;
    copy.sourceTailAt = m_store.sourceTailAt;
    copy.records.reserve(m_store.records.size());
    for (const StoredRecord &r : m_store.records) {
        if (!r.isLive())
            continue;
        StoredRecord base;
        base.rawOffset = r.rawOffset;
        base.rawSize = r.rawSize;
        base.buffer = r.buffer;
        base.filePos = r.filePos;
        copy.records.push_back(std::move(base));
    }
    return copy;
}

bool TFileTable::SaveChanges()
{
    requireActive();
    // Unlike endEdit, this posts the buffer even when nothing was entered, so Append followed by
    // SaveChanges stores a record of defaults.
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
    if (m_changeCount <= 0)
        return false;
    writeFile();
    return true;
}

void TFileTable::CancelChanges()
{
    requireActive();
    // The buffer goes without changed(-1), as the count is set to zero below.
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
    for (StoredRecord &r : m_store.records) {
        if (r.state == RecordState::Inserted) {
            r.state = RecordState::Discarded;
        } else if (r.state != RecordState::Discarded) {
            // An earlier save may have encoded and written the values being cancelled. Clearing
            // both offsets makes the next save encode the old cells again and treat the record as
            // not in its place in the file.
            if (r.edits && r.edits->before) {
                r.edits->cells = *r.edits->before;
                r.edits->before.reset();
                r.rawOffset = -1;
                r.filePos = -1;
            }
            r.state = RecordState::Unchanged;
        }
    }
    m_changeCount = 0;
    if (OnNeedToSaveChange)
        OnNeedToSaveChange();
    rebuildVisible();
}

// Makes the present records the state to which CancelChanges returns. It writes nothing itself, so
// a save normally comes before it.
void TFileTable::AcceptChanges()
{
    requireActive();
    endEdit();
    for (StoredRecord &r : m_store.records) {
        if (r.edits) {
            r.edits->before.reset();
            // The decoded cells may go only if encoded bytes exist; for a record not yet encoded
            // they are the only copy.
            if (r.isRaw())
                r.edits.reset();
        }
        if (r.state == RecordState::Deleted)
            r.state = RecordState::Discarded;
        else if (r.state != RecordState::Discarded)
            r.state = RecordState::Unchanged;
    }
    m_changeCount = 0;
    if (OnNeedToSaveChange)
        OnNeedToSaveChange();
    rebuildVisible();
}

// Walks the store and not m_visible, so filter and sorting have no effect. Posted records count
// even if they are not saved yet, while the buffer of an open edit does not. A null gives 0.
QVector<qint64> TFileTable::AllIntegerValues(const QString &fieldName)
{
    requireActive();
    const int index = requireField(cp1251::fromUnicode(fieldName));
    const TTableField &f = m_store.fields[index];
    QVector<qint64> values;
    values.reserve(qsizetype(m_store.records.size()));
    for (const StoredRecord &r : m_store.records)
        if (r.isLive())
            values.append(cellInt64(f, m_store.cell(r, index)));
    return values;
}

// Builds eight base-62 digits in groups of three, two and three: the hours since 1 November 2000,
// the second within the hour, and the hundredths mixed with the counter. For 2 November 2000,
// 01:02:03.050 and a negative counter, the counter becomes 62 and the groups are 25, 123 and 5 *
// 1922 + 62 = 9672, which gives "00P", "1z" and "2W0".
QByteArray makeUnicodCode(const QDateTime &now, int &counter)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr int base = 62;
    const QTime time = now.time();
    // A negative counter is set to the minute of the day, at most 1439. After that it rises by one
    // per code and returns to 0 on reaching 3844.
    if (counter < 0)
        counter = time.hour() * 60 + time.minute();
    else if (++counter >= base * base)
        counter = 0;
    qint64 first = QDate(2000, 11, 1).daysTo(now.date()) * 24 + time.hour();
    // Three digits hold 238328 hours, a little over 27 years; after that the group starts again
    // from zero.
    if (first >= base * base * base)
        first -= base * base * base;
    const qint64 second = time.minute() * 60 + time.second();
    // The largest value, 99 * 1922 + 3843 = 194121, still fits into three digits.
    const qint64 third = qint64(time.msec() / 10) * (base * base / 2) + counter;
    const auto put = [&](QByteArray &out, qint64 value, int count) {
        QByteArray group(count, '0');
        for (int i = count - 1; i >= 0; --i) {
            // The second modulo keeps the index from going negative when the clock stands before
            // November 2000.
            group[i] = digits[((value % base) + base) % base];
            value /= base;
        }
        out += group;
    };
    QByteArray code;
    put(code, first, 3);
    put(code, second, 2);
    put(code, third, 3);
    return code;
}
