/*
 * Turns the bytes of a table file into a TableStore and back. readTableImage and readTableTail
 * parse the header, then check the records and note where their bytes lie in the store's buffers;
 * cell and cells decode values from there when asked. Edited records must go through settleRecords
 * or encodeChangedRecords, which give them bytes in a new buffer, before writeTable puts out the
 * header and the live records. Reading reports failure in its ReadResult, while writing throws
 * EDatabaseError. layOutFields must have run on the fields before records are read or encoded, as
 * both use DataSize.
 */
#include "store/TableFormat.h"

#include "common/Cp1251.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>
#include <functional>

// what() gives the message in UTF-8.
EDatabaseError::EDatabaseError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// A field description ends with kFieldEnd, and kDefinitionEnd closes the list. parseDefinitions
// cuts at the former alone and goes by the header's field count.
const char kFieldEnd = 0x12;
const char kDefinitionEnd = 0x14;

// Indexed by the number of the FieldType, so the order must follow the enum.
const char *const kTypeNames[] = {"Unknown", "SmallInt", "Integer", "Int64",    "Boolean", "Double",
                                  "Currency", "Date",    "Time",    "DateTime", "AutoInc", "SmallStr",
                                  "String",  "BLOB",     "Memo",    "FmtMemo",  "Graphic"};

struct TypeLetter {
    FieldType type;
    char letter;
};
// SmallStr is missing because its letter carries its size, and Unknown because letterOf writes it
// as 's', which reads back as a String.
const TypeLetter kLetters[] = {
    {FieldType::SmallInt, 'l'}, {FieldType::Integer, 'i'}, {FieldType::Int64, 'e'},   {FieldType::Boolean, 'b'},
    {FieldType::Double, 'f'},   {FieldType::Currency, 'c'}, {FieldType::Date, 'd'},    {FieldType::Time, 'v'},
    {FieldType::DateTime, 't'}, {FieldType::AutoInc, 'a'}, {FieldType::String, 's'},  {FieldType::BLOB, 'o'},
    {FieldType::Memo, 'm'},     {FieldType::FmtMemo, 'r'}, {FieldType::Graphic, 'g'},
};

char letterOf(FieldType type)
{
    for (const TypeLetter &l : kLetters)
        if (l.type == type)
            return l.letter;
    return 's';
}

// A failure while reading an image; carries the engine's text.
struct ReadFailure {
    QString text;
};

QString corruption()
{
    return QStringLiteral("Buffer structure corruption!");
}

QString fieldName(const TTableField &field)
{
    return cp1251::toUnicode(field.Name);
}

// Starts at the highest byte, so 2C 01 gives 0x012C, or 300. The cast to quint8 keeps bytes from
// 80 (hex) up from being sign-extended. A count below 8 leaves the upper bits zero.
quint64 readLittle(const char *p, int count)
{
    quint64 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | quint8(p[i]);
    return value;
}

// Writes the low `count` bytes and drops the rest: 300 in two bytes becomes 2C 01.
void appendLittle(QByteArray &out, quint64 value, int count)
{
    for (int i = 0; i < count; ++i) {
        out.append(char(value & 0xFF));
        value >>= 8;
    }
}

double asDouble(quint64 raw)
{
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return d;
}

