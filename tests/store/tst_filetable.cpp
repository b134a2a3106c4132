/*
 * Drives TFileTable, a dataset with a cursor over one table file, through opening, searching,
 * ordering, editing and saving. Most tests write a small file with the People fixture, open a
 * table of their own on it, and look at the cursor, the records or the bytes on disk. Edits are
 * posted to memory first and reach the file only through SaveChanges, while accepting and
 * cancelling changes is a separate step. To see what was really saved, tests open a second table
 * or parse the file directly.
 */
#include "StoreFixtures.h"
#include "TestRunner.h"

#include "store/FileTable.h"

#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <limits>
#include <QMap>
#include <QTemporaryDir>

using namespace fixtures;

namespace {

// A table of people: Id, Name (String 50), Caption (String 100) in a temporary folder.
struct People {
    // Declared first and so destroyed last: the folder is removed only after the other members are
    // gone.
    QTemporaryDir dir;
    TTableDatabase db;
    QString path;

    // Writes the rows in the order given, so a table opened without an index lists them in that
    // order. Texts are stored as CP1251 bytes, and each caption is the name followed by a fixed
    // word, which gives the partial searches something to match.
    explicit People(const QVector<std::pair<int, QByteArray>> &rows)
    {
        db.setDatabasePath(dir.path());
        path = dir.filePath("People.d");
        TFileTable::CreateTable(path, {TTableField::make("Id", FieldType::Integer),
                                       TTableField::make("Name", FieldType::String, 50),
                                       TTableField::make("Caption", FieldType::String, 100)});
        TFileTable table(&db, "People.d");
        table.Open();
        for (const auto &[id, name] : rows) {
            table.Append();
            table.FieldByName("Id").setInteger(id);
            table.FieldByName("Name").setString(name);
            table.FieldByName("Caption").setString(name + cp(u" контрольная"));
            table.Post();
        }
        // Posting alone changes only the memory of this table; without the save the tests would
        // find an empty file.
        table.SaveChanges();
    }
};

// Lists the ids in the table's current order, leaving out records hidden by a filter. The loop
// moves the cursor and leaves it on the last record, so callers that need a certain record must go
// back to it.
QVector<int> ids(TFileTable &table)
{
    QVector<int> result;
    for (table.First(); !table.Eof(); table.Next())
        result.append(table.FieldByName("Id").asInteger());
    return result;
}

}  // namespace

class TestFileTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void databasePathGetsSeparator();
    void missingFileFails();
    void imageInMemoryOpensReadOnly();
    void damagedImageFailsLikeAFile();
    void closedDatasetRefuses();
    void fieldNamesIgnoreCase();
    void nullRules_data();
    void nullRules();
    void damagedDateTimeReadsInvalid_data();
    void damagedDateTimeReadsInvalid();
    void dateOutsideTheCalendarIsStoredEmpty_data();
    void dateOutsideTheCalendarIsStoredEmpty();
    void locate_data();
    void locate();
    void locateSeveralFields();
    void locateSkipsFilteredRecords();
    void binarySearchOnIndex();
    void indexOrdersAndPlacesNewRecords();
    void descendingIndex();
    void lookupKeepsPosition();
    void closeWithoutSaveLeavesFile();
    void saveWithoutChangesWritesNothing();
    void changeCountAndNotification();
    void deleteHidesAndSaveDrops();
    void cancelAndAcceptChanges();
    void autoBackupKeepsPreviousState();
    void sortOnIndexWhenSaving();
    void readOnlyRefuses_data();
    void readOnlyRefuses();
    void partialOpenKeepsGoodRecords();
    void defaults();
    void unicodCode_data();
    void unicodCode();
    void stringsAreCutToSize();
    void blobKeyFieldIsRefused();
    void repeatedSavesReadBackCold();
    void fileChangedByAnotherProgramIsReadAgain();
};

// The path is given without a closing slash. The database adds one, and the table joins its bare
// file name to it.
void TestFileTable::databasePathGetsSeparator()
{
    People people({{1, "Ann"}});
    TTableDatabase db;
    db.setDatabasePath(people.dir.path());
    QCOMPARE(db.DatabasePath(), people.dir.path() + '/');
    TFileTable table(&db, "People.d");
    QCOMPARE(table.filePath(), people.path);
    table.Open();
    QCOMPARE(table.RecordCount(), 1);
}

// The error names the full path, and the table must stay closed after the failed attempt.
void TestFileTable::missingFileFails()
{
    QTemporaryDir dir;
    TFileTable table(nullptr, dir.filePath("None.d"));
    try {
        table.Open();
        QFAIL("opened a missing file");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("Error opening file %1").arg(dir.filePath("None.d")));
    }
    QVERIFY(!table.Active());
}

