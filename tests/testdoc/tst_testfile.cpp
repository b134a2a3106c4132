/*
 * Checks the test file format from both sides: what EncodeTest and SaveTest write, what OpenTest
 * and PeekTestHeader accept, and how they react to damaged, cut or protected files. Many cases
 * take a document from makeSampleTest or resetTest, encode it with encodeAs, patch some bytes and
 * pass the result to load, which opens it through a real file. ScriptedUi plays the user: it
 * supplies the password and collects the messages. A failure shows as a false result with a
 * message, as a TestFileError, or as both, and the cases tell these apart.
 */
#include "TestFixtures.h"
#include "TestFiles.h"
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "testdoc/Digest.h"
#include "testdoc/TestFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

TKVTest resetTest()
{
    TKVTest t;
    ResetTest(t);
    return t;
}

}  // namespace

class TestFileTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The folder is shared by all the cases of the class and goes away with it, so a case that
    // needs its own file needs its own name.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Loads bytes into a reset document that does not ask for the password.
    bool load(const QByteArray &bytes, TKVTest &test, ScriptedUi &ui)
    {
        // Each call overwrites the same file and replaces the caller's document, so nothing set in
        // test beforehand survives. A case that checks kept fields or the password prompt calls
        // OpenTest itself.
        const QString p = path("load.test");
        writeAll(p, bytes);
        test = resetTest();
        test.AskPassword = false;
        return OpenTest(test, p, ui);
    }