// Splits one description: XXX.Name s100~a~b gives qualifier XXX, name Name, a String of 100,
// default value a and extra b. The first blank ends the name, and the character after it tells the
// type.
TTableField parseFieldText(const QByteArray &text)
{
    if (text.isEmpty())
        throw ReadFailure{QStringLiteral("Error in buffer structure (field description section)")};
    const qsizetype blank = text.indexOf(' ');
    if (blank < 0 || blank + 1 >= text.size())
        throw ReadFailure{corruption()};
    TTableField field;
    const QByteArray head = text.left(blank);
    const qsizetype dot = head.indexOf('.');
    field.Qualifier = dot < 0 ? QByteArray("XXX") : head.left(dot);
    field.Name = dot < 0 ? head : head.mid(dot + 1);

    const char letter = text[blank + 1];
    const QByteArray rest = text.mid(blank + 2);
    const qsizetype tilde = rest.indexOf('~');
    const QByteArray sizeText = tilde < 0 ? rest : rest.left(tilde);
    if (tilde >= 0) {
        const QByteArray tail = rest.mid(tilde + 1);
        // A single tilde brings extra text without a default value.
        const qsizetype second = tail.indexOf('~');
        field.DefaultValue = second < 0 ? QByteArray() : tail.left(second);
        field.Extra = second < 0 ? tail : tail.mid(second + 1);
    }

    // A digit or capital letter is both type and size: '7' is a SmallStr of 7, 'A' one of 10 and
    // 'Z' one of 35, the longest.
    if (letter >= '0' && letter <= '9') {
        field.Type = FieldType::SmallStr;
        field.Size = quint16(letter - '0');
    } else if (letter >= 'A' && letter <= 'Z') {
        field.Type = FieldType::SmallStr;
        field.Size = quint16(letter - 'A' + 10);
    } else if (letter == 's') {
        field.Type = FieldType::String;
        bool ok = true;
        // A bare 's' means a size of 100.
        const uint size = sizeText.isEmpty() ? 100 : sizeText.toUInt(&ok);
        if (!ok || size > 0xFFFF)
            throw ReadFailure{corruption()};
        field.Size = quint16(size);
    } else {
        for (const TypeLetter &l : kLetters)
            if (l.letter == letter)
                field.Type = l.type;
        if (field.Type == FieldType::Unknown)
            throw ReadFailure{corruption()};
    }
    return field;
}

QVector<TTableField> parseDefinitions(const QByteArray &text, qint32 count)
{
    QVector<TTableField> fields;
    qsizetype start = 0;
    for (qint32 i = 0; i < count; ++i) {
        const qsizetype end = text.indexOf(kFieldEnd, start);
        // A count larger than the number of descriptions fails here: what is left of the text is
        // empty or holds no blank, and parseFieldText throws on both.
        const QByteArray piece = start >= text.size() ? QByteArray() : text.mid(start, end < 0 ? -1 : end - start);
        fields.append(parseFieldText(piece));
        if (end < 0)
            start = text.size();
        else
            start = end + 1;
    }
    layOutFields(fields);
    return fields;
}

// Walks one record of the image: checks every length and returns the record's size. Sets
// canonical when the engine would write exactly these bytes back.
qsizetype scanRecord(const QByteArray &image, qsizetype pos, const QVector<TTableField> &fields, qint64 recordNo,
                     bool &canonical)
{
    // A record starts with one length byte per field, in field order, and the values of the
    // non-empty fields follow without gaps. The caller has made sure that the n length bytes lie
    // within the image.
    const qsizetype n = fields.size();
    const char *lengths = image.constData() + pos;
    qsizetype at = pos + n;
    const qsizetype end = image.size();
    canonical = true;
    for (qsizetype i = 0; i < n; ++i) {
        const int length = quint8(lengths[i]);
        if (length == 0)
            continue;
        const TTableField &field = fields[i];
        if (field.Type == FieldType::String || isBlobType(field.Type) || field.Type == FieldType::Unknown) {
            // For these types the length byte gives the size of the length prefix, which is 4; the
            // text's own length is in the prefix.
            if (length != 4)
                throw ReadFailure{QStringLiteral("Field '%1' has wrong length %2 in record %3")
                                      .arg(fieldName(field)).arg(length).arg(recordNo)};
            if (end - at < 4)
                throw ReadFailure{QStringLiteral("Unexpected end of buffer")};
            const qint32 textLength = qint32(readLittle(image.constData() + at, 4));
            const bool isString = !isBlobType(field.Type);
            // A prefix with its top bit set turns negative as qint32 and is refused here.
            if (textLength < 0 || textLength > (isString ? kMaxStringLength : kMaxBlobLength))
                throw ReadFailure{(isString ? QStringLiteral("String field '%1' has wrong length %2 in record %3")
                                            : QStringLiteral("BLOB field '%1' has wrong length %2 in record %3"))
                                      .arg(fieldName(field)).arg(textLength).arg(recordNo)};
            at += 4;
            if (end - at < textLength)
                throw ReadFailure{QStringLiteral("Unexpected end of buffer")};
            at += textLength;
            // An empty text is written as an absent value, so a stored one of length 0 would not
            // come back as the same bytes.
            canonical = canonical && textLength > 0;
            continue;
        }
        if (length > field.DataSize)
            throw ReadFailure{QStringLiteral("Field '%1' has wrong length %2 in record %3")
                                  .arg(fieldName(field)).arg(length).arg(recordNo)};
        if (end - at < length)
            throw ReadFailure{QStringLiteral("Unexpected end of buffer")};
        if (field.Type == FieldType::SmallStr) {
            // decodeValue cuts the text at the first zero byte, so a text with one would be
            // written back shorter.
            canonical = canonical && std::memchr(image.constData() + at, 0, size_t(length)) == nullptr;
        } else {
            Cell c;
            c.raw = readLittle(image.constData() + at, length);
            // Numbers and dates are written at full width and zeros not at all, so an Integer
            // stored in one byte, or a stored zero, makes the record non-canonical.
            canonical = canonical && length == field.DataSize && isStored(field, c);
        }
        at += length;
    }
    return at - pos;
}