// A table can be opened from bytes with no file behind it. Such a table is read-only, so adding a
// record throws.
void TestFileTable::imageInMemoryOpensReadOnly()
{
    People people({{1, "Ann"}, {2, "Bob"}});
    TFileTable table;
    table.OpenImage(readFile(people.path));
    QCOMPARE(ids(table), (QVector<int>{1, 2}));
    // The helper has just walked through the records, so the cursor stands on the last one, Bob.
    QCOMPARE(table.FieldByName("Name").asString(), QByteArray("Bob"));
    QVERIFY(table.ReadOnly());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.Append());
}

// One missing byte at the end damages only the last record. A normal open refuses the whole image,
// while a partial open keeps Ann, drops Bob and reports the reason.
void TestFileTable::damagedImageFailsLikeAFile()
{
    People people({{1, "Ann"}, {2, "Bob"}});
    QByteArray image = readFile(people.path);
    image.chop(1);
    TFileTable table;
    try {
        table.OpenImage(image);
        QFAIL("opened a damaged image");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("Error opening table: Unexpected end of buffer"));
    }
    QVERIFY(!table.Active());
    // The same object is used again, which shows that a failed open does not prevent a later one.
    table.setPartialOpen(true);
    table.OpenImage(image);
    QCOMPARE(ids(table), QVector<int>{1});
    QCOMPARE(table.PartialOpenMessage(), QStringLiteral("Unexpected end of buffer"));
}

// Both adding a record and moving the cursor need an open table. The return in the handler is the
// way to pass; the closing failure is reached only if First does not throw.
void TestFileTable::closedDatasetRefuses()
{
    TFileTable table;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.Append());
    try {
        table.First();
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot do this operation on closed dataset"));
        return;
    }
    QFAIL("no error");
}

// A field created as Group_Id is found as group_ID. An unknown name throws and does not give back
// an empty field.
void TestFileTable::fieldNamesIgnoreCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("U.d");
    TFileTable::CreateTable(path, {TTableField::make("Group_Id", FieldType::Integer)});
    TFileTable table(nullptr, path);
    table.Open();
    table.Append();
    table.FieldByName("group_ID").setInteger(5);
    table.Post();
    QCOMPARE(table.FieldByName("Group_Id").asInteger(), 5);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, table.FieldByName("Missing"));
}

// The first seven types read back as zero when no value was assigned; the other seven read back as
// null. The type travels as an int and is cast back in the test.
void TestFileTable::nullRules_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("nullWhenEmpty");
    QTest::newRow("smallint") << int(FieldType::SmallInt) << false;
    QTest::newRow("integer") << int(FieldType::Integer) << false;
    QTest::newRow("autoinc") << int(FieldType::AutoInc) << false;
    QTest::newRow("boolean") << int(FieldType::Boolean) << false;
    QTest::newRow("double") << int(FieldType::Double) << false;
    QTest::newRow("currency") << int(FieldType::Currency) << false;
    QTest::newRow("time") << int(FieldType::Time) << false;
    QTest::newRow("int64") << int(FieldType::Int64) << true;
    QTest::newRow("date") << int(FieldType::Date) << true;
    QTest::newRow("datetime") << int(FieldType::DateTime) << true;
    QTest::newRow("smallstr") << int(FieldType::SmallStr) << true;
    QTest::newRow("string") << int(FieldType::String) << true;
    QTest::newRow("blob") << int(FieldType::BLOB) << true;
    QTest::newRow("memo") << int(FieldType::Memo) << true;
}

// Stores a record whose V was never assigned and reads it with a new table, so the rule is checked
// after a trip through the file.
void TestFileTable::nullRules()
{
    QFETCH(int, type);
    QFETCH(bool, nullWhenEmpty);
    QTemporaryDir dir;
    const QString path = dir.filePath("N.d");
    TFileTable::CreateTable(path, {TTableField::make("Id", FieldType::Integer),
                                   TTableField::make("V", FieldType(type), FieldType(type) == FieldType::String ? 50 : 10)});
    {
        TFileTable table(nullptr, path);
        table.Open();
        table.Append();
        table.FieldByName("Id").setInteger(1);  // V is never assigned
        table.Post();
        table.SaveChanges();
    }
    TFileTable table(nullptr, path);
    table.Open();
    QCOMPARE(table.FieldByName("V").isNull(), nullWhenEmpty);
    // A value that is not null must still be usable: the same stored zero reads as the integer 0
    // and as the date-time 0.0.
    if (!nullWhenEmpty) {
        QCOMPARE(table.FieldByName("V").asInteger(), 0);
        QCOMPARE(table.FieldByName("V").asDateTime(), 0.0);  // midnight for a Time
    }
}

