/*
 * Checks IniFile's look-ups, number parsing, edits and size limits on small files whose bytes are
 * spelled out in the tests. A typical test writes a file, opens it with IniFile and compares
 * either values or the bytes read back from disk. Cyrillic names are Windows-1251 bytes, given as
 * escapes or made by cp1251::fromUnicode. Edits reach the disk within the call itself, which the
 * tests rely on when they read the file while the object still exists; two tests work on bytes in
 * memory instead.
 */
#include "TestFiles.h"
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

class IniFileTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The same name gives the same file on each call, so the rows of a data test rewrite one file.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void missingFileReadsAsEmpty()
    {
        IniFile ini(path("none.ini"));
        QVERIFY(!ini.exists());
        QVERIFY(ini.sections().isEmpty());
        // A missing file is no error: each look-up falls back to the default passed in.
        QCOMPARE(ini.readString("show", "TestDir", "Tests\\"), QByteArray("Tests\\"));
        QCOMPARE(ini.readInteger("show", "Time", 7), 7);
    }

    void namesIgnoreCaseValuesAreTrimmedAndUnquoted()
    {
        const QString p = path("read.ini");
        // Three kinds of line end are mixed here: CR LF, a lone LF after Quoted and a lone CR
        // before the second header. Spaces around a name and a value are trimmed, but quotes
        // protect those inside, so " a b " keeps both outer spaces.
        writeAll(p, "; comment\r\n[Show]\r\n  TestDir = Tests\\ \r\nQuoted=\" a b \"\n"
                    "\xD4\xE8\xE7\xE8\xEA\xE0=\xCC\xE5\xF5\xE0\xED\xE8\xEA\xE0\r[\xEF\xF0\xE0\xE2\xE0]\r\nType=1\r\n");
        IniFile ini(p);
        QCOMPARE(ini.readString("SHOW", "testdir"), QByteArray("Tests\\"));
        QCOMPARE(ini.readString("show", "Quoted"), QByteArray(" a b "));
        // Cyrillic key looked up in another letter case: "ФИЗИКА" for "Физика".
        QCOMPARE(ini.readText("show", cp1251::fromUnicode(QStringLiteral("ФИЗИКА"))), QStringLiteral("Механика"));
        QVERIFY(ini.sectionExists(cp1251::fromUnicode(QStringLiteral("ПРАВА"))));
        QCOMPARE(ini.readBool(cp1251::fromUnicode(QStringLiteral("права")), "type", false), true);
        // Keys come in file order and in the file's own spelling, although look-ups ignore case.
        QCOMPARE(ini.keys("show"), (QByteArrayList{"TestDir", "Quoted", "\xD4\xE8\xE7\xE8\xEA\xE0"}));
    }

    void integers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-3") << -3;
        QTest::newRow("hex") << QByteArray("0x1F") << 31;
        // The whole value has to be a number: 4x gives the default -1, not 4.
        QTest::newRow("garbage") << QByteArray("4x") << -1;
        QTest::newRow("empty") << QByteArray("") << -1;
    }
    void integers()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        const QString p = path("int.ini");
        writeAll(p, "[a]\r\nk=" + text + "\r\n");
        QCOMPARE(IniFile(p).readInteger("a", "k", -1), value);
    }

    void writeKeepsEverythingElse()
    {
        const QString p = path("write.ini");
        writeAll(p, "; settings\r\n[show]\r\nTime=1\r\nHeader=0\r\n\r\n[Other]\r\nX=y\r\n");
        IniFile ini(p);
        // The replaced line takes the caller's spelling, so Time becomes time, while the header
        // stays [show].
        QVERIFY(ini.writeString("SHOW", "time", "0"));
        // A new key goes after the last key of its section and before the blank line, which stays
        // in front of [Other].
        QVERIFY(ini.writeString("show", "Theme", "XP Blue"));
        // A section that doesn't exist yet is added at the end of the file.
        QVERIFY(ini.writeString("New", "Key", "v"));
        QCOMPARE(readAll(p),
                 QByteArray("; settings\r\n[show]\r\ntime=0\r\nHeader=0\r\nTheme=XP Blue\r\n\r\n[Other]\r\nX=y\r\n"
                            "[New]\r\nKey=v\r\n"));
        IniFile again(p);
        QCOMPARE(again.readString("show", "Theme"), QByteArray("XP Blue"));
        QCOMPARE(again.readString("other", "x"), QByteArray("y"));
    }

    void deleteKeyAndEraseSection()
    {
        const QString p = path("erase.ini");
        writeAll(p, "[a]\r\nk=1\r\nl=2\r\n[b]\r\nm=3\r\n");
        IniFile ini(p);
        QVERIFY(ini.deleteKey("A", "K"));
        // Erasing a section removes its header together with its keys, here m=3.
        QVERIFY(ini.eraseSection("B"));
        QCOMPARE(readAll(p), QByteArray("[a]\r\nl=2\r\n"));
    }

    void bytesInMemoryReadLikeAFile()
    {
        IniFile ini = IniFile::fromBytes("[Show]\r\nTime = 5\r\n");
        QCOMPARE(ini.readInteger("show", "time", 0), 5);
        // False means that nothing was saved, not that nothing changed: the read below already
        // sees 6.
        QVERIFY(!ini.writeString("show", "Time", "6"));  // no file to write to
        QCOMPARE(ini.readString("show", "time"), QByteArray("6"));
    }

    // A hostile or damaged file costs memory in proportion to the limits, not to its lines.
    // None of it is read (half a file would give settings nobody wrote), and nothing in it is
    // lost by writing back what was read.
    void fileBeyondTheLimitsIsNotReadAndNeverWritten_data()
    {
        QTest::addColumn<QByteArray>("tail");
        // Two lines stand before the tail, so this makes kMaxLines + 2 lines.
        QTest::newRow("too many lines") << QByteArray(IniFile::kMaxLines, '\n');
        // The ten bytes in front of the tail push the file past kMaxBytes.
        QTest::newRow("too many bytes") << QByteArray(IniFile::kMaxBytes, 'x');
    }
    void fileBeyondTheLimitsIsNotReadAndNeverWritten()
    {
        QFETCH(QByteArray, tail);
        const QString p = path("large.ini");
        const QByteArray content = "[a]\r\nk=1\r\n" + tail;
        writeAll(p, content);
        IniFile ini(p);
        QVERIFY(ini.tooLarge());
        QVERIFY(!ini.sectionExists("a"));
        QCOMPARE(ini.readInteger("a", "k", 7), 7);
        QVERIFY(ini.toBytes().isEmpty());
        QVERIFY(!ini.writeString("a", "k", "2"));
        QCOMPARE(readAll(p), content);
        QVERIFY(tooLargeFileText(p).contains(p));
    }

    void fileAtTheLimitsIsWhole()
    {
        const QString p = path("full.ini");
        // The header, kMaxLines - 2 empty lines and the unterminated k=1 make exactly kMaxLines
        // lines, so the limit itself is still allowed.
        writeAll(p, "[a]\r\n" + QByteArray(IniFile::kMaxLines - 2, '\n') + "k=1");
        IniFile ini(p);
        QVERIFY(!ini.tooLarge());
        QCOMPARE(ini.readString("a", "k"), QByteArray("1"));
        // Replacing a value adds no line, so the file stays within the limit and can be written.
        QVERIFY(ini.writeString("a", "k", "2"));
    }

    // Look-ups after every kind of change see the lines as they now are.
    void readsFollowEveryChange()
    {
        IniFile ini = IniFile::fromBytes("[a]\r\nk=1\r\n[b]\r\nk=2\r\n[A]\r\nk=3\r\nx=9\r\n");
        // Bytes in memory have no file, and writeString would return false. With deferred writes
        // the calls return true, as the checks below need.
        ini.setDeferredWrites(true);
        // Removes just the first of the two sections that match "a", so k now comes from [A] and
        // changes from 1 to 3.
        QVERIFY(ini.eraseSection("a"));
        QCOMPARE(ini.readString("a", "k"), QByteArray("3"));  // the repeated header is now the first
        QVERIFY(ini.deleteKey("a", "K"));
        QVERIFY(!ini.valueExists("a", "k"));
        QCOMPARE(ini.readString("a", "x"), QByteArray("9"));
        QVERIFY(ini.writeString("b", "n", "5"));  // a line inserted before [A]
        QCOMPARE(ini.readString("b", "n"), QByteArray("5"));
        QCOMPARE(ini.readString("A", "X"), QByteArray("9"));
        QVERIFY(ini.writeString("c", "m", "7"));
        QCOMPARE(ini.readString("C", "m"), QByteArray("7"));
        // What is left after the edits: k=3 was deleted from [A], n=5 stands at the end of [b],
        // and [c] was appended.
        QCOMPARE(ini.toBytes(), QByteArray("[b]\r\nk=2\r\nn=5\r\n[A]\r\nx=9\r\n[c]\r\nm=7\r\n"));
    }

    void firstDuplicateWins()
    {
        const QString p = path("dup.ini");
        writeAll(p, "[a]\r\nk=1\r\nK=2\r\n[A]\r\nk=3\r\n");
        // k=1 wins over K=2 in the same section and over k=3 under the repeated header.
        QCOMPARE(IniFile(p).readString("a", "k"), QByteArray("1"));
    }
};

KELVRA_REGISTER_TEST(IniFileTest)
#include "tst_inifile.moc"