// Checks no bounds: `p` and `length` must come from a record that scanRecord has passed. A length
// of 0 gives an empty cell; for String and BLOB-like values `p` points at the 4-byte prefix.
Cell decodeValue(const TTableField &field, const char *p, int length)
{
    Cell c;
    if (length == 0)
        return c;
    switch (field.Type) {
    case FieldType::SmallStr: {
        const void *zero = std::memchr(p, 0, size_t(length));
        c.bytes = QByteArray(p, zero ? static_cast<const char *>(zero) - p : length);
        break;
    }
    case FieldType::String:
    case FieldType::Unknown:
        c.bytes = QByteArray(p + 4, qsizetype(readLittle(p, 4)));
        c.hasBuffer = true;
        break;
    case FieldType::BLOB:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Graphic:
        c.bytes = QByteArray(p + 4, qsizetype(readLittle(p, 4)));
        break;
    default:
        // A short value is filled up with zero bits, so an Integer stored as the single byte FF
        // reads as 255, not -1.
        c.raw = readLittle(p, length);
    }
    return c;
}

// Size of a present value in the record data.
qsizetype storedSize(const TTableField &field, const char *p, int length)
{
    // The String abc takes 7 bytes, 4 for the prefix and 3 for the text, though its length byte
    // says 4.
    if (field.Type == FieldType::String || field.Type == FieldType::Unknown || isBlobType(field.Type))
        return 4 + qsizetype(readLittle(p, 4));
    return length;
}

// Puts zero length bytes first and fills them in as the values are appended. With the fields
// Integer, SmallStr and String, the cells 5, empty and abc become the length bytes 4, 0, 4, then
// 05 00 00 00, then 03 00 00 00 and abc: 14 bytes. `cells` must hold one entry per field.
void encodeRecord(QByteArray &out, const QVector<TTableField> &fields, const Cells &cells)
{
    const qsizetype lengthsAt = out.size();
    out.append(fields.size(), '\0');
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TTableField &field = fields[i];
        const Cell &c = cells[i];
        if (!isStored(field, c))
            continue;
        int length;
        if (field.Type == FieldType::SmallStr) {
            // A text longer than DataSize is cut without an error.
            const QByteArray text = c.bytes.left(field.DataSize);
            out.append(text);
            length = int(text.size());
        } else if (isFixedType(field.Type)) {
            appendLittle(out, c.raw, field.DataSize);
            length = field.DataSize;
        } else {
            appendLittle(out, quint64(c.bytes.size()), 4);
            out.append(c.bytes);
            length = 4;
        }
        out[lengthsAt + i] = char(length);
    }
}

// Writes a record read from a file as the engine writes it, one value at a time.
void encodeRawRecord(QByteArray &out, const TableStore &store, const StoredRecord &record)
{
    const QVector<TTableField> &fields = store.fields;
    const qsizetype lengthsAt = out.size();
    out.append(fields.size(), '\0');
    // These pointers lead into a buffer of the store, so `out` must not be one of its buffers:
    // appending could move the bytes being read.
    const char *lengths = store.rawData(record);
    const char *p = lengths + fields.size();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int length = quint8(lengths[i]);
        if (!length)
            continue;
        const TTableField &field = fields[i];
        const Cell c = decodeValue(field, p, length);
        // Moves on before the value may be skipped, since even a value that isn't written again
        // takes up bytes in the source.
        p += storedSize(field, p, length);
        if (!isStored(field, c))
            continue;
        if (isFixedType(field.Type)) {
            appendLittle(out, c.raw, field.DataSize);
            out[lengthsAt + i] = char(field.DataSize);
        } else if (field.Type == FieldType::SmallStr) {
            out.append(c.bytes.left(field.DataSize));
            out[lengthsAt + i] = char(std::min<qsizetype>(c.bytes.size(), field.DataSize));
        } else {
            appendLittle(out, quint64(c.bytes.size()), 4);
            out.append(c.bytes);
            out[lengthsAt + i] = 4;
        }
    }
}