// The last row is 4e14 / 86400000, about 4.63 million days, while the end of the year 9999 lies
// about 3.65 million days after the start of the calendar.
void TestFileTable::damagedDateTimeReadsInvalid_data()
{
    QTest::addColumn<double>("stored");  // milliseconds since 1 January of the year 1
    QTest::newRow("huge") << 1e300;
    QTest::newRow("negative huge") << -1e300;
    QTest::newRow("not a number") << std::nan("");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("after 9999") << 4e14;
}

// The two ends are the nearest whole days outside the range: 2958465 is 31 December 9999, so
// 2958466 is one day too late, and -693593 is 1 January of the year 1, so -693594 is one day too
// early.
void TestFileTable::dateOutsideTheCalendarIsStoredEmpty_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("days");  // since 30 December 1899
    const QVector<std::pair<const char *, double>> values = {
        {"huge", 1e300}, {"negative huge", -1e300}, {"not a number", std::nan("")},
        {"infinite", std::numeric_limits<double>::infinity()}, {"after 9999", 2958466.0}, {"before the year 1", -693594.0}};
    // Each value makes two rows, one for a date field and one for a date-time field, and the type
    // becomes part of the row name.
    for (const auto &[name, days] : values) {
        QTest::addRow("date, %s", name) << int(FieldType::Date) << days;
        QTest::addRow("date-time, %s", name) << int(FieldType::DateTime) << days;
    }
}

// Only a value that the reading side would take for a date is written as one.
void TestFileTable::dateOutsideTheCalendarIsStoredEmpty()
{
    QFETCH(int, type);
    QFETCH(double, days);
    QTemporaryDir dir;
    const QString path = dir.filePath("M.d");
    TFileTable::CreateTable(path, {TTableField::make("Moment", FieldType(type))});
    TFileTable table(nullptr, path);
    table.Open();
    table.Append();
    table.FieldByName("Moment").setDateTime(days);
    // The value is already null when it is set, before the record is posted.
    QVERIFY(table.FieldByName("Moment").isNull());
    // An ordinary date afterwards shows that the refused value did not leave the field unusable.
    table.FieldByName("Moment").setDateTime(45000.0);
    QCOMPARE(table.FieldByName("Moment").asDateTime(), 45000.0);
}

// A damaged moment must not prevent the table from opening. The record loads, and the field gives
// an invalid date-time and an empty text.
void TestFileTable::damagedDateTimeReadsInvalid()
{
    QFETCH(double, stored);
    QTemporaryDir dir;
    const QString path = dir.filePath("M.d");
    TFileTable::CreateTable(path, {TTableField::make("Moment", FieldType::DateTime)});
    {
        TFileTable table(nullptr, path);
        table.Open();
        table.Append();
        // Day 45000 at noon is used as a pattern that can be found again in the bytes of the file.
        table.FieldByName("Moment").setDateTime(45000.5);
        table.Post();
        table.SaveChanges();
    }
    // The stored double is replaced as a damaged or foreign file would hold it.
    const auto littleEndian = [](double value) {
        QByteArray bytes(8, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray image = file.readAll();
    // Converts the day number to the stored form: (45000.5 + 693594) * 86400000 = 63814564800000
    // milliseconds. If the pattern were not found, the next check would stop the test before the
    // wrong bytes were changed.
    const qsizetype at = image.indexOf(littleEndian((45000.5 + 693594) * 86400000.0));
    QVERIFY(at > 0);
    image.replace(at, 8, littleEndian(stored));
    // Reading moved the position to the end of the file. Going back to the start overwrites the
    // image in place, and since eight bytes replaced eight, the length is unchanged.
    file.seek(0);
    QCOMPARE(file.write(image), image.size());
    file.close();

    TFileTable table(nullptr, path);
    table.Open();
    QVERIFY(!table.FieldByName("Moment").value().toDateTime().isValid());
    QVERIFY(table.FieldByName("Moment").asString().isEmpty());
}

// Without options a text must match whole and in the same case. The partial option accepts a match
// at the start of the field only. Numbers may be given as text and are not affected by the
// options.
void TestFileTable::locate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<unsigned>("options");
    QTest::addColumn<int>("foundId");  // 0: not found

    QTest::newRow("exact name") << "Name" << QVariant(cp(u"ИВАНОВ")) << 0u << 2;
    QTest::newRow("mixed case without options") << "Name" << QVariant(cp(u"Иванов")) << 0u << 0;
    QTest::newRow("mixed case, case-insensitive") << "Name" << QVariant(cp(u"Иванов")) << unsigned(loCaseInsensitive) << 2;
    // In CP1251 the letters Ё and ё lie apart from the rest of the alphabet, so a case rule that
    // only shifts the main range would miss them.
    QTest::newRow("yo case-insensitive") << "Name" << QVariant(cp(u"ёлкин")) << unsigned(loCaseInsensitive) << 3;
    QTest::newRow("latin case-insensitive") << "Name" << QVariant(QByteArray("SMITH")) << unsigned(loCaseInsensitive) << 1;
    QTest::newRow("partial caption") << "Caption" << QVariant(cp(u"Ёлкин")) << unsigned(loPartialKey) << 3;
    QTest::newRow("partial needs the start") << "Caption" << QVariant(cp(u"контрольная")) << unsigned(loPartialKey) << 0;
    QTest::newRow("whole caption without partial") << "Caption" << QVariant(cp(u"Ёлкин")) << 0u << 0;
    QTest::newRow("number") << "Id" << QVariant(3) << 0u << 3;
    QTest::newRow("number as text") << "Id" << QVariant(QByteArray("2")) << 0u << 2;
    QTest::newRow("number with options") << "Id" << QVariant(1) << unsigned(loCaseInsensitive) << 1;
    QTest::newRow("missing number") << "Id" << QVariant(9) << 0u << 0;
    QTest::newRow("empty value") << "Name" << QVariant(QByteArray()) << 0u << 0;
    QTest::newRow("null value") << "Name" << QVariant() << unsigned(loCaseInsensitive) << 0;
}

// The cursor is put on the last record first. A hit must move it to the record found, and a miss
// must leave it on id 3.
void TestFileTable::locate()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(unsigned, options);
    QFETCH(int, foundId);
    People people({{1, "Smith"}, {2, cp(u"ИВАНОВ")}, {3, cp(u"Ёлкин")}});
    TFileTable table(&people.db, "People.d");
    table.Open();
    table.Last();
    const bool found = table.Locate(field, value, options);
    QCOMPARE(found, foundId != 0);
    QCOMPARE(table.FieldByName("Id").asInteger(), found ? foundId : 3);  // a miss keeps the position
}

