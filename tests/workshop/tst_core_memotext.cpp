/*
 * Feeds short memo strings and byte arrays through the four memotext conversions and compares each
 * result whole. Free text goes through toStored and fromStored, which change only line ends and
 * encoding. Lists go through listToStored and listFromStored, which also settle how the last line
 * ends. Each data slot fills the table that the slot of the same name without _data runs through
 * row by row, so a new case needs only a new row.
 */
#include "TestRunner.h"
#include "workshop/core/MemoText.h"

class MemoTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freeTextIsStoredWithCrLf_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("one line") << QStringLiteral("A") << QByteArray("A");
        QTest::newRow("two lines") << QStringLiteral("A\nB") << QByteArray("A\r\nB");
        QTest::newRow("empty line between") << QStringLiteral("A\n\nB") << QByteArray("A\r\n\r\nB");
        QTest::newRow("ends with a line break") << QStringLiteral("A\n") << QByteArray("A\r\n");
        // A CR LF pair passes through as it is; turning its LF into CR LF again would store
        // A\r\r\nB.
        QTest::newRow("already CR LF") << QStringLiteral("A\r\nB") << QByteArray("A\r\nB");
        // In Windows-1251 я is the byte FF and Ё is A8, so this row checks the encoding along with
        // the line end.
        QTest::newRow("Cyrillic") << QStringLiteral("я\nЁ") << QByteArray("\xff\r\n\xa8");
    }
    void freeTextIsStoredWithCrLf()
    {
        QFETCH(QString, memo);
        QFETCH(QByteArray, stored);
        QCOMPARE(memotext::toStored(memo), stored);
    }

    void storedTextReadsWithAnyLineEnd_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("memo");
        QTest::newRow("CR LF") << QByteArray("A\r\nB") << QStringLiteral("A\nB");
        QTest::newRow("LF") << QByteArray("A\nB") << QStringLiteral("A\nB");
        QTest::newRow("CR") << QByteArray("A\rB") << QStringLiteral("A\nB");
        // CR LF counts as one break, the LF after it as a second and the final CR as a third,
        // which gives three \n.
        QTest::newRow("mixed, empty line kept") << QByteArray("A\r\n\nB\r") << QStringLiteral("A\n\nB\n");
    }
    void storedTextReadsWithAnyLineEnd()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, memo);
        QCOMPARE(memotext::fromStored(stored), memo);
    }

    void listDropsOnlyTrailingEmptyLines_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("only Enter") << QStringLiteral("\n") << QByteArray();
        QTest::newRow("plain") << QStringLiteral("A\nB") << QByteArray("A\r\nB\r\n");
        QTest::newRow("one trailing Enter") << QStringLiteral("A\nB\n") << QByteArray("A\r\nB\r\n");
        // Splitting gives A, B and two empty lines; the empty ones go, then each line left is
        // closed with CR LF.
        QTest::newRow("two trailing Enters") << QStringLiteral("A\nB\n\n") << QByteArray("A\r\nB\r\n");
        QTest::newRow("empty line between kept") << QStringLiteral("A\n\nB\n") << QByteArray("A\r\n\r\nB\r\n");
        QTest::newRow("leading empty line kept") << QStringLiteral("\nA") << QByteArray("\r\nA\r\n");
        QTest::newRow("blank line is not empty") << QStringLiteral("A\n ") << QByteArray("A\r\n \r\n");
    }
    void listDropsOnlyTrailingEmptyLines()
    {
        QFETCH(QString, memo);
        QFETCH(QByteArray, stored);
        QCOMPARE(memotext::listToStored(memo), stored);
    }

    // The CR LF that closes the last item adds no line on reading, so a list saved and reopened
    // doesn't grow.
    void listReadsBack()
    {
        QCOMPARE(memotext::listFromStored("A\r\n\r\nB\r\n"), QStringLiteral("A\n\nB"));
        QCOMPARE(memotext::listFromStored("A\nB"), QStringLiteral("A\nB"));
        QCOMPARE(memotext::listFromStored(QByteArray()), QString());
    }
};

KELVRA_REGISTER_TEST(MemoTextTest)
#include "tst_core_memotext.moc"