// Layout: image length at 0, 'S' at 4, record count at 5, field count at 9, length of the
// definitions at 13, the definitions from 17, then the optional notes. The image length and the
// record count stay zero until patchLittle fills them in.
void writeHeader(QByteArray &out, const QVector<TTableField> &fields, const QByteArray &notes, bool hasNotes)
{
    const QByteArray definitions = definitionText(fields);
    appendLittle(out, 0, 4);
    out.append('S');
    appendLittle(out, 0, 4);
    appendLittle(out, quint64(fields.size()), 4);
    appendLittle(out, quint64(definitions.size()), 4);
    out.append(definitions);
    if (hasNotes) {
        // parseHeader reads this length as a signed 16-bit number, so anything above 32767 would
        // come back negative and be refused.
        const QByteArray text = notes.left(32767);
        out.append('*');
        appendLittle(out, quint64(text.size()), 2);
        out.append(text);
    }
}

// Overwrites four bytes that must already exist; the upper half of a 64-bit value is dropped.
void patchLittle(QByteArray &out, qsizetype at, quint64 value)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = char(value & 0xFF);
        value >>= 8;
    }
}

}  // namespace

QString fieldTypeName(FieldType type)
{
    const int code = int(type);
    return QString::fromLatin1(code <= int(FieldType::Graphic) ? kTypeNames[code] : kTypeNames[0]);
}

// Relies on the enum keeping the types from SmallInt to AutoInc together. SmallStr, String and
// Unknown are neither fixed nor BLOB types, so callers handle them on their own.
bool isFixedType(FieldType type)
{
    return type >= FieldType::SmallInt && type <= FieldType::AutoInc;
}

bool isBlobType(FieldType type)
{
    return type >= FieldType::BLOB && type <= FieldType::Graphic;
}

TTableField TTableField::make(const QByteArray &name, FieldType type, quint16 size, const QByteArray &defaultValue)
{
    TTableField field;
    field.Name = name;
    field.Type = type;
    field.DefaultValue = defaultValue;
    // For texts `size` alone picks the type, whichever of the two was asked for: up to 35 fits the
    // one-letter size of SmallStr, so a String of 20 becomes a SmallStr and one of 40 stays a
    // String. Other types ignore `size`. DataSize and Offset wait for layOutFields.
    if (type == FieldType::SmallStr || type == FieldType::String) {
        field.Type = size <= 35 ? FieldType::SmallStr : FieldType::String;
        field.Size = quint16(std::min<int>(size, kMaxStringLength));
    }
    return field;
}

// Lays the fields one after another: Integer, String and DateTime get widths 4, 4 and 8 and
// offsets 0, 4 and 8. Must run again whenever fields are added, removed or reordered.
void layOutFields(QVector<TTableField> &fields)
{
    quint32 offset = 0;
    for (TTableField &f : fields) {
        switch (f.Type) {
        case FieldType::SmallInt:
        case FieldType::Boolean:
            f.DataSize = 2;
            break;
        case FieldType::Integer:
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::AutoInc:
        case FieldType::String:
        case FieldType::Unknown:
            f.DataSize = 4;
            break;
        case FieldType::SmallStr:
            f.DataSize = quint16(f.Size + 1);
            break;
        default:  // Int64, Double, Currency, DateTime and the BLOB-like types
            f.DataSize = 8;
        }
        // Unknown gets the size that a bare 's' is read with.
        if (f.Type != FieldType::SmallStr && f.Type != FieldType::String)
            f.Size = f.Type == FieldType::Unknown ? 100 : 0;
        f.Alignment = (f.Type == FieldType::SmallInt || f.Type == FieldType::Integer || f.Type == FieldType::Int64 ||
                       f.Type == FieldType::Double || f.Type == FieldType::Currency || f.Type == FieldType::AutoInc)
                          ? 1
                          : 0;
        f.Offset = offset;
        offset += f.DataSize;
    }
}