// Field names are separated by semicolons and the values follow in the same order. All of them
// must match within one record: Bob exists and id 1 exists, but not together.
void TestFileTable::locateSeveralFields()
{
    People people({{1, "Ann"}, {2, "Ann"}, {3, "Bob"}});
    TFileTable table(&people.db, "People.d");
    table.Open();
    QVERIFY(table.Locate("Name;Id", QVariantList{QByteArray("Ann"), 2}));
    QCOMPARE(table.FieldByName("Id").asInteger(), 2);
    // The partial option applies to the caption, while the id beside it must still be equal. Ann's
    // two captions are the same, so the id decides.
    QVERIFY(table.Locate("Caption;Id", QVariantList{QByteArray("Ann"), 1}, loPartialKey));
    QCOMPARE(table.FieldByName("Id").asInteger(), 1);
    QVERIFY(!table.Locate("Name;Id", QVariantList{QByteArray("Bob"), 1}));
}

// The filter is called with the table placed on the record in question. Setting the function is
// not enough: it takes effect once filtering is turned on, and from then on hidden records are
// neither counted nor found.
void TestFileTable::locateSkipsFilteredRecords()
{
    People people({{1, "Ann"}, {2, "Bob"}});
    TFileTable table(&people.db, "People.d");
    table.OnFilterRecord = [](TFileTable &t) { return t.FieldByName("Name").asString() != "Bob"; };
    table.Open();
    table.setFiltered(true);
    QCOMPARE(table.RecordCount(), 1);
    QVERIFY(!table.Locate("Name", QByteArray("Bob")));
    table.setFiltered(false);
    QVERIFY(table.Locate("Name", QByteArray("Bob")));
    QCOMPARE(table.FieldByName("Id").asInteger(), 2);
}

// The file holds the even ids from 1000 down to 2, the reverse of the index order, so searching by
// halves works only on the sorted view and not on the file order.
void TestFileTable::binarySearchOnIndex()
{
    QVector<std::pair<int, QByteArray>> rows;
    for (int i = 500; i >= 1; --i)
        rows.append({i * 2, "N" + QByteArray::number(i)});
    People people(rows);
    TFileTable table(&people.db, "People.d");
    table.setIndexFieldNames("Id");
    table.Open();
    // The values cover both ends and the middle. The misses below take a gap between two ids, a
    // value past the end and one before the start, where an error in the search bounds would show.
    for (int id : {2, 4, 500, 998, 1000}) {
        QVERIFY(table.Locate("Id", id));
        QCOMPARE(table.FieldByName("Id").asInteger(), id);
    }
    QVERIFY(!table.Locate("Id", 3));
    QVERIFY(!table.Locate("Id", 1001));
    QVERIFY(!table.Locate("Id", 0));
}

