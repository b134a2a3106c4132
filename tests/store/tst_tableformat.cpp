/*
 * Pins down the byte format of a table file from both sides: what the writer produces and what the
 * reader accepts, repairs or refuses. Images are put together by hand from a header, definition
 * texts and records, passed through readTableImage into a TableStore, and often written back with
 * writeTableImage for comparison. Other tests go through TFileTable and a real file, to show that
 * the dataset follows the same rules. Exact bytes and exact error texts are expected, so a change
 * of either in the store code shows up here.
 */
#include "StoreFixtures.h"
#include "TestRunner.h"

#include "store/TableFormat.h"

#include <QTemporaryDir>

using namespace fixtures;

// The tests move from the definitions to faulty images and then to whole records. Each builds its
// own store or temporary file, so they do not depend on their order.
class TestTableFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyTableIsHeaderAndDefinitions();
    void definitionText_data();
    void definitionText();
    void definitionsReadBack_data();
    void definitionsReadBack();
    void readFailures_data();
    void readFailures();
    void smallerDeclaredCountIgnoresTheRest();
    void notesAreKept();
    void engineTablesReadBackIdentically();
    void zeroAndEmptyAreNotStored();
    void foreignRecordsAreNormalisedWhenWritten();
};

void TestTableFormat::emptyTableIsHeaderAndDefinitions()
{
    const QByteArray bytes = CreateEmptyImage({TTableField::make("Id", FieldType::Integer)});
    // Byte 0x12 ends the text of one field and 0x14 ends the whole list.
    const QByteArray definitions("XXX.Id i\x12\x14");
    // The header is 17 bytes: total length, the kind 'S', record count, field count and length of
    // the definitions, each number taking 4 bytes with the low one first. The definitions are 10
    // bytes long, so the total is 17 + 10 = 27.
    QCOMPARE(bytes, le(27, 4) + 'S' + le(0, 4) + le(1, 4) + le(definitions.size(), 4) + definitions);
    QCOMPARE(bytes.size(), 17 + definitions.size());
}

void TestTableFormat::definitionText_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("defaultValue");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("integer") << QByteArray("Id") << int(FieldType::Integer) << 0 << QByteArray() << QByteArray("XXX.Id i\x12");
    // A String of up to 35 characters is written as a small text, whose size is one character: 35
    // gives Z and 10 gives A.
    QTest::newRow("small text 35") << QByteArray("Name") << int(FieldType::String) << 35 << QByteArray() << QByteArray("XXX.Name Z\x12");
    QTest::newRow("small text 10") << QByteArray("Name") << int(FieldType::String) << 10 << QByteArray() << QByteArray("XXX.Name A\x12");
    // Size 0 is the digit 0, the low end of the same scale.
    QTest::newRow("small text 0") << QByteArray("N") << int(FieldType::SmallStr) << 0 << QByteArray() << QByteArray("XXX.N 0\x12");
    QTest::newRow("string 255") << QByteArray("Caption") << int(FieldType::String) << 255 << QByteArray() << QByteArray("XXX.Caption s255\x12");
    // 36 is the first size that no longer fits one character, so the form with s and a decimal
    // number starts here.
    QTest::newRow("string 36") << QByteArray("Caption") << int(FieldType::String) << 36 << QByteArray() << QByteArray("XXX.Caption s36\x12");
    // A blank separates the name from the type, so one inside the name is written as an
    // underscore.
    QTest::newRow("blank in name") << QByteArray("My Name") << int(FieldType::Integer) << 0 << QByteArray() << QByteArray("XXX.My_Name i\x12");
    // A default value stands between tildes directly after the type.
    QTest::newRow("default") << QByteArray("Day") << int(FieldType::Date) << 0 << QByteArray("TODAY") << QByteArray("XXX.Day d~TODAY~\x12");
    // An unknown kind becomes a bare s, which definitionsReadBack shows to be read as a String of
    // 100. The kind is therefore not recovered from a file.
    QTest::newRow("unknown kind") << QByteArray("X") << int(FieldType::Unknown) << 0 << QByteArray() << QByteArray("XXX.X s\x12");
    QTest::newRow("smallint") << QByteArray("A") << int(FieldType::SmallInt) << 0 << QByteArray() << QByteArray("XXX.A l\x12");
    QTest::newRow("int64") << QByteArray("A") << int(FieldType::Int64) << 0 << QByteArray() << QByteArray("XXX.A e\x12");
    QTest::newRow("boolean") << QByteArray("A") << int(FieldType::Boolean) << 0 << QByteArray() << QByteArray("XXX.A b\x12");
    QTest::newRow("double") << QByteArray("A") << int(FieldType::Double) << 0 << QByteArray() << QByteArray("XXX.A f\x12");
    QTest::newRow("currency") << QByteArray("A") << int(FieldType::Currency) << 0 << QByteArray() << QByteArray("XXX.A c\x12");
    QTest::newRow("time") << QByteArray("A") << int(FieldType::Time) << 0 << QByteArray() << QByteArray("XXX.A v\x12");
    QTest::newRow("datetime") << QByteArray("A") << int(FieldType::DateTime) << 0 << QByteArray() << QByteArray("XXX.A t\x12");
    QTest::newRow("autoinc") << QByteArray("A") << int(FieldType::AutoInc) << 0 << QByteArray() << QByteArray("XXX.A a\x12");
    QTest::newRow("blob") << QByteArray("A") << int(FieldType::BLOB) << 0 << QByteArray() << QByteArray("XXX.A o\x12");
    QTest::newRow("memo") << QByteArray("A") << int(FieldType::Memo) << 0 << QByteArray() << QByteArray("XXX.A m\x12");
    QTest::newRow("fmtmemo") << QByteArray("A") << int(FieldType::FmtMemo) << 0 << QByteArray() << QByteArray("XXX.A r\x12");
    QTest::newRow("graphic") << QByteArray("A") << int(FieldType::Graphic) << 0 << QByteArray() << QByteArray("XXX.A g\x12");
}