// A value that equals zero or is empty isn't stored, so after reading it can't be told from an
// absent one. Integers are judged at their own width: raw 0x10000 counts as zero for SmallInt.
// Doubles are compared by value, so -0.0 is dropped too.
bool isStored(const TTableField &field, const Cell &cell)
{
    switch (field.Type) {
    case FieldType::SmallInt:
        return qint16(cell.raw) != 0;
    case FieldType::Boolean:
        return quint16(cell.raw) != 0;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        return qint32(cell.raw) != 0;
    case FieldType::Int64:
        return cell.raw != 0;
    case FieldType::Double:
    case FieldType::Currency:
    case FieldType::DateTime:
        return asDouble(cell.raw) != 0.0;
    default:
        return !cell.bytes.isEmpty();
    }
}

int TableStore::fieldIndex(QByteArrayView name) const
{
    // With duplicate names the first field wins.
    for (int i = 0; i < fields.size(); ++i)
        if (cp1251::equalsIgnoreCase(fields[i].Name, name))
            return i;
    return -1;
}

Cell TableStore::cell(const StoredRecord &record, int field) const
{
    if (!record.isRaw())
        return record.edits ? record.edits->cells.value(field) : Cell();
    const char *lengths = rawData(record);
    const char *p = lengths + fields.size();
    // Positions of single values aren't kept, so the values before the wanted one are stepped
    // over; `field` must be a valid index. For several fields of one record cells is cheaper, as
    // it walks the record once.
    for (int i = 0; i < field; ++i) {
        const int length = quint8(lengths[i]);
        if (length)
            p += storedSize(fields[i], p, length);
    }
    return decodeValue(fields[field], p, quint8(lengths[field]));
}

Cells TableStore::cells(const StoredRecord &record) const
{
    if (!record.isRaw())
        return record.edits ? record.edits->cells : Cells();
    // Absent values keep the default Cell.
    Cells result(fields.size());
    const char *lengths = rawData(record);
    const char *p = lengths + fields.size();
    for (int i = 0; i < fields.size(); ++i) {
        const int length = quint8(lengths[i]);
        if (!length)
            continue;
        result[i] = decodeValue(fields[i], p, length);
        p += storedSize(fields[i], p, length);
    }
    return result;
}

namespace {

// The header of an image: its fields, notes and declared record count.
struct ParsedHeader {
    QVector<TTableField> fields;
    QByteArray notes;
    bool hasNotes = false;
    qint32 declared = 0;
    qsizetype size = 0;  // where the first record starts
};

ParsedHeader parseHeader(const QByteArray &image)
{
    ParsedHeader header;
    const qsizetype size = image.size();
    // An image with 'E' in place of 'S' carries an error message from byte 5 on, which becomes the
    // failure's text.
    if (size >= 5 && image[4] == 'E')
        throw ReadFailure{cp1251::toUnicode(QByteArrayView(image).sliced(5))};
    // The fixed part of the header takes 4 + 1 + 4 + 4 + 4 = 17 bytes.
    if (size < 17 || image[4] != 'S')
        throw ReadFailure{corruption()};
    header.declared = qint32(readLittle(image.constData() + 5, 4));
    const qint32 fieldCount = qint32(readLittle(image.constData() + 9, 4));
    const qint32 definitionLength = qint32(readLittle(image.constData() + 13, 4));
    if (fieldCount < 0 || definitionLength < 0 || definitionLength > size - 17)
        throw ReadFailure{corruption()};
    header.fields = parseDefinitions(image.mid(17, definitionLength), fieldCount);
    qsizetype pos = 17 + definitionLength;

    const qsizetype notesNeed = header.declared == 0 ? 3 : fieldCount;
    // A '*' can't be the first length byte of a valid record: it is 42, and the longest length
    // allowed is 36, for a SmallStr of 35. The size is tested first, as image[pos] needs a byte
    // there.
    if (size - pos > 0 && size - pos >= notesNeed && image[pos] == '*') {
        if (size - pos < 3)
            throw ReadFailure{corruption()};
        const qint16 length = qint16(readLittle(image.constData() + pos + 1, 2));
        if (length < 0 || length > size - pos - 3)
            throw ReadFailure{corruption()};
        header.notes = image.mid(pos + 3, length);
        header.hasNotes = true;
        pos += 3 + length;
    }
    header.size = pos;
    return header;
}

// Reads up to `wanted` records from `buffer` (the store's buffer number `bufferIndex`) from
// `pos` on, where the buffer's first byte lies at `filePosBase` of the file; returns the end.
qsizetype scanRecords(TableStore &store, int bufferIndex, qsizetype pos, qsizetype filePosBase, qint64 wanted)
{
    const QByteArray &buffer = store.buffers[bufferIndex];
    const qsizetype fieldCount = store.fields.size();
    qint64 read = 0;
    // A table without fields would have records of no bytes, so none are read. Too few bytes for
    // another record's length bytes end the loop without an error; requireDeclaredCount then finds
    // the shortage. Bytes after the wanted records stay unread.
    while (fieldCount > 0 && buffer.size() - pos >= fieldCount && read < wanted) {
        bool canonical = false;
        const qint64 recordNo = qint64(store.records.size()) + 1;
        const qsizetype recordSize = scanRecord(buffer, pos, store.fields, recordNo, canonical);
        StoredRecord record;
        record.rawOffset = pos;
        record.rawSize = recordSize;
        record.buffer = bufferIndex;
        // A tail read from position 1000 of the file with a record at 50 of its buffer gives
        // filePos 1050, while rawOffset stays 50.
        record.filePos = filePosBase + pos;
        record.canonical = canonical;
        store.records.push_back(std::move(record));
        ++read;
        pos += recordSize;
    }
    return pos;
}

void requireDeclaredCount(const TableStore &store, qint32 declared)
{
    // A negative declared count fails here too, as no record is read for it.
    if (qint64(store.records.size()) != declared)
        throw ReadFailure{QStringLiteral("Number of records read (%1) does not match declared record count (%2)")
                              .arg(store.records.size()).arg(declared)};
}

}  // namespace