// An index sets the order in which records are visited, and its field name ignores case. A new
// record is put in its sorted place when it is posted.
void TestFileTable::indexOrdersAndPlacesNewRecords()
{
    People people({{5, "E"}, {1, "A"}, {3, "C"}});
    TFileTable table(&people.db, "People.d");
    table.Open();
    QCOMPARE(ids(table), (QVector<int>{5, 1, 3}));
    table.setIndexFieldNames("id");
    QCOMPARE(ids(table), (QVector<int>{1, 3, 5}));
    table.Append();
    table.FieldByName("Id").setInteger(4);
    table.Post();
    // The record moved to its place between 3 and 5, and the cursor went with it.
    QCOMPARE(table.FieldByName("Id").asInteger(), 4);
    QCOMPARE(ids(table), (QVector<int>{1, 3, 4, 5}));
    // Listing the ids left the cursor on 5, so the record to be edited has to be found again.
    QVERIFY(table.Locate("Id", 4));
    // Changing a key turns binary searching off but leaves every record findable.
    table.Edit();
    table.FieldByName("Id").setInteger(9);
    table.Post();
    QVERIFY(table.Locate("Id", 9));
    QVERIFY(table.Locate("Id", 5));
}

// With the order reversed, a search that still compared as if ascending would go the wrong way and
// miss id 1, which now comes last.
void TestFileTable::descendingIndex()
{
    People people({{2, "B"}, {1, "A"}, {3, "C"}});
    TFileTable table(&people.db, "People.d");
    table.setIndexFieldNames("Id");
    table.setSortOptions(vsoDescendSort);
    table.Open();
    QCOMPARE(ids(table), (QVector<int>{3, 2, 1}));
    QVERIFY(table.Locate("Id", 1));
    QCOMPARE(table.FieldByName("Name").asString(), QByteArray("A"));
}

// Lookup reads values of another record without moving the cursor, which stays on id 1. When
// nothing matches, the list still has one null value per requested field, so callers can index it
// without checking its size first.
void TestFileTable::lookupKeepsPosition()
{
    People people({{1, "Ann"}, {2, "Bob"}});
    TFileTable table(&people.db, "People.d");
    table.Open();
    const QVariantList found = table.Lookup("Id", {2}, "Name;Id");
    QCOMPARE(found, (QVariantList{QByteArray("Bob"), 2}));
    QCOMPARE(table.FieldByName("Id").asInteger(), 1);
    const QVariantList missing = table.Lookup("Id", {7}, "Name");
    QCOMPARE(missing.size(), 1);
    QVERIFY(missing[0].isNull());
}

// Posting does not write to the file. After closing without a save the bytes are unchanged, and
// opening again shows the one original record.
void TestFileTable::closeWithoutSaveLeavesFile()
{
    People people({{1, "Ann"}});
    const QByteArray before = readFile(people.path);
    TFileTable table(&people.db, "People.d");
    table.Open();
    table.Append();
    table.FieldByName("Id").setInteger(2);
    table.Post();
    table.Close();
    QCOMPARE(readFile(people.path), before);
    table.Open();
    QCOMPARE(table.RecordCount(), 1);
}

void TestFileTable::saveWithoutChangesWritesNothing()
{
    People people({{1, "Ann"}});
    TFileTable table(&people.db, "People.d");
    table.Open();
    // With the file gone, any write by SaveChanges would create it again and be noticed.
    QFile::remove(people.path);
    QVERIFY(!table.SaveChanges());
    QVERIFY(!QFileInfo::exists(people.path));
}

// The notification fires when the count leaves zero or returns to it, not at each change: Edit
// takes it from 0 to 1, Cancel back to 0, and Append to 1 again. The deletion then makes it 2
// without a fourth call.
void TestFileTable::changeCountAndNotification()
{
    People people({{1, "Ann"}, {2, "Bob"}});
    TFileTable table(&people.db, "People.d");
    int notified = 0;
    table.OnNeedToSaveChange = [&] { ++notified; };
    table.Open();
    table.Edit();
    QCOMPARE(table.ChangeCount(), 1);
    QCOMPARE(notified, 1);
    table.Cancel();
    QCOMPARE(table.ChangeCount(), 0);
    QCOMPARE(notified, 2);
    table.Append();
    table.Post();
    table.Delete();
    QCOMPARE(table.ChangeCount(), 2);
    QCOMPARE(notified, 3);
    // Closing and reopening keep the count, so the next save still writes.
    table.Close();
    table.Open();
    QCOMPARE(table.ChangeCount(), 2);
    // Saving does not reset the count, so a second save writes again. The count returns to zero
    // through AcceptChanges or CancelChanges.
    QVERIFY(table.SaveChanges());
    QVERIFY(table.SaveChanges());
}

