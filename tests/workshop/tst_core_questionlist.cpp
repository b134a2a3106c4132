/*
 * Tests the functions that edit a test's question list, and the loading of the Creator's options
 * from its ini file. A question is an entry in one shared table, with a kind and an index into the
 * answer table of that kind, so edits have to keep both sides in step. Most list tests build
 * questions marked Q1, Q2 and so on, make one edit, then check the links with verifyConsistent and
 * the order with questionTexts. The settings tests work in a temporary folder laid out as a
 * portable installation and compare the loaded options with the file.
 */
#include "TestFiles.h"
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "common/IniFile.h"
#include "workshop/core/CreatorSettings.h"
#include "workshop/core/QuestionList.h"

#include <QDir>
#include <QTemporaryDir>

using namespace questionlist;

namespace {

// Every answer row is referred to by exactly one question, and the count matches the table.
void verifyConsistent(const TKVTest &test)
{
    const TQuestions &q = test.Questions;
    QCOMPARE(int(test.Header.Details.QuestionCount), int(q.QuestionTable.size()));
    // Entry.Kind is used as the index here, so the sizes must stand in the numeric order of the
    // question kinds.
    const qsizetype rows[kQuestionKindCount] = {q.Radio.size(), q.Check.size(), q.Sopost.size(),
                                                q.Enter.size(), q.Sort.size()};
    // One counter for each answer row, grouped by kind.
    QVector<QVector<int>> uses(kQuestionKindCount);
    for (int kind = 0; kind < kQuestionKindCount; ++kind)
        uses[kind].fill(0, rows[kind]);
    for (const TQuestionTableItem &entry : q.QuestionTable) {
        // A failed check returns from this helper at once, which keeps the indexing below within
        // range. It does not stop the calling test, which goes on with its next line.
        QVERIFY(entry.Kind < kQuestionKindCount);
        QVERIFY2(entry.Index < rows[entry.Kind], "an entry points past its answer table");
        ++uses[entry.Kind][entry.Index];
    }
    for (int kind = 0; kind < kQuestionKindCount; ++kind) {
        // A count of 0 means an answer row that no question uses, and 2 means two questions
        // sharing one row, where editing one would change the other.
        for (int use : uses[kind])
            QCOMPARE(use, 1);
    }
}

// A test whose questions are marked by their text: "Q<n>" in the question's row.
TKVTest testOfKinds(const QVector<TQuestionKind> &kinds)
{
    TKVTest test;
    ResetTest(test);
    for (int i = 0; i < kinds.size(); ++i) {
        AddQuestion(test, kinds[i]);
        // The marks count from 1 while positions count from 0, so the question at position 2 reads
        // "Q3" for as long as it exists, wherever it moves.
        SetQuestionRichText(test, i, "Q" + QByteArray::number(i + 1));
    }
    return test;
}

// Reads the marks in table order, so a single comparison shows both which questions are left and
// how they are ordered.
QByteArrayList questionTexts(const TKVTest &test)
{
    QByteArrayList texts;
    for (int i = 0; i < questionCount(test); ++i)
        texts.append(QuestionRichText(test, i));
    return texts;
}

}  // namespace

class QuestionListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addQuestionStartsEmpty()
    {
        TKVTest test = testOfKinds({qkRadio, qkCheck});
        // One qkCheck question is already there, so the new one must take row 1 of the Check
        // table, although it is the third question overall.
        AddQuestion(test, qkCheck);
        verifyConsistent(test);
        const TQuestionTableItem &entry = test.Questions.QuestionTable.last();
        QCOMPARE(int(entry.Kind), int(qkCheck));
        QCOMPARE(int(entry.Index), 1);
        QCOMPARE(int(entry.Price), 1);
        QVERIFY(entry.Comment.isEmpty() && entry.Hint.isEmpty());
        QVERIFY(test.Questions.Check[1].Right.isEmpty());
        QVERIFY(test.Questions.Check[1].Text.isEmpty());
    }

    void deleteRenumbersRowsOfTheSameKind()
    {
        // The two radio questions use Radio rows 0 and 1. Deleting the first removes row 0, so
        // Q3's index has to drop from 1 to 0, while the qkSopost question between them keeps its
        // own index.
        TKVTest test = testOfKinds({qkRadio, qkSopost, qkRadio});
        DeleteQuestion(test, 0);
        verifyConsistent(test);
        QCOMPARE(questionTexts(test), QByteArrayList({"Q2", "Q3"}));
        QCOMPARE(int(test.Questions.QuestionTable[1].Kind), int(qkRadio));
        QCOMPARE(int(test.Questions.QuestionTable[1].Index), 0);
        QCOMPARE(test.Questions.Radio.size(), 1);
    }

    // Qt Test finds this table by the _data suffix and runs deleteAt once for each row.
    void deleteAt_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QByteArrayList>("left");
        QTest::newRow("first") << 0 << QByteArrayList{"Q2", "Q3", "Q4", "Q5"};
        QTest::newRow("middle") << 2 << QByteArrayList{"Q1", "Q2", "Q4", "Q5"};
        QTest::newRow("last") << 4 << QByteArrayList{"Q1", "Q2", "Q3", "Q4"};
        // With five questions position 9 doesn't exist, and the expected result is the same as for
        // position 4.
        QTest::newRow("past the end removes the last") << 9 << QByteArrayList{"Q1", "Q2", "Q3", "Q4"};
    }
    void deleteAt()
    {
        QFETCH(int, position);
        QFETCH(QByteArrayList, left);
        // Positions 0, 2 and 4 are all qkEnter, so each deletion hits a table that has other rows
        // left to renumber. Deleting Q3, for example, moves Q5 from Enter row 2 to row 1.
        TKVTest test = testOfKinds({qkEnter, qkRadio, qkEnter, qkSort, qkEnter});
        DeleteQuestion(test, position);
        verifyConsistent(test);
        QCOMPARE(questionTexts(test), left);
    }

    void deleteFromEmptyTestDoesNothing()
    {
        TKVTest test = testOfKinds({});
        DeleteQuestion(test, 0);
        verifyConsistent(test);
        QCOMPARE(questionCount(test), 0);
    }

    void duplicateAppendsACopy()
    {
        // Each kind occurs twice, so a copy that took its row from the wrong table or reused a
        // taken row would show up in verifyConsistent. The ten questions put the copy at position
        // 10.
        TKVTest test = testOfKinds({qkRadio, qkCheck, qkSopost, qkEnter, qkSort, qkRadio, qkCheck,
                                    qkSopost, qkEnter, qkSort});
        // Position 2 is the first qkSopost question, so its answers are in Sopost row 0.
        test.Questions.Sopost[0].Left = "a\r\nb\r\n";
        test.Questions.Sopost[0].Right = "1\r\n2\r\n";
        test.Questions.QuestionTable[2].Comment = "c";
        test.Questions.QuestionTable[2].Hint = "h";
        test.Questions.QuestionTable[2].Price = 7;
        // Snapshot for the comparisons below, taken after the fields are filled in and before the
        // edit.
        const TKVTest before = test;
        DuplicateQuestion(test, 2);
        verifyConsistent(test);
        QCOMPARE(questionCount(test), 11);
        const TQuestionTableItem &copy = test.Questions.QuestionTable[10];
        QCOMPARE(copy.Comment, QByteArray("c"));
        QCOMPARE(copy.Hint, QByteArray("h"));
        QCOMPARE(int(copy.Price), 7);
        QCOMPARE(test.Questions.Sopost[copy.Index], before.Questions.Sopost[0]);
        // The question right after the source must be unchanged, since the copy goes to the end
        // and not next to its source.
        QCOMPARE(test.Questions.QuestionTable[3], before.Questions.QuestionTable[3]);
        QCOMPARE(QuestionRichText(test, 3), QByteArray("Q4"));

        // The copy is independent of its source.
        test.Questions.Sopost[copy.Index].Left = "changed";
        QCOMPARE(test.Questions.Sopost[0].Left, QByteArray("a\r\nb\r\n"));
    }

    // The only valid position is 0, so -1 and 1 test both sides of the range.
    void duplicateOfNoQuestionDoesNothing()
    {
        TKVTest test = testOfKinds({qkRadio});
        DuplicateQuestion(test, -1);
        DuplicateQuestion(test, 1);
        QCOMPARE(questionCount(test), 1);
    }

    void swap_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("position");
        // The value the swap function returns: true only when two questions changed places.
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QByteArrayList>("order");
        QTest::newRow("first back") << false << 0 << false << QByteArrayList{"Q1", "Q2", "Q3"};
        QTest::newRow("last forward") << true << 2 << false << QByteArrayList{"Q1", "Q2", "Q3"};
        QTest::newRow("first forward") << true << 0 << true << QByteArrayList{"Q2", "Q1", "Q3"};
        QTest::newRow("last back") << false << 2 << true << QByteArrayList{"Q1", "Q3", "Q2"};
        // Both positions lie outside the three questions. Position 3 does have a valid question
        // before it, yet stepping back from there must still be refused.
        QTest::newRow("none back") << false << -1 << false << QByteArrayList{"Q1", "Q2", "Q3"};
        QTest::newRow("past the end back") << false << 3 << false << QByteArrayList{"Q1", "Q2", "Q3"};
    }
    void swap()
    {
        QFETCH(bool, forward);
        QFETCH(int, position);
        QFETCH(bool, moved);
        QFETCH(QByteArrayList, order);
        // Neighbours are of different kinds, so each swap exchanges entries that point into
        // different answer tables.
        TKVTest test = testOfKinds({qkRadio, qkSort, qkRadio});
        const auto radioRows = test.Questions.Radio;
        QCOMPARE(forward ? SwapWithNext(test, position) : SwapWithPrevious(test, position), moved);
        QCOMPARE(questionTexts(test), order);
        // A swap reorders the question table only. The answer rows stay where they are, and the
        // moved entries go on pointing to them.
        QCOMPARE(test.Questions.Radio, radioRows);
        verifyConsistent(test);
    }
};

class CreatorSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartWritesDefaults()
    {
        QTemporaryDir dir;
        // The folder ends in a slash because file names are appended to it directly.
        const QString folder = dir.path() + QLatin1Char('/');
        // The folder is still empty, so this call has to create Creator.ini as well as return the
        // defaults.
        const TCreatorOptions options = LoadCreatorOptions(layout::Places::portable(folder));
        QCOMPARE(options.TestDir, folder + QStringLiteral("Tests/"));
        QVERIFY(options.Language.isEmpty());
        IniFile ini(folder + QStringLiteral("Creator.ini"));
        QVERIFY(ini.exists());
        // The file holds a relative path with a backslash, while the loaded option is the full
        // path with forward slashes.
        QCOMPARE(ini.readString("Paths", "TestDir"), QByteArray("Tests\\"));
        // The loaded language is empty, so the presence of its key in the file is checked
        // separately.
        QVERIFY(ini.valueExists("Interface", "Language"));
    }

    void testDir_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");  // "<folder>" stands for the program's folder
        QTest::newRow("drive path kept") << QStringLiteral("D:\\Тесты\\") << QStringLiteral("D:/Тесты/");
        QTest::newRow("relative") << QStringLiteral("Тесты\\") << QStringLiteral("<folder>Тесты/");
        // The stored path has no slash at the end, and loading adds one. The rows above show
        // backslashes turned into forward slashes.
        QTest::newRow("absolute") << QStringLiteral("/srv/tests") << QStringLiteral("/srv/tests/");
    }
    void testDir()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // The file is written as Windows-1251 bytes, so the Cyrillic folder names match only if
        // the loader decodes them that way.
        writeAll(folder + QStringLiteral("Creator.ini"),
                 "[Paths]\r\nTestDir=" + cp1251::fromUnicode(stored) + "\r\n[Interface]\r\nLanguage=English\r\n");
        const TCreatorOptions options = LoadCreatorOptions(layout::Places::portable(folder));
        // The temporary folder is known only during the run, so the placeholder from the data
        // table is filled in here.
        QCOMPARE(options.TestDir, QString(expected).replace(QStringLiteral("<folder>"), folder));
        QCOMPARE(options.Language, QStringLiteral("English"));
    }
};

// The classes with Q_OBJECT are declared in this .cpp, so the generated .moc has to be included at
// its end.
KELVRA_REGISTER_TEST(QuestionListTest)
KELVRA_REGISTER_TEST(CreatorSettingsTest)
#include "tst_core_questionlist.moc"