ReadResult readTableImage(const QByteArray &image, TableStore &store)
{
    store = TableStore();
    // The buffers and sourceTail share the image's bytes, as QByteArray copies on write. The
    // fields go into the store before the records are scanned, so after a failure the records
    // found up to then can still be decoded.
    store.buffers = {image};
    try {
        ParsedHeader header = parseHeader(image);
        store.fields = std::move(header.fields);
        store.notes = std::move(header.notes);
        store.hasNotes = header.hasNotes;
        store.sourceHeader = image.left(header.size);
        store.sourceTail = image;
        store.sourceTailAt = 0;
        store.sourceEnd = scanRecords(store, 0, header.size, 0, header.declared);
        requireDeclaredCount(store, header.declared);
    } catch (const ReadFailure &failure) {
        return {false, failure.text};
    }
    return {};
}

ReadResult readTableTail(const TableStore &known, int keep, const QByteArray &header, qsizetype tailStart,
                         const QByteArray &tail, TableStore &store)
{
    // `known` and `store` must be different objects, since the store is emptied first. `known`
    // must hold at least `keep` records, and `tailStart` is the file position right after them.
    store = TableStore();
    try {
        const ParsedHeader parsed = parseHeader(header);
        // From byte 9 on the header must equal the known one, or the kept records could not be
        // read with the known fields. The image length and the record count before it may differ.
        if (parsed.size != header.size() || parsed.size != known.sourceHeader.size() ||
            QByteArrayView(header).sliced(9) != QByteArrayView(known.sourceHeader).sliced(9) || keep > parsed.declared)
            throw ReadFailure{corruption()};
        store.fields = known.fields;
        store.notes = known.notes;
        store.hasNotes = known.hasNotes;
        store.buffers = known.buffers;
        store.sourceHeader = header;
        store.sourceTail = known.sourceTail;
        store.sourceTailAt = known.sourceTailAt;
        knowSourceTail(store, tail, tailStart);
        store.records.reserve(size_t(parsed.declared));
        for (int i = 0; i < keep; ++i)
            store.records.push_back(known.records[size_t(i)]);
        // Goes after the known buffers, so the buffer numbers of the kept records stay right. With
        // 100 records kept and 101 declared, one record is read from it.
        store.buffers.append(tail);
        const qsizetype end = scanRecords(store, int(store.buffers.size()) - 1, 0, tailStart, parsed.declared - keep);
        store.sourceEnd = tailStart + end;
        requireDeclaredCount(store, parsed.declared);
        // Without this, repeated partial reads could pile up buffers that no record uses any more.
        dropUnusedBuffers(store);
    } catch (const ReadFailure &failure) {
        // Unlike readTableImage, a failure here leaves the store empty, not half old and half new.
        store = TableStore();
        return {false, failure.text};
    }
    return {};
}