void TestTableFormat::definitionText()
{
    QFETCH(QByteArray, name);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QByteArray, defaultValue);
    QFETCH(QByteArray, expected);
    // The type and size travel through the test table as int and are narrowed back here.
    QVector<TTableField> fields{TTableField::make(name, FieldType(type), quint16(size), defaultValue)};
    layOutFields(fields);
    // The leading :: is needed because the slot of the same name hides the free function. The rows
    // hold only the field's own text, so the end byte of the list is added here.
    QCOMPARE(::definitionText(fields), expected + '\x14');
}

// The rows leave out the end bytes, which the test adds. The extra column is whatever follows the
// type and the default value.
void TestTableFormat::definitionsReadBack_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("qualifier");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("defaultValue");
    QTest::addColumn<QByteArray>("extra");

    QTest::newRow("plain") << QByteArray("XXX.Id i") << QByteArray("Id") << QByteArray("XXX") << int(FieldType::Integer) << 0 << QByteArray() << QByteArray();
    // The underscore is not turned back into a blank, so a field created as "My Name" is called
    // My_Name once it has been read from a file.
    QTest::newRow("underscore stays") << QByteArray("XXX.My_Name Z") << QByteArray("My_Name") << QByteArray("XXX") << int(FieldType::SmallStr) << 35 << QByteArray() << QByteArray();
    // A text without a qualifier gets XXX, the same one the writer puts in.
    QTest::newRow("no qualifier") << QByteArray("Id i") << QByteArray("Id") << QByteArray("XXX") << int(FieldType::Integer) << 0 << QByteArray() << QByteArray();
    QTest::newRow("other qualifier") << QByteArray("Q.Id i") << QByteArray("Id") << QByteArray("Q") << int(FieldType::Integer) << 0 << QByteArray() << QByteArray();
    QTest::newRow("bare s is 100") << QByteArray("XXX.T s") << QByteArray("T") << QByteArray("XXX") << int(FieldType::String) << 100 << QByteArray() << QByteArray();
    QTest::newRow("string size") << QByteArray("XXX.T s255") << QByteArray("T") << QByteArray("XXX") << int(FieldType::String) << 255 << QByteArray() << QByteArray();
    // The pair of tildes encloses the default; the rest, blanks included, is kept as extra text.
    QTest::newRow("default and extra") << QByteArray("XXX.D d~NOW~x y") << QByteArray("D") << QByteArray("XXX") << int(FieldType::Date) << 0 << QByteArray("NOW") << QByteArray("x y");
    // Without a closing tilde there is no default, and what follows the single tilde goes to
    // extra.
    QTest::newRow("one tilde is extra") << QByteArray("XXX.T s40~abc") << QByteArray("T") << QByteArray("XXX") << int(FieldType::String) << 40 << QByteArray() << QByteArray("abc");
}