// A deleted record disappears from the count and the listing at once, and the cursor goes on to
// the record after it. The file loses the record only with the save, which the second table
// confirms.
void TestFileTable::deleteHidesAndSaveDrops()
{
    People people({{1, "Ann"}, {2, "Bob"}, {3, "Cid"}});
    TFileTable table(&people.db, "People.d");
    table.Open();
    QVERIFY(table.Locate("Id", 2));
    table.Delete();
    QCOMPARE(table.RecordCount(), 2);
    QCOMPARE(table.FieldByName("Id").asInteger(), 3);
    table.SaveChanges();
    TFileTable again(&people.db, "People.d");
    again.Open();
    QCOMPARE(ids(again), (QVector<int>{1, 3}));
}

// Makes one edit, one addition and one deletion, and undoes all three together. The old name, the
// old set of records and their order must return.
void TestFileTable::cancelAndAcceptChanges()
{
    People people({{1, "Ann"}, {2, "Bob"}});
    TFileTable table(&people.db, "People.d");
    table.Open();
    table.Edit();
    table.FieldByName("Name").setString("Changed");
    table.Post();
    table.Append();
    table.FieldByName("Id").setInteger(3);
    table.Post();
    QVERIFY(table.Locate("Id", 2));
    table.Delete();
    table.CancelChanges();
    QCOMPARE(table.ChangeCount(), 0);
    QCOMPARE(ids(table), (QVector<int>{1, 2}));
    // The helper left the cursor on Bob, so it has to go back to Ann before her name is checked.
    table.First();
    QCOMPARE(table.FieldByName("Name").asString(), QByteArray("Ann"));

    // Accepting makes this deletion final: Ann does not come back in the later cancellations.
    table.Delete();
    table.AcceptChanges();
    QCOMPARE(table.ChangeCount(), 0);
    // Changes already saved are still undone by CancelChanges, until they are accepted.
    table.Edit();
    table.FieldByName("Name").setString("Saved");
    table.Post();
    table.SaveChanges();
    // The file keeps the saved name, while the table in memory returns to the state last accepted.
    table.CancelChanges();
    QCOMPARE(table.FieldByName("Name").asString(), QByteArray("Bob"));
    table.AcceptChanges();
    QCOMPARE(table.ChangeCount(), 0);
    QCOMPARE(ids(table), (QVector<int>{2}));
    table.CancelChanges();  // nothing left to bring back
    QCOMPARE(ids(table), (QVector<int>{2}));
}

// Each save first keeps the content it is about to replace under the extension ~d. After two saves
// the backup holds the result of the first one, so it is always one step behind.
void TestFileTable::autoBackupKeepsPreviousState()
{
    People people({{1, "Ann"}});
    const QByteArray first = readFile(people.path);
    TFileTable table(&people.db, "People.d");
    table.setSaveOptions(savAutoBackup);
    table.Open();
    table.Append();
    table.FieldByName("Id").setInteger(2);
    table.Post();
    table.SaveChanges();
    const QString backup = people.dir.filePath("People.~d");
    QCOMPARE(readFile(backup), first);
    // Taken between the two saves, since this state must turn up in the backup after the second.
    const QByteArray second = readFile(people.path);
    table.Append();
    table.FieldByName("Id").setInteger(3);
    table.Post();
    table.SaveChanges();
    QCOMPARE(readFile(backup), second);
    // Guards against a second save that wrote nothing, in which case the backup comparison would
    // prove little.
    QVERIFY(readFile(people.path) != second);
}

// With this option the index order is written to the file too. The names sort as A, b, c, which
// gives the ids 2, 1, 3.
void TestFileTable::sortOnIndexWhenSaving()
{
    People people({{3, "c"}, {1, "b"}, {2, "A"}});
    TFileTable table(&people.db, "People.d");
    table.setIndexFieldNames("Name");
    table.setSortOptions(vsoCaseInsensitive);
    table.setSaveOptions(savSortOnIndex);
    table.Open();
    // Editing and posting without a new value still counts as a change. Without it SaveChanges
    // would write nothing and the file would keep its old order.
    table.Edit();
    table.Post();
    table.SaveChanges();
    // This table has no index, so it shows the order of the records in the file.
    TFileTable again(&people.db, "People.d");
    again.Open();
    QCOMPARE(ids(again), (QVector<int>{2, 1, 3}));
}

// The numbers select the operation in the test: 0 edits, 1 deletes, anything else appends. Each
// has a message of its own.
void TestFileTable::readOnlyRefuses_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("edit") << 0 << "Read-only record cannot be changed";
    QTest::newRow("delete") << 1 << "Read-only record cannot be deleted";
    QTest::newRow("append") << 2 << "You have read only access, you can not add records!";
}

