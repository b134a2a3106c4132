#pragma once

#include <QByteArray>
#include <QIODevice>
#include <functional>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The table file of the results database: field definitions, optional notes and records, all
// in one little-endian image. The image is read whole and written whole.

enum class FieldType : quint8 {
    Unknown = 0,
    SmallInt = 1,
    Integer = 2,
    Int64 = 3,
    Boolean = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Time = 8,
    DateTime = 9,
    AutoInc = 10,
    SmallStr = 11,
    String = 12,
    BLOB = 13,
    Memo = 14,
    FmtMemo = 15,
    Graphic = 16,
};

// What tells one content of a file from another: a replaced file is a new inode, a file
// rewritten in place gets a new modification time (and usually size), and a file whose
// modification time was set back still gets a new change time.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool valid() const { return size >= 0; }
    bool operator==(const FileIdentity &) const = default;
};

// The engine's own names of the types, indexed by code.
QString fieldTypeName(FieldType type);
bool isFixedType(FieldType type);  // SmallInt .. AutoInc
bool isBlobType(FieldType type);   // BLOB, Memo, FmtMemo, Graphic

// A failure of the table engine, with its own text.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

struct TTableField {
    QByteArray Name;
    QByteArray Qualifier = "XXX";
    quint16 DataSize = 0;  // slot size in the in-memory record
    quint16 Size = 0;      // declared size of SmallStr and String
    quint32 Offset = 0;
    FieldType Type = FieldType::Unknown;
    quint8 Alignment = 0;
    QByteArray DefaultValue;
    QByteArray Extra;

    // A field as a new table declares it; texts of 0-35 become SmallStr, longer ones String.
    static TTableField make(const QByteArray &name, FieldType type, quint16 size = 0,
                            const QByteArray &defaultValue = {});
};

// Sets slot sizes, offsets and alignment from the types.
void layOutFields(QVector<TTableField> &fields);

// The longest String text and the longest BLOB a reader accepts.
constexpr qint64 kMaxStringLength = 8191;
constexpr qint64 kMaxBlobLength = 1073741823;

// One field value of a record. Fixed types keep their slot bytes in `raw` (little-endian,
// zero-filled); texts and BLOBs keep their bytes, and a String also whether it has a buffer.
struct Cell {
    quint64 raw = 0;
    QByteArray bytes;
    bool hasBuffer = false;

    bool operator==(const Cell &other) const = default;
};
using Cells = QVector<Cell>;

enum class RecordState : quint8 { Unchanged, Modified, Inserted, Deleted, Discarded };

// A record of the store. While a record is unchanged it stays a slice of the bytes it was read
// from or last written as (and is written back by copying them); once changed it holds decoded
// cells until the next save.
struct StoredRecord {
    // The values of a changed record, and its values before the first change since the last
    // accept. Most records have neither, so they live apart.
    struct Edits {
        Cells cells;
        std::optional<Cells> before;
    };

    qsizetype rawOffset = -1;
    qsizetype filePos = -1;  // where the same bytes lie in the file the store was read or written as
    qsizetype rawSize = 0;
    qint32 buffer = 0;       // which of the store's buffers holds the raw bytes
    RecordState state = RecordState::Unchanged;
    bool canonical = true;   // raw bytes as the engine writes them; others are rewritten on saving
    std::unique_ptr<Edits> edits;

    StoredRecord() = default;
    StoredRecord(StoredRecord &&) = default;
    StoredRecord &operator=(StoredRecord &&) = default;
    StoredRecord(const StoredRecord &other) { *this = other; }
    StoredRecord &operator=(const StoredRecord &other)
    {
        if (this == &other)
            return *this;
        rawOffset = other.rawOffset;
        filePos = other.filePos;
        rawSize = other.rawSize;
        buffer = other.buffer;
        state = other.state;
        canonical = other.canonical;
        edits = other.edits ? std::make_unique<Edits>(*other.edits) : nullptr;
        return *this;
    }