void TestTableFormat::definitionsReadBack()
{
    QFETCH(QByteArray, text);
    TableStore store;
    // Zero records and one field, so nothing but the definition text is under test.
    const ReadResult result = readTableImage(image(0, 1, text + "\x12\x14"), store);
    QVERIFY2(result.ok, qPrintable(result.errorText));
    QCOMPARE(store.fields.size(), 1);
    const TTableField &f = store.fields[0];
    // QTEST compares with the column of that name in the current row.
    QTEST(f.Name, "name");
    QTEST(f.Qualifier, "qualifier");
    QTEST(int(f.Type), "type");
    QTEST(int(f.Size), "size");
    QTEST(f.DefaultValue, "defaultValue");
    QTEST(f.Extra, "extra");
}

// Each row is a damaged image and the exact message expected. Where a length is at fault, the row
// also fixes which check has to catch it, since a refused length and a plain lack of bytes give
// different texts.
void TestTableFormat::readFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray defs = threeFieldDefinitions();
    const QByteArray good = threeFieldRecord(1, "Ann", "xy");

    // An image of kind 'E' carries an error instead of a table, and the text after the first five
    // bytes is reported unchanged.
    QTest::newRow("error kind") << (le(0, 4) + 'E' + QByteArray("disk is full")) << QStringLiteral("disk is full");
    // The explicit size is needed because the literal contains zero bytes. Seven bytes are fewer
    // than the 17 of the header.
    QTest::newRow("too short") << QByteArray("\0\0\0\0S\0\0", 7) << QStringLiteral("Buffer structure corruption!");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("Buffer structure corruption!");
    QTest::newRow("other kind") << (le(0, 4) + 'X' + le(0, 12)) << QStringLiteral("Buffer structure corruption!");
    // The definitions claim 1000 bytes while 8 follow.
    QTest::newRow("definitions longer than file") << (le(0, 4) + 'S' + le(0, 4) + le(1, 4) + le(1000, 4) + "XXX.Id i")
                                                  << QStringLiteral("Buffer structure corruption!");
    QTest::newRow("negative field count") << image(0, -1, defs) << QStringLiteral("Buffer structure corruption!");
    // Two end bytes in a row make an empty text for the second field, which gives a different
    // message from a broken header.
    QTest::newRow("empty field text") << image(0, 2, QByteArray("XXX.Id i\x12\x12\x14"))
                                      << QStringLiteral("Error in buffer structure (field description section)");
    QTest::newRow("more fields than texts") << image(0, 4, defs) << QStringLiteral("Buffer structure corruption!");
    // Two fields are declared, but the bytes end after the first text without the closing 0x14.
    QTest::newRow("texts run out") << image(0, 2, QByteArray("XXX.Id i\x12"))
                                   << QStringLiteral("Error in buffer structure (field description section)");
    QTest::newRow("unknown letter") << image(0, 1, QByteArray("XXX.Id q\x12\x14")) << QStringLiteral("Buffer structure corruption!");
    QTest::newRow("no type letter") << image(0, 1, QByteArray("XXX.Id\x12\x14")) << QStringLiteral("Buffer structure corruption!");
    // A record begins with one length byte per field, followed by the values. An Integer has 4
    // bytes, so 5 is refused even though five bytes are present.
    QTest::newRow("integer too long") << image(1, 3, defs, QByteArray("\x05\x00\x00", 3) + le(1, 5))
                                      << QStringLiteral("Field 'Id' has wrong length 5 in record 1");
    // For a String the length byte only says whether a 4-byte length and the text follow. It is 0
    // or 4, and 3 is neither.
    QTest::newRow("string length byte") << image(1, 3, defs, QByteArray("\x00\x03\x00", 3) + le(1, 3))
                                        << QStringLiteral("Field 'Name' has wrong length 3 in record 1");
    // All 8192 characters are there, so it is the limit that refuses them and not the end of the
    // data.
    QTest::newRow("string too long") << image(1, 3, defs, QByteArray("\x00\x04\x00", 3) + le(8192, 4) + QByteArray(8192, 'a'))
                                     << QStringLiteral("String field 'Name' has wrong length 8192 in record 1");
    // The length is signed, so -1 has to be caught before it is used as a size.
    QTest::newRow("string length negative") << image(1, 3, defs, QByteArray("\x00\x04\x00", 3) + le(-1, 4))
                                            << QStringLiteral("String field 'Name' has wrong length -1 in record 1");
    // 1073741824 is 2 to the power of 30, the first length a BLOB may not have.
    QTest::newRow("blob too long") << image(1, 3, defs, QByteArray("\x00\x00\x04", 3) + le(1073741824, 4))
                                   << QStringLiteral("BLOB field 'Data' has wrong length 1073741824 in record 1");
    // One less is an allowed length, so the reader gets past the limit and must notice that only 3
    // bytes are left.
    QTest::newRow("blob lies about its length") << image(1, 3, defs, QByteArray("\x00\x00\x04", 3) + le(1073741823, 4) + "abc")
                                                << QStringLiteral("Unexpected end of buffer");
    // 8191 is the longest String length accepted. Together with the row of 8192 it fixes the limit
    // from both sides.
    QTest::newRow("string lies about its length") << image(1, 3, defs, QByteArray("\x00\x04\x00", 3) + le(8191, 4) + "abc")
                                                  << QStringLiteral("Unexpected end of buffer");
    QTest::newRow("record cut short") << image(1, 3, defs, good.left(good.size() - 1)) << QStringLiteral("Unexpected end of buffer");
    // Records are counted from 1 in messages, and the good first record does not hide the fault in
    // the second.
    QTest::newRow("fault in second record") << image(2, 3, defs, good + QByteArray("\x09\x00\x00", 3) + le(0, 9))
                                            << QStringLiteral("Field 'Id' has wrong length 9 in record 2");
    QTest::newRow("fewer records than declared") << image(3, 3, defs, good + good)
                                                 << QStringLiteral("Number of records read (2) does not match declared record count (3)");
    // The declared count is the largest 32-bit value while a single record follows. The reader has
    // to end with the data and report the mismatch.
    QTest::newRow("huge declared count") << image(0x7FFFFFFF, 3, defs, good)
                                         << QStringLiteral("Number of records read (1) does not match declared record count (2147483647)");
    // Without fields a record takes up no bytes, so there is nothing to read and the count stays 0
    // against the 5 declared.
    QTest::newRow("no fields but records") << image(5, 0, QByteArray("\x14"))
                                           << QStringLiteral("Number of records read (0) does not match declared record count (5)");
}