// A refused operation must throw before it changes anything, so the record count is checked as
// well.
void TestFileTable::readOnlyRefuses()
{
    QFETCH(int, operation);
    QFETCH(QString, message);
    People people({{1, "Ann"}});
    TFileTable table(&people.db, "People.d");
    table.setReadOnly(true);
    table.Open();
    try {
        if (operation == 0)
            table.Edit();
        else if (operation == 1)
            table.Delete();
        else
            table.Append();
        QFAIL("a read-only table changed");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(table.RecordCount(), 1);
}

void TestFileTable::partialOpenKeepsGoodRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("P.d");
    // The first record is whole. The second stops after five bytes: its three leading flag bytes
    // and two of the four bytes of its Id. The header declares three records, so reading ends at
    // the second and keeps one.
    const QByteArray good = threeFieldRecord(1, "Ann", "a");
    writeFile(path, image(3, 3, threeFieldDefinitions(), good + good.left(5)));
    TFileTable table(nullptr, path);
    table.setPartialOpen(true);
    table.Open();
    QCOMPARE(table.RecordCount(), 1);
    QCOMPARE(table.PartialOpenMessage(), QStringLiteral("Unexpected end of buffer"));
    QCOMPARE(table.FieldByName("Name").asString(), QByteArray("Ann"));
}

// Default values are stored as text and turned into the field's type when a record is appended.
// The words for the current moment work in capital and small letters.
void TestFileTable::defaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("D.d");
    TFileTable::CreateTable(path, {TTableField::make("Day", FieldType::Date, 0, "TODAY"),
                                   TTableField::make("Moment", FieldType::DateTime, 0, "NOW"),
                                   TTableField::make("Clock", FieldType::Time, 0, "now"),
                                   TTableField::make("Code", FieldType::String, 40, "UNICOD"),
                                   TTableField::make("Count", FieldType::Integer, 0, "42"),
                                   TTableField::make("Flag", FieldType::Boolean, 0, cp(u"да")),
                                   TTableField::make("Text", FieldType::String, 40, "hello")});
    TFileTable table(nullptr, path);
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 30, 15, 250));
    // A fixed clock makes the expected values exact; with the real time they would differ by the
    // moments between the call and the check.
    table.setClock([&] { return now; });
    table.Open();
    table.Append();
    // A date field takes whole days since 30 December 1899, without the time of day: 5 March 2024
    // gives 45356.
    QCOMPARE(table.FieldByName("Day").asDateTime(), double(QDate(1899, 12, 30).daysTo(now.date())));
    QCOMPARE(table.FieldByName("Moment").value().toDateTime(), now);
    QCOMPARE(table.FieldByName("Clock").value().toDateTime().time(), now.time());
    // This code depends on a counter as well as the clock, so only its length is checked here. The
    // exact characters are tested through makeUnicodCode.
    QCOMPARE(table.FieldByName("Code").asString().size(), 8);
    QCOMPARE(table.FieldByName("Count").asInteger(), 42);
    QCOMPARE(table.FieldByName("Flag").asBoolean(), true);
    QCOMPARE(table.FieldByName("Text").asString(), QByteArray("hello"));
}

// The eight characters are base-62 numbers with the digits 0-9, A-Z, a-z, in groups of three, two
// and three. The first group counts hours from 1 November 2000, the second minutes and seconds,
// and the third joins hundredths of a second with the counter.
void TestFileTable::unicodCode_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QByteArray>("code");
    // 2000-11-02 01:00:00.000, first code: counter = 60; (1*24+1)=25 -> "00P", 0 -> "00", 60 -> "00y".
    QTest::newRow("first of a run") << QDateTime(QDate(2000, 11, 2), QTime(1, 0)) << -1 << QByteArray("00P0000y");
    // A later code: counter 6; 30*60+15 = 1815 -> "TH"; 25*1922+6 = 48056 -> "CV6".
    QTest::newRow("next") << QDateTime(QDate(2000, 11, 1), QTime(10, 30, 15, 250)) << 5 << QByteArray("00ATHCV6");
    // The counter goes up by one before use: 3843 + 1 = 3844 = 62 * 62 starts again at 0. With the
    // time at the very start of the count, all digits are zero.
    QTest::newRow("counter wraps") << QDateTime(QDate(2000, 11, 1), QTime(0, 0)) << 3843 << QByteArray("00000000");
}

void TestFileTable::unicodCode()
{
    QFETCH(QDateTime, now);
    QFETCH(int, counter);
    QTEST(makeUnicodCode(now, counter), "code");
}

