/*
 * Checks the conversion between Windows-1251 bytes and Unicode text, and the case rules that work
 * directly on those bytes. Decoding and encoding are tested as inverses of each other, then with
 * fixed byte values, so an error made alike in both directions is still caught.
 */
#include "TestRunner.h"
#include "common/Cp1251.h"

class Cp1251Test : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripsEveryByte()
    {
        QByteArray all;
        // Includes 0x98, which Windows-1251 leaves unassigned; it has to survive the round trip as
        // well.
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(cp1251::fromUnicode(cp1251::toUnicode(all)), all);
    }

    void decodesCyrillic_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The first and last bytes of the unbroken run from А to я; Ё and ё lie outside it and
        // have a row of their own.
        QTest::newRow("А-я") << QByteArray("\xC0\xFF") << QStringLiteral("Ая");
        QTest::newRow("Ё ё") << QByteArray("\xA8\xB8") << QStringLiteral("Ёё");
        QTest::newRow("№ and euro") << QByteArray("\xB9\x88") << QStringLiteral("№€");
        QTest::newRow("ascii") << QByteArray("KVTest") << QStringLiteral("KVTest");
    }
    void decodesCyrillic()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp1251::toUnicode(bytes), text);
        QCOMPARE(cp1251::fromUnicode(text), bytes);
    }

    void unmappableBecomesQuestionMark()
    {
        QCOMPARE(cp1251::fromUnicode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
        // A character outside the BMP is one '?', not two.
        QCOMPARE(cp1251::fromUnicode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    }

    void caseRules_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::newRow("latin") << QStringLiteral("abcz") << QStringLiteral("ABCZ");
        QTest::newRow("cyrillic") << QStringLiteral("абвгдежзийя") << QStringLiteral("АБВГДЕЖЗИЙЯ");
        QTest::newRow("yo") << QStringLiteral("ё") << QStringLiteral("Ё");
        QTest::newRow("ukrainian") << QStringLiteral("єіїґ") << QStringLiteral("ЄІЇҐ");
        QTest::newRow("serbian") << QStringLiteral("ђћљњџ") << QStringLiteral("ЂЋЉЊЏ");
        // Characters without case have the same text in both columns and must pass through
        // unchanged.
        QTest::newRow("digits and signs") << QStringLiteral("5№-") << QStringLiteral("5№-");
    }
    void caseRules()
    {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        const QByteArray l = cp1251::fromUnicode(lower);
        const QByteArray u = cp1251::fromUnicode(upper);
        QCOMPARE(cp1251::toUpper(l), u);
        QCOMPARE(cp1251::toLower(u), l);
        // Lower and upper case are compared as bytes, so the pairs above the ASCII range must
        // match too.
        QVERIFY(cp1251::equalsIgnoreCase(l, u));
    }

    void signsWithoutPartnerStay()
    {
        // µ has an upper case outside the code page; it must not turn into '?'.
        QCOMPARE(cp1251::toUpper('\xB5'), '\xB5');
        // Neighbouring letters must stay different, and a common beginning is not enough when the
        // lengths differ.
        QVERIFY(!cp1251::equalsIgnoreCase("5\xC0", "5\xC1"));
        QVERIFY(!cp1251::equalsIgnoreCase("ab", "abc"));
    }
};

KELVRA_REGISTER_TEST(Cp1251Test)
#include "tst_cp1251.moc"