void knowSourceTail(TableStore &store, const QByteArray &bytes, qsizetype at)
{
    // Kept so that a change in place finds the bytes it overwrites without reading them again;
    // a long run before `at` (a whole image read earlier) is not worth copying.
    constexpr qsizetype kJoined = 64 * 1024;
    const qsizetype before = at - store.sourceTailAt;
    // Joins when the new bytes start inside or right after the known ones: with 1000 bytes known
    // from 0 and `at` 900, the first 900 stay and `bytes` replaces the rest. After a gap or an
    // earlier start the run would not be continuous, so then `bytes` alone is kept.
    if (store.sourceTailAt >= 0 && before >= 0 && before <= kJoined && before <= store.sourceTail.size()) {
        store.sourceTail = store.sourceTail.left(before) + bytes;
    } else {
        store.sourceTail = bytes;
        store.sourceTailAt = at;
    }
}

qsizetype tableHeaderSize(const QByteArray &bytes)
{
    try {
        // Bytes that end inside the field definitions and an error image give -1 too.
        return parseHeader(bytes).size;
    } catch (const ReadFailure &) {
        return -1;
    }
}

QByteArray definitionText(const QVector<TTableField> &fields)
{
    QByteArray text;
    for (const TTableField &f : fields) {
        QByteArray name = f.Name;
        // The first blank ends the name when it is read, so Full Name is stored, and read back, as
        // Full_Name.
        name.replace(' ', '_');
        text += f.Qualifier + '.' + name + ' ';
        // The inverse of parseFieldText: 9 gives '9', 10 gives 'A' and 35 gives 'Z'.
        if (f.Type == FieldType::SmallStr)
            text += f.Size < 10 ? char('0' + f.Size) : char('A' + f.Size - 10);
        else
            text += letterOf(f.Type);
        if (f.Type == FieldType::String)
            text += QByteArray::number(f.Size);  // an Unknown field gets the bare letter
        // Both tildes are written even if one part is empty, because a single one would be read as
        // extra text: a default value of 5 alone gives ~5~.
        if (!f.DefaultValue.isEmpty() || !f.Extra.isEmpty())
            text += '~' + f.DefaultValue + '~' + f.Extra;
        text += kFieldEnd;
    }
    text += kDefinitionEnd;
    return text;
}

namespace {

// Encodes the live records that `needs` picks into one new buffer and points them there.
void encodeRecords(TableStore &store, const std::function<bool(const StoredRecord &)> &needs)
{
    QByteArray fresh;
    for (StoredRecord &r : store.records) {
        if (!r.isLive() || !needs(r))
            continue;
        const qsizetype offset = fresh.size();
        if (r.isRaw())
            encodeRawRecord(fresh, store, r);
        else
            encodeRecord(fresh, store.fields, r.edits->cells);
        // The record's place changes only after encoding, as encodeRawRecord reads the old bytes
        // through it. The buffer number is the one `fresh` gets when it is appended below.
        r.rawOffset = offset;
        r.canonical = true;
        r.rawSize = fresh.size() - r.rawOffset;
        r.buffer = qint32(store.buffers.size());
        // The new bytes aren't in the source file, so writeTable must take them from memory.
        r.filePos = -1;
        // The values are now in the new bytes, so the cells can go; where `before` is set, the
        // edits stay for its sake.
        if (r.edits && r.edits->before)
            r.edits->cells.clear();
        else
            r.edits.reset();
    }
    if (!fresh.isEmpty())
        store.buffers.append(fresh);
    dropUnusedBuffers(store);
}

}  // namespace

void settleRecords(TableStore &store)
{
    // Besides edited records this rewrites those read in a form the engine wouldn't write, so
    // every live record ends up canonical.
    encodeRecords(store, [](const StoredRecord &r) { return !r.isRaw() || !r.canonical; });
}

void encodeChangedRecords(TableStore &store)
{
    // Records still as they were read keep their bytes and file position, canonical or not.
    encodeRecords(store, [](const StoredRecord &r) { return !r.isRaw(); });
}

QByteArray tableHeader(const TableStore &store)
{
    QByteArray header;
    writeHeader(header, store.fields, store.notes, store.hasNotes);
    return header;
}