void TestTableFormat::readFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    TableStore store;
    const ReadResult result = readTableImage(bytes, store);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorText, message);

    // The dataset reports the same text and stays closed.
    QTemporaryDir dir;
    // The same bytes now go through a file, so the dataset has to pass on the reader's message
    // behind its own prefix.
    writeFile(dir.filePath("T.d"), bytes);
    TFileTable table(nullptr, dir.filePath("T.d"));
    try {
        table.Open();
        // Reached only if Open did not throw.
        QFAIL("a damaged table opened");
    } catch (const EDatabaseError &error) {
        QCOMPARE(error.message(), QStringLiteral("Error opening table: ") + message);
    }
    QVERIFY(!table.Active());
}

// The reader stops at the declared count. Bob's valid record and the bytes after it, which are no
// record at all, are both left unread without an error. The opposite case, a count that is too
// high, is a failure in readFailures.
void TestTableFormat::smallerDeclaredCountIgnoresTheRest()
{
    const QByteArray bytes = image(1, 3, threeFieldDefinitions(),
                                   threeFieldRecord(1, "Ann", "a") + threeFieldRecord(2, "Bob", "b") + "garbage");
    TableStore store;
    QVERIFY(readTableImage(bytes, store).ok);
    QCOMPARE(int(store.records.size()), 1);
    // Field 1 is Name. Its content shows that the record kept is the first one.
    QCOMPARE(store.cell(store.records[0], 1).bytes, QByteArray("Ann"));
}

