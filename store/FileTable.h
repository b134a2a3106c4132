#pragma once

#include "store/Pager.h"
#include "store/TableFormat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The folder that holds the table files of one database.
class TTableDatabase
{
public:
    const QString &DatabasePath() const { return m_path; }
    // A non-empty path gets a final '/'. Tables already open stay on their files.
    void setDatabasePath(const QString &path);

private:
    QString m_path;
};

enum SaveOption : unsigned { savAutoBackup = 1, savSlowMode = 2, savSortOnIndex = 4 };
enum SortOption : unsigned { vsoCaseInsensitive = 1, vsoDescendSort = 2 };
enum LocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };

class TFileTable;

// One field of the current record (or of the record being added or changed).
class TField
{
public:
    TField(TFileTable *table, int index) : m_table(table), m_index(index) {}

    const TTableField &definition() const;
    bool isNull() const;
    qint32 asInteger() const;
    qint64 asInt64() const;
    bool asBoolean() const;
    double asFloat() const;
    QByteArray asString() const;  // Windows-1251; numbers and dates as text
    double asDateTime() const;    // days since 30 December 1899
    QByteArray asBlob() const;
    // int, double, bool, QByteArray, a date-time as QDateTime; null as an invalid QVariant.
    QVariant value() const;

    void setInteger(qint64 value);
    void setBoolean(bool value);
    void setFloat(double value);
    void setString(const QByteArray &text);  // cut to the field's size and at a zero byte
    void setDateTime(double days);
    void setBlob(const QByteArray &bytes);
    void clear();

private:
    const Cell &cell() const;
    void store(const Cell &cell);

    TFileTable *m_table;
    int m_index;
};

// A dataset over one table file: the whole table in memory, written whole by SaveChanges.
// Master-detail links, clones and stream loading are not part of this engine.
class TFileTable
{
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Clock = std::function<QDateTime()>;

    explicit TFileTable(TTableDatabase *database = nullptr, const QString &tableName = {});

    static QString Version() { return QStringLiteral("FileTable Engine v5.7"); }

    TTableDatabase *Database() const { return m_database; }
    void setDatabase(TTableDatabase *database);
    const QString &TableName() const { return m_tableName; }
    void setTableName(const QString &name);
    QString filePath() const;

    QString IndexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &names);
    unsigned SortOptions() const { return m_sortOptions; }
    void setSortOptions(unsigned options);
    unsigned SaveOptions() const { return m_saveOptions; }
    void setSaveOptions(unsigned options) { m_saveOptions = options; }
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool PartialOpen() const { return m_partialOpen; }
    void setPartialOpen(bool partial) { m_partialOpen = partial; }
    // The reading message of a damaged file that PartialOpen let open; empty otherwise.
    const QString &PartialOpenMessage() const { return m_partialOpenMessage; }
    QByteArray Notes() const { return m_store.notes; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    void Open();
    // Opens the table from the bytes of a table file instead of the file, read-only: there is
    // no file to save to.
    void OpenImage(const QByteArray &image);
    void Close();
    bool Active() const { return m_state != State::Inactive; }
    void setActive(bool active) { active ? Open() : Close(); }
    State state() const { return m_state; }

    // Writes a table without records; the file is replaced atomically.
    static void CreateTable(const QString &path, const QVector<TTableField> &fields);

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const;
    int RecNo() const { return m_pos + 1; }
    void setRecNo(int recNo);

    const QVector<TTableField> &FieldDefs() const { return m_store.fields; }
    TField FieldByName(const QString &name);
    TField Fields(int index);

    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    bool Locate(const QString &keyFields, const QVariantList &keyValues, unsigned options = 0);
    bool Locate(const QString &keyField, const QVariant &keyValue, unsigned options = 0)
    {
        return Locate(keyField, QVariantList{keyValue}, options);
    }
    QVariantList Lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultFields);

    bool Filtered() const { return m_filtered; }
    // Rebuilds the visible list and moves to its first record, even when unchanged.
    void setFiltered(bool filtered);
    std::function<bool(TFileTable &)> OnFilterRecord;
    std::function<void(TFileTable &)> OnNewRecord;
    std::function<void()> OnNeedToSaveChange;

    int ChangeCount() const { return m_changeCount; }
    // Posts a pending record and writes the file when anything changed; true when written.
    bool SaveChanges();
    void CancelChanges();
    void AcceptChanges();

    // An integer field of every record, filtered out or not.
    QVector<qint64> AllIntegerValues(const QString &fieldName);
    // The position of a field (any letter case), for reading many records without a look-up by
    // name each time; throws when the table has no such field.
    int requireField(QByteArrayView name) const;

private:
    friend class TField;

    // Makes a read store the current content, or throws when the reading failed and no part
    // of it may be shown.
    void activate(const ReadResult &result);
    void requireActive() const;
    QVector<int> fieldList(const QString &names) const;
    const Cell &currentCell(int field) const;
    Cell parseText(const TTableField &field, const QByteArray &text) const;
    Cell parseValue(const TTableField &field, const QVariant &value) const;
    void applyDefaults();
    int compareRecords(const Cells &a, const Cells &b, const QVector<int> &keys, bool caseInsensitive) const;
    int compareCells(const TTableField &field, const Cell &a, const Cell &b, bool caseInsensitive) const;
    bool matchesWithOptions(int record, const QVector<int> &keys, const QVariantList &values, unsigned options) const;
    int findExact(const QVector<int> &keys, const Cells &wanted) const;
    bool canSearchBinary(const QVector<int> &keys) const;
    void rebuildVisible();
    void sortVisible();
    void sortStore();
    void endEdit();
    void changed(int delta);
    void writeFile();
    // The change as bytes from the first record that is no longer where the file has it, when
    // that tail is small enough to be rewritten in place.
    std::optional<InPlaceChange> inPlaceChange() const;
    // Takes the written file as the table's source: records from `from` on (all when `whole`)
    // now lie where the header of `header`'s size and the records before them put them.
    void wrote(const FileIdentity &identity, const QByteArray &header, qint64 from, bool whole);
    TableStore unchangedCopy() const;
    struct SourceChanged {};
    FileIdentity writeCopyingFrom(const Pager &pager, std::vector<qsizetype> &positions);
    void moveTo(int pos);

    TTableDatabase *m_database;
    QString m_tableName;
    QString m_indexFieldNames;
    QVector<int> m_indexFields;
    unsigned m_sortOptions = 0;
    unsigned m_saveOptions = 0;
    bool m_readOnly = false;
    bool m_partialOpen = false;
    bool m_filtered = false;
    QString m_partialOpenMessage;
    Clock m_clock = &QDateTime::currentDateTime;

    TableStore m_store;
    QVector<int> m_visible;  // indexes into the store, in display order
    bool m_sorted = false;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    Cells m_buffer;  // the record being added or changed
    bool m_bufferModified = false;
    int m_filterRecord = -1;  // the record the filter handler is looking at
    int m_changeCount = 0;
};

// The 8-character code of the "UNICOD" default. counter < 0 starts a new run.
QByteArray makeUnicodCode(const QDateTime &now, int &counter);