private Q_SLOTS:
    void resetDefaults()
    {
        const TKVTest t = resetTest();
        // A reset document carries the plain container's identifier, although saving writes
        // KVzLib.
        QCOMPARE(t.Header.Id, QByteArray("KVTest"));
        QCOMPARE(t.Header.Version, QByteArray("1.2.6"));
        QCOMPARE(t.Header.Details.MarkCaption, cp1251::fromUnicode(QStringLiteral("Ваша оценка:")));
        // This digest marks a test without a password; testWithoutPasswordNeverAsks relies on it.
        QCOMPARE(t.Header.Security.PasswordDigest, EmptyPasswordDigest());
        QVERIFY(t.AskPassword && t.Header.Details.ShowWelcome && t.Header.Details.ShuffleAnswers);
        QVERIFY(t.Header.Security.AllowEducation);
        QCOMPARE(t.Header.Details.TimeLimit, 0.0);
        QVERIFY(t.Questions.QuestionTable.isEmpty() && t.Header.Details.Criteries.Thresholds.isEmpty());
    }

    void headerOfATinyTestIs27Bytes()
    {
        TKVTest t = resetTest();
        t.Header.Details.Name = "A";
        t.Questions.Radio.append(TRadioQuestion{});
        t.Questions.QuestionTable.append(TQuestionTableItem{});
        // Two length-prefixed texts take 7 and 6 bytes, the name 2, two 16-bit counts 4 and the
        // time limit 8, which makes 27. The name is scrambled: A is 0x41 and its inverted bits
        // give 0xBE. The first count is 1 although only the question table was filled here, not
        // QuestionCount.
        const QByteArray expected = QByteArray("\x06KVzLib\x05" "1.2.6\x01\xBE\x01\x00\x00\x00", 19) + QByteArray(8, '\0');
        QCOMPARE(EncodeTest(t).left(27), expected);
    }

    void digests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("digest");
        // Digests are MD5 in upper-case hexadecimal, so they are 32 characters long.
        QTest::newRow("abc") << "abc" << QByteArray("900150983CD24FB0D6963F7D28E17F72");
        QTest::newRow("empty") << "" << QByteArray("D41D8CD98F00B204E9800998ECF8427E");
        // The digest of a Cyrillic text is taken over its code page bytes, one byte a letter.
        QTest::newRow("cyrillic") << "я" << QByteArray("00594FD4F42BA43FC1CA0427A0576295");
    }
    void digests()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, digest);
        QCOMPARE(DigestText(cp1251::fromUnicode(text)), digest);
    }

    void scramble()
    {
        QCOMPARE(ScrambleText({}), QByteArray());
        QCOMPARE(ScrambleText("A"), QByteArray("\xBE"));
        const QByteArray text = cp1251::fromUnicode(QStringLiteral("Проверка \x01\xFF"));
        // Scrambling inverts each byte, so a second pass restores the text and one function serves
        // both reading and writing.
        QCOMPARE(ScrambleText(ScrambleText(text)), text);
    }

    void everyVersionAndContainerLoads_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("version");
        for (const char *id : {"KVTest", "KVzLib"}) {
            for (const char *version : {"1.2.0", "1.2.5", "1.2.6"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(id, version))) << QByteArray(id) << QByteArray(version);
        }
    }
    void everyVersionAndContainerLoads()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, version);
        const TKVTest sample = makeSampleTest();
        ScriptedUi ui;
        TKVTest loaded;
        QVERIFY(load(encodeAs(sample, id, version), loaded, ui));
        QVERIFY(ui.messages.isEmpty());

        // The expected document is the sample minus what the older version does not store; such
        // fields must come back with their reset values. The 1.2.0 rows pass through both branches
        // below, so they lose the welcome flag, author and answer shuffling as well as the
        // caption, description and Sort questions.
        TKVTest expected = sample;
        expected.AskPassword = false;
        expected.FileName = loaded.FileName;
        expected.Header.Id = id;
        expected.Header.Version = version;
        const TKVTest defaults = resetTest();
        TTestDetails &d = expected.Header.Details;
        if (version != "1.2.6") {
            d.ShowWelcome = defaults.Header.Details.ShowWelcome;
            d.Author = defaults.Header.Details.Author;
            d.ShuffleAnswers = defaults.Header.Details.ShuffleAnswers;
        }
        if (version == "1.2.0") {
            d.MarkCaption = defaults.Header.Details.MarkCaption;
            d.Description.clear();
            expected.Questions.Sort.clear();
        }
        QCOMPARE(loaded.Header, expected.Header);
        // The question table is compared on its own first, so a mismatch there is reported
        // separately from one in the question lists.
        QCOMPARE(loaded.Questions.QuestionTable, expected.Questions.QuestionTable);
        QCOMPARE(loaded.Questions, expected.Questions);
    }

    void saveAndLoadGiveTheSameTest()
    {
        TKVTest sample = makeSampleTest();
        const QString p = path("round.test");
        SaveTest(sample, p);
        QCOMPARE(sample.FileName, p);

        TKVTest loaded = resetTest();
        ScriptedUi ui;
        // The sample is protected and resetTest leaves AskPassword on, so this open needs the
        // right password and prompts once.
        ui.password = QStringLiteral("пароль");
        QVERIFY(OpenTest(loaded, p, ui));
        QCOMPARE(ui.passwordPrompts, 1);
        // The saved file loads with the compressed container's identifier, so the sample takes it
        // too before the whole documents are compared.
        sample.Header.Id = "KVzLib";
        QCOMPARE(loaded, sample);
        QCOMPARE(loaded.Header.Id, QByteArray("KVzLib"));
        // Rich texts come back byte for byte.
        QCOMPARE(loaded.Questions.Radio[0].Text, sample.Questions.Radio[0].Text);

        // Saving a loaded older file writes the current format.
        TKVTest old;
        QVERIFY(load(encodeAs(sample, "KVTest", "1.2.0"), old, ui));
        const QString upgraded = path("upgraded.test");
        SaveTest(old, upgraded);
        TKVTest again;
        QVERIFY(load(readAll(upgraded), again, ui));
        QCOMPARE(again.Header.Id, QByteArray("KVzLib"));
        QCOMPARE(again.Header.Version, QByteArray("1.2.6"));
        // The comparison is with old, not with sample, because the 1.2.0 form has already dropped
        // the Sort questions.
        QCOMPARE(again.Questions, old.Questions);
    }

    void negativeAndZeroPrices()
    {
        TKVTest loaded;
        ScriptedUi ui;
        QVERIFY(load(encodeAs(makeSampleTest(), "KVzLib", "1.2.6"), loaded, ui));
        QCOMPARE(loaded.Questions.QuestionTable[1].Price, qint8(0));
        // Price is a signed byte. An unsigned reading of -3, which is 0xFD, would give 253.
        QCOMPARE(loaded.Questions.QuestionTable[3].Price, qint8(-3));
    }

    void password_data()
    {
        QTest::addColumn<bool>("askPassword");
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<int>("prompts");
        QTest::newRow("right") << true << std::optional<QString>(QStringLiteral("пароль")) << true << 1;
        // The wrong password differs from the right one only in its capital letter, so the check
        // must respect case.
        QTest::newRow("wrong") << true << std::optional<QString>(QStringLiteral("Пароль")) << false << 1;
        // An empty optional means that the user closed the prompt. It ends like a wrong password,
        // with the same message and a reset document.
        QTest::newRow("cancelled") << true << std::optional<QString>() << false << 1;
        // With AskPassword off even a protected file opens without a prompt; load depends on this.
        QTest::newRow("tester never asks") << false << std::optional<QString>() << true << 0;
    }
    void password()
    {
        QFETCH(bool, askPassword);
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, loads);
        QFETCH(int, prompts);
        const QString p = path("protected.test");
        writeAll(p, encodeAs(makeSampleTest(), "KVzLib", "1.2.6"));
        TKVTest t = resetTest();
        t.AskPassword = askPassword;
        ScriptedUi ui;
        ui.password = typed;
        QCOMPARE(OpenTest(t, p, ui), loads);
        QCOMPARE(ui.passwordPrompts, prompts);
        if (loads) {
            QVERIFY(ui.messages.isEmpty());
            QCOMPARE(t.Questions.QuestionTable.size(), 5);
        } else {
            QCOMPARE(ui.messages, QStringList{QStringLiteral("Пароль не верен")});
            TKVTest reset = resetTest();
            QCOMPARE(t, reset);
        }
    }

    void testWithoutPasswordNeverAsks()
    {
        TKVTest sample = makeSampleTest();
        sample.Header.Security.PasswordDigest = EmptyPasswordDigest();
        const QString p = path("open.test");
        SaveTest(sample, p);
        TKVTest t = resetTest();
        ScriptedUi ui;
        QVERIFY(OpenTest(t, p, ui));
        QCOMPARE(ui.passwordPrompts, 0);
    }

    void unknownIdentifierKeepsTheRest()
    {
        QByteArray bytes = encodeAs(makeSampleTest(), "KVTest", "1.2.6");
        // Byte 0 holds the length 6 and the identifier follows in bytes 1 to 6. The new text is
        // equally long, so everything behind it stays in place.
        bytes.replace(1, 6, "kvtest");
        TKVTest t = resetTest();
        t.Header.Details.Author = "kept";
        const QString p = path("badid.test");
        writeAll(p, bytes);
        ScriptedUi ui;
        QVERIFY(!OpenTest(t, p, ui));
        QCOMPARE(ui.messages,
                 QStringList{QStringLiteral("Идентификатор файла (kvtest) не совпадает с программным (KVTest). "
                                            "Возможно файл поврежден или не является файлом теста.")});
        // Loading stops after the identifier: the document takes over the identifier and the file
        // name, while its other fields stay as they were. An unknown version, by contrast, resets
        // the document.
        QCOMPARE(t.Header.Id, QByteArray("kvtest"));
        QCOMPARE(t.Header.Details.Author, QByteArray("kept"));
        QCOMPARE(t.FileName, p);
    }

    void unknownVersionResets()
    {
        QByteArray bytes = encodeAs(makeSampleTest(), "KVzLib", "1.2.6");
        // The version's five characters start at byte 8, after the 7 bytes of the identifier and
        // the version's own length byte.
        bytes.replace(8, 5, "1.3.0");
        TKVTest t;
        ScriptedUi ui;
        QVERIFY(!load(bytes, t, ui));
        QCOMPARE(ui.messages, QStringList{QStringLiteral("Версия теста (1.3.0) не поддерживается ни одним из имеющихся загрузчиков.")});
        TKVTest reset = resetTest();
        QCOMPARE(t, reset);
    }

    void unreadableHeaderIsReported()
    {
        // The load goes on with what was read and then meets the end of the file.
        TKVTest t;
        ScriptedUi ui;
        // The length byte promises six characters and only three follow. The case expects both a
        // message about the header and an exception.
        QVERIFY_THROWS_EXCEPTION(TestFileError, load(QByteArray("\x06KVz"), t, ui));
        QCOMPARE(ui.messages, QStringList{QStringLiteral("Ошибка при чтении заголовка файла.")});
    }

    void missingFileThrows()
    {
        TKVTest t = resetTest();
        ScriptedUi ui;
        // A file that cannot be opened raises an error instead of returning false, both for a full
        // load and for a look at the header.
        QVERIFY_THROWS_EXCEPTION(TestFileError, OpenTest(t, path("none.test"), ui));
        QVERIFY_THROWS_EXCEPTION(TestFileError, PeekTestHeader(t, path("none.test"), ui));
    }

    // Every cut of a file ends in a message or a read error, never a crash or a hang.
    void truncatedFiles_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("plain") << QByteArray("KVTest");
        QTest::newRow("compressed") << QByteArray("KVzLib");
    }
    void truncatedFiles()
    {
        QFETCH(QByteArray, id);
        const QByteArray whole = encodeAs(makeSampleTest(), id, "1.2.6");
        // Sizes run from an empty file to one byte short of the whole; the full size is left out
        // because it loads.
        for (qsizetype size = 0; size < whole.size(); ++size) {
            TKVTest t;
            ScriptedUi ui;
            bool loaded = false;
            try {
                // When load throws, loaded keeps its false, so both ways of refusing count as a
                // pass. An exception of another type is not caught and fails the case.
                loaded = load(whole.left(size), t, ui);
            } catch (const TestFileError &) {
            }
            QVERIFY2(!loaded, qPrintable(QStringLiteral("a file cut at %1 bytes loaded").arg(size)));
        }
    }

    void lyingLengthsAreErrors()
    {
        // A body whose first text claims four gigabytes.
        QByteArray bytes = encodeAs(resetTest(), "KVTest", "1.2.6");
        const qsizetype digestLengthAt = 27;  // after the 26-byte header of an unnamed test and one flag
        // Confirms that the offset still points at the length of the 32-character digest; if the
        // header layout changes, this fails before the wrong byte is patched.
        QCOMPARE(bytes[digestLengthAt], char(32));
        // One length byte becomes five that carry 4 x 7 + 4 = 32 bits, all set: 4294967295.
        bytes.replace(digestLengthAt, 1, "\xFF\xFF\xFF\xFF\x0F");
        TKVTest t;
        ScriptedUi ui;
        QVERIFY_THROWS_EXCEPTION(TestFileError, load(bytes, t, ui));
    }

    void damagedCompressedBody()
    {
        QByteArray bytes = encodeAs(makeSampleTest(), "KVzLib", "1.2.6");
        // The bytes before 40 hold the identifier, version, name and counts, so the load still
        // recognises the file and goes on to the body. XOR with a non-zero value changes every
        // byte it touches.
        for (qsizetype i = 40; i < bytes.size(); i += 7)
            bytes[i] = char(bytes[i] ^ 0x5A);
        TKVTest t;
        ScriptedUi ui;
        QVERIFY_THROWS_EXCEPTION(TestFileError, load(bytes, t, ui));
    }

    void peekReadsOnlyTheHeader()
    {
        const QString p = path("peek.test");
        writeAll(p, encodeAs(makeSampleTest(), "KVzLib", "1.2.6"));
        TKVTest t = resetTest();
        // The author is not among the header fields that a peek reads, so this value shows whether
        // the peek went further or reset the document.
        t.Header.Details.Author = "unchanged";
        ScriptedUi ui;
        PeekTestHeader(t, p, ui);
        QCOMPARE(t.Header.Details.Name, cp1251::fromUnicode(QStringLiteral("Физика: механика")));
        QCOMPARE(t.Header.Details.QuestionCount, quint16(5));
        QCOMPARE(t.Header.Details.AskCount, quint16(4));
        // 1/48 has no exact binary form, so equality here means that the stored double came back
        // unrounded.
        QCOMPARE(t.Header.Details.TimeLimit, 1.0 / 48);
        QCOMPARE(t.Header.Details.Author, QByteArray("unchanged"));
        QVERIFY(t.FileName.isEmpty());
        // The sample is protected and AskPassword is on, yet a peek must not prompt.
        QVERIFY(ui.passwordPrompts == 0 && ui.messages.isEmpty());
    }

    void longNameIsCut()
    {
        TKVTest sample = resetTest();
        sample.Header.Details.Name = QByteArray(300, 'n');
        TKVTest t;
        ScriptedUi ui;
        QVERIFY(load(encodeAs(sample, "KVTest", "1.2.6"), t, ui));
        QCOMPARE(t.Header.Details.Name.size(), 255);
    }

    void failedSaveKeepsTheOldFile()
    {
        const QString p = path("kept.test");
        TKVTest sample = makeSampleTest();
        SaveTest(sample, p);
        TKVTest tooMany = resetTest();
        // 300 thresholds are more than the format takes, so the save fails. It goes to the path of
        // the good file, which must then still open with the old questions.
        tooMany.Header.Details.Criteries.Thresholds = QVector<quint8>(300, 1);
        QVERIFY_THROWS_EXCEPTION(TestFileError, SaveTest(tooMany, p));
        TKVTest t = resetTest();
        ScriptedUi ui;
        ui.password = QStringLiteral("пароль");
        QVERIFY(OpenTest(t, p, ui));
        QCOMPARE(t.Questions, sample.Questions);
    }
};

KELVRA_REGISTER_TEST(TestFileTest)
#include "tst_testfile.moc"