void TestTableFormat::notesAreKept()
{
    const QByteArray notes = cp(u"заметка");
    const QByteArray record = threeFieldRecord(7, "Ann", "a");
    // Notes stand between the definitions and the first record: an asterisk, a 2-byte length and
    // the text.
    const QByteArray bytes = image(1, 3, threeFieldDefinitions(), '*' + le(notes.size(), 2) + notes + record);
    TableStore store;
    QVERIFY(readTableImage(bytes, store).ok);
    QVERIFY(store.hasNotes);
    QCOMPARE(store.notes, notes);
    // The notes must not be taken for a record, so the one declared record is still found after
    // them.
    QCOMPARE(int(store.records.size()), 1);
    // Writing puts the notes back in the same place, and the result equals the input to the last
    // byte.
    QCOMPARE(writeTableImage(store), bytes);
}

void TestTableFormat::engineTablesReadBackIdentically()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("All.d");
    // Sixteen fields, one for each kind but with two Strings: size 8 falls under the small text
    // form and 255 under the long one.
    QVector<TTableField> fields{
        TTableField::make("S", FieldType::SmallInt),     TTableField::make("I", FieldType::Integer),
        TTableField::make("E", FieldType::Int64),        TTableField::make("B", FieldType::Boolean),
        TTableField::make("F", FieldType::Double),       TTableField::make("C", FieldType::Currency),
        TTableField::make("D", FieldType::Date),         TTableField::make("V", FieldType::Time),
        TTableField::make("T", FieldType::DateTime),     TTableField::make("A", FieldType::AutoInc),
        TTableField::make("Short", FieldType::String, 8), TTableField::make("Long", FieldType::String, 255),
        TTableField::make("O", FieldType::BLOB),         TTableField::make("M", FieldType::Memo),
        TTableField::make("R", FieldType::FmtMemo),      TTableField::make("G", FieldType::Graphic)};
    TFileTable::CreateTable(path, fields);
    TFileTable table(nullptr, path);
    table.Open();
    // The size is given because the blob starts with a zero byte, which would otherwise end it. A
    // zero at the end checks that nothing is trimmed.
    const QByteArray blob("\x00\x01\xFF\x00", 4);
    for (int i = 0; i < 3; ++i) {
        table.Append();
        // The values change with i, so a mix-up of records would show; -12, -13 and -14 also cover
        // the sign.
        table.FieldByName("S").setInteger(-12 - i);
        table.FieldByName("I").setInteger(100000 + i);
        // Bit 40 does not fit into 32 bits, so a value cut to an Integer would come back as 0.
        table.FieldByName("E").setInteger(Q_INT64_C(1) << 40);
        table.FieldByName("B").setBoolean(i % 2 == 0);
        // 3.25 and -0.5 have exact binary forms, so they can be compared for equality after the
        // file has been read.
        table.FieldByName("F").setFloat(3.25);
        table.FieldByName("C").setFloat(-0.5);
        table.FieldByName("D").setDateTime(45000.75);
        table.FieldByName("V").setDateTime(0.5);
        table.FieldByName("T").setDateTime(45000.5);
        table.FieldByName("Short").setString(cp(u"Ёжик"));
        table.FieldByName("Long").setString(cp(u"Контрольная работа по физике"));
        table.FieldByName("O").setBlob(blob);
        table.FieldByName("M").setString("memo\r\ntext");
        table.FieldByName("R").setString("{\\rtf1}");
        table.FieldByName("G").setBlob(QByteArray(3, 'g'));
        table.Post();
    }
    // The fourth record is posted without a value in any field, to cover records made of unset
    // cells.
    table.Append();
    table.Post();
    QVERIFY(table.SaveChanges());
    const QByteArray written = readFile(path);

    TableStore store;
    QVERIFY(readTableImage(written, store).ok);
    QCOMPARE(int(store.records.size()), 4);
    // Reading and writing again must not change a byte of what the engine itself saved.
    QCOMPARE(writeTableImage(store), written);

    // A second table object reads from disk, so the checks below do not see values left in memory
    // by the first one.
    TFileTable again(nullptr, path);
    again.Open();
    QCOMPARE(again.RecordCount(), 4);
    // Open stands on the first record, the one written with i = 0. AutoInc and the rich text field
    // are not compared by value here; the byte comparison above covers them.
    QCOMPARE(again.FieldByName("S").asInteger(), -12);
    QCOMPARE(again.FieldByName("I").asInteger(), 100000);
    QCOMPARE(again.FieldByName("E").asInt64(), Q_INT64_C(1) << 40);
    QCOMPARE(again.FieldByName("B").asBoolean(), true);
    QCOMPARE(again.FieldByName("F").asFloat(), 3.25);
    QCOMPARE(again.FieldByName("C").asFloat(), -0.5);
    QCOMPARE(again.FieldByName("D").asDateTime(), 45000.0);  // a Date keeps the day
    QCOMPARE(again.FieldByName("V").asDateTime(), 0.5);
    QCOMPARE(again.FieldByName("T").asDateTime(), 45000.5);
    QCOMPARE(again.FieldByName("Short").asString(), cp(u"Ёжик"));
    QCOMPARE(again.FieldByName("Long").asString(), cp(u"Контрольная работа по физике"));
    QCOMPARE(again.FieldByName("O").asBlob(), blob);
    QCOMPARE(again.FieldByName("M").asString(), QByteArray("memo\r\ntext"));
    QCOMPARE(again.FieldByName("G").asBlob(), QByteArray(3, 'g'));
    again.Next();
    // The second record has i = 1, which is odd.
    QCOMPARE(again.FieldByName("B").asBoolean(), false);
}