// A text longer than its field is cut without an error, and a zero byte ends it early. An empty
// text is stored as null.
void TestFileTable::stringsAreCutToSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("S.d");
    TFileTable::CreateTable(path, {TTableField::make("Small", FieldType::String, 5), TTableField::make("Long", FieldType::String, 40)});
    TFileTable table(nullptr, path);
    table.Open();
    table.Append();
    table.FieldByName("Small").setString("abcdefgh");
    // The explicit length of 12 is needed to pass the zero byte and the text after it; a plain
    // literal would already end at "before".
    table.FieldByName("Long").setString(QByteArray("before\0after", 12));
    table.Post();
    QCOMPARE(table.FieldByName("Small").asString(), QByteArray("abcde"));
    QCOMPARE(table.FieldByName("Long").asString(), QByteArray("before"));
    table.Edit();
    table.FieldByName("Long").setString("");
    table.Post();
    QVERIFY(table.FieldByName("Long").isNull());
}

// The key field is checked as soon as the index is set on an open table, so the error comes from
// the setter and not from a later search.
void TestFileTable::blobKeyFieldIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("B.d");
    TFileTable::CreateTable(path, {TTableField::make("Data", FieldType::BLOB)});
    TFileTable table(nullptr, path);
    table.Open();
    try {
        table.setIndexFieldNames("Data");
        QFAIL("a BLOB key was accepted");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("There are calc or BLOB fields in list of key fields"));
    }
}

void TestFileTable::repeatedSavesReadBackCold()
{
    // Saves copy unchanged records from the file they came from; what a fresh reader finds
    // must be exactly the table as changed.
    QVector<std::pair<int, QByteArray>> rows;
    // Over the six rounds the edited ids are 2 to 17 in steps of three, the deleted ones 45 down
    // to 40 and the new ones 100 to 105. They do not overlap, so each Locate in the loop finds its
    // record.
    for (int i = 1; i <= 50; ++i)
        rows.append({i, "N" + QByteArray::number(i)});
    People people(rows);
    TFileTable table(&people.db, "People.d");
    table.Open();
    // A plain map of id to name repeats each change and serves as the model of what the file must
    // contain.
    QMap<int, QByteArray> expected;
    for (const auto &[id, name] : rows)
        expected.insert(id, name);
    for (int round = 0; round < 6; ++round) {
        QVERIFY(table.Locate("Id", 2 + round * 3));
        table.Edit();
        // The name grows by five characters per round, up to 32 of the 50 allowed. The edited
        // record changes its length, so records after it move to other offsets in the file.
        table.FieldByName("Name").setString("Edited" + QByteArray::number(round) + QByteArray(round * 5, 'x'));
        table.Post();
        expected[2 + round * 3] = "Edited" + QByteArray::number(round) + QByteArray(round * 5, 'x');
        QVERIFY(table.Locate("Id", 45 - round));
        table.Delete();
        expected.remove(45 - round);
        table.Append();
        table.FieldByName("Id").setInteger(100 + round);
        table.FieldByName("Name").setString("New");
        table.Post();
        expected.insert(100 + round, "New");
        QVERIFY(table.SaveChanges());

        // Parsing the file directly leaves out whatever the open table holds in memory. Columns 0
        // and 1 are Id and Name, in the order they were created.
        TableStore cold;
        const ReadResult result = readTableImage(readFile(people.path), cold);
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QMap<int, QByteArray> found;
        for (const StoredRecord &r : cold.records)
            found.insert(qint32(cold.cell(r, 0).raw), cold.cell(r, 1).bytes);
        QCOMPARE(found, expected);
        // Writing the parsed records out from scratch must give the same bytes, so a file saved
        // with copied records does not differ from one built whole.
        QCOMPARE(writeTableImage(cold), readFile(people.path));
        // Opening again lets the next round start from the file just written, so its copies come
        // from a saved state and not from the first file.
        table.Close();
        table.Open();
        QCOMPARE(table.RecordCount(), expected.size());
    }
}

// What a table read earlier must not be reused once the file has changed. If it were, the save at
// the end would write the old content plus id 3, and Bob would be lost.
void TestFileTable::fileChangedByAnotherProgramIsReadAgain()
{
    People people({{1, "Ann"}});
    TFileTable mine(&people.db, "People.d");
    mine.Open();
    // Another program rewrites the file in place (same file, new content).
    {
        People other({{1, "Ann"}, {2, "Bob"}});
        QFile file(people.path);
        // Opening for writing empties the existing file and keeps it, so the change shows in its
        // content and not as a new file under the same name.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(readFile(other.path));
    }
    mine.Close();
    mine.Open();
    QCOMPARE(mine.RecordCount(), 2);
    mine.Append();
    mine.FieldByName("Id").setInteger(3);
    mine.Post();
    mine.SaveChanges();
    // Reads the saved file with another table, to see that Bob from the other program and the new
    // record are both there.
    TFileTable fresh(&people.db, "People.d");
    fresh.Open();
    QCOMPARE(ids(fresh), (QVector<int>{1, 2, 3}));
}

KELVRA_REGISTER_TEST(TestFileTable)
#include "tst_filetable.moc"