void setHeaderCounts(QByteArray &header, quint64 imageLength, quint32 count)
{
    // The offsets are those of writeHeader. Both fields lie before byte 9, in the part that
    // readTableTail allows to differ.
    patchLittle(header, 0, imageLength);
    patchLittle(header, 5, count);
}

void dropUnusedBuffers(TableStore &store)
{
    // With three buffers of which 0 and 2 are used, `renumbered` goes from -1, -1, -1 to 0, -1, 0
    // and then to 0, -1, 1, so records in buffer 2 move to 1. Raw records that are no longer live
    // count as users too.
    QVector<qint32> renumbered(store.buffers.size(), -1);
    for (const StoredRecord &r : store.records)
        if (r.isRaw())
            renumbered[r.buffer] = 0;
    QVector<QByteArray> kept;
    for (qsizetype i = 0; i < store.buffers.size(); ++i) {
        if (renumbered[i] < 0)
            continue;
        renumbered[i] = qint32(kept.size());
        kept.append(store.buffers[i]);
    }
    for (StoredRecord &r : store.records)
        if (r.isRaw())
            r.buffer = renumbered[r.buffer];
    store.buffers = kept;
}

std::vector<qsizetype> writeTable(const TableStore &store, QIODevice &device, const FileRangeCopier &copier)
{
    QByteArray header;
    writeHeader(header, store.fields, store.notes, store.hasNotes);
    // The length and the count stand at the start of the image and the device is written in order,
    // so both are summed up first. Live records must already have their bytes, as rawSize and
    // rawData are used for them.
    qint64 total = header.size();
    quint32 count = 0;
    for (const StoredRecord &r : store.records) {
        if (r.isLive()) {
            total += r.rawSize;
            ++count;
        }
    }
    patchLittle(header, 5, count);
    patchLittle(header, 0, quint64(total));

    const auto put = [&](const char *data, qint64 size) {
        if (size > 0 && device.write(data, size) != size)
            throw EDatabaseError(QStringLiteral("Error writing table: %1").arg(device.errorString()));
    };
    // Records that lie one after another (in the source file, or else in one buffer) go out
    // in one piece.
    struct Run {
        const char *data = nullptr;
        qint64 filePos = -1;
        qint64 size = 0;
    } run;
    const auto flush = [&] {
        // The copier returns how many bytes it has copied; the rest, or the whole run if it
        // returns 0, is written from memory. The empty first run writes nothing.
        const qint64 copied = copier && run.filePos >= 0 ? copier(run.filePos, run.size) : 0;
        put(run.data + copied, run.size - copied);
    };
    put(header.constData(), header.size());
    // Where each record starts in the new image; those that aren't live keep -1.
    std::vector<qsizetype> positions(store.records.size(), -1);
    qsizetype at = header.size();
    for (size_t i = 0; i < store.records.size(); ++i) {
        const StoredRecord &r = store.records[i];
        if (!r.isLive())
            continue;
        positions[i] = at;
        at += r.rawSize;
        const char *data = store.rawData(r);
        const qint64 filePos = copier ? r.filePos : -1;
        const bool nextInMemory = run.size > 0 && run.data + run.size == data;
        // A run must be unbroken in memory and in the file, because flush may take its start from
        // one and its rest from the other. A run at file position 1000 with 300 bytes takes on a
        // record at 1300; records without a file position join only runs without one.
        const bool nextInFile = run.filePos >= 0 ? filePos == run.filePos + run.size : filePos < 0;
        if (nextInMemory && nextInFile) {
            run.size += r.rawSize;
            continue;
        }
        flush();
        run = {data, filePos, r.rawSize};
    }
    flush();
    return positions;
}

QByteArray writeTableImage(const TableStore &store)
{
    // Works on a copy, as settling changes records and buffers. No copier is passed below, so the
    // bytes all come from memory.
    TableStore settled = store;
    settleRecords(settled);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeTable(settled, buffer);
    return bytes;
}

QByteArray CreateEmptyImage(const QVector<TTableField> &fields)
{
    // scanRecords reads no records from a table without fields, so such a table is refused. One
    // Integer field Id with qualifier XXX and no notes gives 27 bytes: 17 fixed, then 10 for its
    // definition with the two end marks.
    if (fields.isEmpty())
        throw EDatabaseError(QStringLiteral("Error creating table (no field descriptions)"));
    TableStore store;
    store.fields = fields;
    layOutFields(store.fields);
    return writeTableImage(store);
}