// The first record stores 0 and an empty text, the second sets nothing, and both must give the
// same bytes. After saving, the file no longer tells a zero or an empty text from a field that was
// not set.
void TestTableFormat::zeroAndEmptyAreNotStored()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Z.d");
    TFileTable::CreateTable(path, {TTableField::make("I", FieldType::Integer), TTableField::make("T", FieldType::String, 50)});
    TFileTable table(nullptr, path);
    table.Open();
    table.Append();
    table.FieldByName("I").setInteger(0);
    table.FieldByName("T").setString("");
    table.Post();
    table.Append();
    table.Post();
    table.SaveChanges();
    const QByteArray bytes = readFile(path);
    // The definitions are computed again from the open table to find where the records begin: 17
    // bytes of header plus their length.
    const QByteArray definitions = ::definitionText(table.FieldDefs());
    // Two records of two zero length bytes each, nothing else.
    QCOMPARE(bytes.mid(17 + definitions.size()), QByteArray(4, '\0'));
}

void TestTableFormat::foreignRecordsAreNormalisedWhenWritten()
{
    // A short Integer (2 of 4 bytes), a stored zero and an empty String: readable, and
    // written back as the engine writes them.
    const QByteArray record = QByteArray("\x02\x04\x04", 3) + le(5, 2) + le(0, 4) + le(0, 4);
    // The three length bytes are 2, 4 and 4: Id has the two bytes 05 00, then Name and Data each
    // have a length of 0 and no content.
    const QByteArray bytes = image(1, 3, threeFieldDefinitions(), record);
    TableStore store;
    QVERIFY(readTableImage(bytes, store).ok);
    // The two bytes are widened to a full value, 05 00 becoming 5.
    QCOMPARE(qint32(store.cell(store.records[0], 0).raw), 5);
    // Reading keeps the fact that an empty text was stored. Only writing drops it.
    QVERIFY(store.cell(store.records[0], 1).hasBuffer);
    // Id now takes its full four bytes, 05 00 00 00, and the two empty fields shrink to a zero
    // length byte. The image therefore differs from the one read, while its values stay the same.
    const QByteArray expected = image(1, 3, threeFieldDefinitions(), QByteArray("\x04\x00\x00", 3) + le(5, 4));
    QCOMPARE(writeTableImage(store), expected);
}

KELVRA_REGISTER_TEST(TestTableFormat)
#include "tst_tableformat.moc"
