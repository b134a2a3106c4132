/*
 * Checks that names sort as a Russian reader expects. Letter case and the difference between Е and
 * Ё matter only between names that are otherwise equal, and a run of digits counts as one number.
 * Each row holds a mixed list and its sorted form; the test sorts the list as QString and again as
 * Windows-1251 bytes, and both must give the same order. compareNames is also checked directly for
 * its sign and for zero.
 */
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "common/NameOrder.h"

class NameOrderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sortsAsARussianReader_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        // By character code Ё stands before А and ё after я, so a plain comparison would misplace
        // them. Here Ё counts as Е, and Ёлкин comes before Ершов because л precedes р.
        QTest::newRow("Ё among Е, not after Я")
            << QStringList{u"Яковлев"_qs, u"Ёлкин"_qs, u"Ершов"_qs, u"Жуков"_qs, u"Дьяков"_qs}
            << QStringList{u"Дьяков"_qs, u"Ёлкин"_qs, u"Ершов"_qs, u"Жуков"_qs, u"Яковлев"_qs};
        // With ё read as е the names differ at the fourth letter, where е comes before и, so
        // Семенов is first.
        QTest::newRow("ё inside a name") << QStringList{u"Сёмин"_qs, u"Семенов"_qs, u"Серов"_qs, u"Сафонов"_qs}
                                         << QStringList{u"Сафонов"_qs, u"Семенов"_qs, u"Сёмин"_qs, u"Серов"_qs};
        QTest::newRow("case does not matter") << QStringList{u"борисов"_qs, u"Алексеев"_qs, u"ВАСИЛЬЕВ"_qs, u"агеев"_qs}
                                              << QStringList{u"агеев"_qs, u"Алексеев"_qs, u"борисов"_qs, u"ВАСИЛЬЕВ"_qs};
        QTest::newRow("lower-case ё with е") << QStringList{u"ёж"_qs, u"яма"_qs, u"ель"_qs, u"жук"_qs}
                                             << QStringList{u"ёж"_qs, u"ель"_qs, u"жук"_qs, u"яма"_qs};
        QTest::newRow("shorter first") << QStringList{u"Иванова"_qs, u"Иванов"_qs} << QStringList{u"Иванов"_qs, u"Иванова"_qs};
        QTest::newRow("Е before Ё when all else is equal") << QStringList{u"Ёлкин"_qs, u"Елкин"_qs}
                                                           << QStringList{u"Елкин"_qs, u"Ёлкин"_qs};
        QTest::newRow("groups with digits and Latin") << QStringList{u"9Б"_qs, u"10А"_qs, u"Group"_qs, u"9А"_qs}
                                                      << QStringList{u"9А"_qs, u"9Б"_qs, u"10А"_qs, u"Group"_qs};
        // In "Тест 2.10" the 2 and the 10 are separate numbers: 2 is less than 12, and after the
        // dot 9 is less than 10.
        QTest::newRow("numbers in number order") << QStringList{u"10 класс"_qs, u"5А"_qs, u"Тест 12"_qs, u"Тест 2"_qs, u"Тест 2.10"_qs, u"Тест 2.9"_qs}
                                                 << QStringList{u"5А"_qs, u"10 класс"_qs, u"Тест 2"_qs, u"Тест 2.9"_qs, u"Тест 2.10"_qs, u"Тест 12"_qs};
        // 007 and 7 have the same value, so a tie rule decides, and it puts the longer spelling
        // first.
        QTest::newRow("leading zeros count as the number") << QStringList{u"007"_qs, u"10"_qs, u"08"_qs, u"7"_qs}
                                                           << QStringList{u"007"_qs, u"7"_qs, u"08"_qs, u"10"_qs};
        // Both values exceed a 64-bit integer, so converting them would overflow; the one with
        // fewer digits is the smaller.
        QTest::newRow("numbers longer than any integer") << QStringList{u"123456789012345678901234567890"_qs, u"99999999999999999999"_qs}
                                                         << QStringList{u"99999999999999999999"_qs, u"123456789012345678901234567890"_qs};
    }
    void sortsAsARussianReader()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        QStringList texts = names;
        names::sortNames(texts);
        QCOMPARE(texts, sorted);

        // Sorted as bytes and decoded afterwards, so that the result can be held against the same
        // expected list.
        QByteArrayList bytes;
        for (const QString &name : names)
            bytes.append(cp1251::fromUnicode(name));
        names::sortNames(bytes);
        QStringList decoded;
        for (const QByteArray &name : bytes)
            decoded.append(cp1251::toUnicode(name));
        QCOMPARE(decoded, sorted);
    }

    // Names that differ in case, in ё or in leading zeros must not compare as equal; otherwise
    // their order after sorting could depend on the order before it.
    void equalOnlyWhenTheSame()
    {
        QCOMPARE(names::compareNames(u"Ёлкин", u"Ёлкин"), 0);
        QVERIFY(names::compareNames(u"ёлкин", u"Ёлкин") != 0);
        QVERIFY(names::compareNames(u"елкин", u"Ёлкин") < 0);
        // The line above with its arguments swapped: the sign has to turn round, as a sort
        // requires.
        QVERIFY(names::compareNames(u"Ёлкин", u"елкин") > 0);
        QVERIFY(names::compareNames(u"7", u"007") != 0);
        QCOMPARE(names::compareNames(u"5А", u"5А"), 0);
    }
};

KELVRA_REGISTER_TEST(NameOrderTest)
#include "tst_nameorder.moc"