    bool isRaw() const { return rawOffset >= 0; }
    bool isLive() const { return state != RecordState::Deleted && state != RecordState::Discarded; }
    Edits &edit()
    {
        if (!edits)
            edits = std::make_unique<Edits>();
        return *edits;
    }
};

// The in-memory store of one table.
struct TableStore {
    QVector<TTableField> fields;
    QByteArray notes;
    bool hasNotes = false;
    QVector<QByteArray> buffers;  // the bytes that raw records point into
    FileIdentity source;           // the file that the records' filePos refer to
    QByteArray sourceHeader;       // that file's bytes before its first record
    qsizetype sourceEnd = 0;       // where its last record ends
    QByteArray sourceTail;         // its bytes from sourceTailAt to its end, where known
    qsizetype sourceTailAt = -1;
    std::vector<StoredRecord> records;

    int fieldIndex(QByteArrayView name) const;  // case-insensitive, -1 when missing
    // One value of a record, decoded from the image when the record is raw.
    Cell cell(const StoredRecord &record, int field) const;
    Cells cells(const StoredRecord &record) const;
    Cells emptyCells() const { return Cells(fields.size()); }
    const char *rawData(const StoredRecord &record) const
    {
        return buffers[record.buffer].constData() + record.rawOffset;
    }
};

struct ReadResult {
    bool ok = true;
    QString errorText;  // the reading message when !ok
};

// Reads a whole image. On failure the store holds the records read before it (callers that
// don't open partially clear it).
ReadResult readTableImage(const QByteArray &image, TableStore &store);
// Reads a table of which only the header and the bytes from `tailStart` on were read again:
// the first `keep` records of `known` (the same file as it was before) lie before `tailStart`
// unchanged, the rest are in `tail`. Fails, leaving `store` empty, unless the header declares
// the same fields and notes as `known` and the tail holds exactly the records it declares.
ReadResult readTableTail(const TableStore &known, int keep, const QByteArray &header, qsizetype tailStart,
                         const QByteArray &tail, TableStore &store);
// The length of a table header: the fixed part, the definitions and the notes; -1 when the
// bytes don't hold a whole header.
qsizetype tableHeaderSize(const QByteArray &bytes);
// Takes `bytes` as the source file's bytes from `at` to its end, joined to the bytes known
// before them when those end at `at` and are few.
void knowSourceTail(TableStore &store, const QByteArray &bytes, qsizetype at);
// Drops the buffers that no raw record points into any more.
void dropUnusedBuffers(TableStore &store);
// Encodes every record that holds decoded values into one new buffer and points it there,
// leaving records that are still the bytes they were read as alone.
void encodeChangedRecords(TableStore &store);
// The header that writing the store would give, without its length and count (bytes 0-8 zero).
QByteArray tableHeader(const TableStore &store);
// Sets the image length and the record count of a header.
void setHeaderCounts(QByteArray &header, quint64 imageLength, quint32 count);

QByteArray definitionText(const QVector<TTableField> &fields);
// Encodes every changed record into one new buffer and points it there, so that all records
// are raw; drops the buffers no record needs any more.
void settleRecords(TableStore &store);
// Copies `size` bytes at `filePos` of the store's source file to the output; returns how many
// it copied (the rest is then written from memory).
using FileRangeCopier = std::function<qint64(qint64 filePos, qint64 size)>;

// Writes the image of the live records of a settled store, in store order, by copying runs of
// raw bytes, from the source file when `copier` is given; throws EDatabaseError when the
// device refuses. Returns the position of every record in the written image (-1 when not
// written).
std::vector<qsizetype> writeTable(const TableStore &store, QIODevice &device, const FileRangeCopier &copier = {});
// The image of the live records of the store, in store order.
QByteArray writeTableImage(const TableStore &store);
// The image of an empty table.
QByteArray CreateEmptyImage(const QVector<TTableField> &fields);

// Whether a value is written at all: zero, false, an empty text and an empty BLOB never are.
bool isStored(const TTableField &field, const Cell &cell);
