/*
 * Checks how category folders are named, listed, shown and opened to groups, using real folders
 * and an aliases file on disk. The same file holds the display names in its [Aliases] section and
 * the access rights in a section per category, so most tests write it, or let the tested call
 * write it, and then read it back. Every test function and data row works in a fresh root folder.
 */
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "common/IniFile.h"
#include "testdoc/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// Replays the given numbers in order and starts over at the end, ignoring the bound it is asked
// for: {4, 7} gives 4, 7, 4. Copies of the source share one position through the pointer. The
// sequence must not be empty, as its size is the divisor.
RandomSource digits(QVector<quint32> sequence)
{
    auto next = std::make_shared<int>(0);
    return [sequence, next](quint32) { return sequence[(*next)++ % sequence.size()]; };
}

}  // namespace

class CatalogueTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Ends with '/', since the tests append names to it directly.
    QString m_root;

private Q_SLOTS:
    // QtTest runs this before each test function and each data row. The static counter gives every
    // run a new folder, so no folder or alias of an earlier row can change a result.
    void init()
    {
        static int n = 0;
        m_root = m_tmp.filePath(QStringLiteral("root%1/").arg(++n));
        QVERIFY(QDir().mkpath(m_root));
    }

    // The typed name is cut at the first character that cannot be used, and the full text is kept
    // as the alias when the folder name lost something. If the cut leaves nothing, the folder is
    // called "Empty"; a name typed empty gets that folder without an alias.
    void folderNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("alias");
        QTest::newRow("colon cuts") << "Физика: 7 класс" << "Физика" << "Физика: 7 класс";
        QTest::newRow("plain") << "История" << "История" << "";
        QTest::newRow("forbidden first") << "?Вопросы" << "Empty" << "?Вопросы";
        QTest::newRow("empty") << "" << "Empty" << "";
        // Allowed in a folder name, but it would end the key in the aliases file.
        QTest::newRow("equals sign") << "a=b" << "a" << "a=b";
        QTest::newRow("backslash") << "x\\y" << "x" << "x\\y";
    }
    void folderNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QFETCH(QString, alias);
        QCOMPARE(MakeCategoryFolderName(m_root, typed, digits({0})), folder);
        // Opened after the call above, which writes the alias.
        const IniFile aliases(catalogue::aliasesPath(m_root));
        QCOMPARE(aliases.readText("Aliases", cp(folder)), alias);
    }

    void existingFolderGetsRandomDigits()
    {
        QVERIFY(QDir(m_root).mkdir(QStringLiteral("Empty")));
        QVERIFY(QDir(m_root).mkdir(QStringLiteral("Empty4")));
        // "Empty" is taken, so 4 is appended; "Empty4" is taken too, so 7 is added to that name
        // rather than replacing the 4.
        QCOMPARE(MakeCategoryFolderName(m_root, QStringLiteral("*"), digits({4, 7})), QStringLiteral("Empty47"));
        QCOMPARE(IniFile(catalogue::aliasesPath(m_root)).readText("Aliases", "Empty47"), QStringLiteral("*"));
    }

    void displayNames()
    {
        QFile f(catalogue::aliasesPath(m_root));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only the first line applies: the second differs from its folder in case, and the third
        // has no folder.
        f.write(cp(QStringLiteral("[Aliases]\r\nФизика=Физика: 7 класс\r\nистория=Не применяется\r\nГone=x\r\n")));
        f.close();
        const QStringList folders{QStringLiteral("История"), QStringLiteral("Физика"), QStringLiteral("Химия")};
        QCOMPARE(LoadCategoryNames(m_root, folders),
                 (QStringList{QStringLiteral("История"), QStringLiteral("Физика: 7 класс"), QStringLiteral("Химия")}));
    }

    void displayNamesWithoutAliasesFile()
    {
        const QStringList folders{QStringLiteral("A"), QStringLiteral("B")};
        QCOMPARE(LoadCategoryNames(m_root, folders), folders);
    }

    void categoriesAndTests()
    {
        QDir root(m_root);
        QVERIFY(root.mkpath(QStringLiteral("Физика/nested")));
        QVERIFY(root.mkdir(QStringLiteral("Химия")));
        // One file should be found: the others have another extension, lie a level deeper or lie
        // outside a category.
        for (const char *name : {"Физика/a.test", "Физика/b.txt", "Физика/nested/c.test", "root.test"}) {
            QFile f(m_root + QString::fromUtf8(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList folders = catalogue::categoryFolders(m_root);
        // Sorted because the order of the listing is not part of what is checked.
        folders.sort();
        QCOMPARE(folders, (QStringList{QStringLiteral("Физика"), QStringLiteral("Химия")}));
        QCOMPARE(catalogue::categoryTests(m_root, QStringLiteral("Физика")),
                 QStringList{m_root + QStringLiteral("Физика/a.test")});
    }

    void access_data()
    {
        QTest::addColumn<QString>("section");  // empty: no rights section at all
        QTest::addColumn<bool>("stripAccess");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("admitted");
        // The space after the first comma is deliberate: group 5б must still match, so spaces
        // around names and letter case do not count.
        const QString list = QStringLiteral("[Физика]\r\nType=%1\r\nData=5А, 5Б,6В\r\n");
        QTest::newRow("refused group, other case") << list.arg(0) << true << "6в" << false;
        QTest::newRow("refuse list, not listed") << list.arg(0) << true << "7А" << true;
        QTest::newRow("admit list, listed") << list.arg(1) << true << "5б" << true;
        QTest::newRow("admit list, not listed") << list.arg(1) << true << "7А" << false;
        QTest::newRow("any nonzero type admits listed") << list.arg(5) << true << "5А" << true;
        QTest::newRow("one name, no comma") << "[Физика]\r\nType=1\r\nData=5А\r\n" << true << "5а" << true;
        // An empty list behaves as if it named the empty group: type 1 admits that group, and type
        // 0 refuses it two rows below.
        QTest::newRow("admit, empty data, empty group") << "[Физика]\r\nType=1\r\n" << true << "" << true;
        QTest::newRow("admit, empty data, named group") << "[Физика]\r\nType=1\r\n" << true << "5А" << false;
        QTest::newRow("refuse, empty data, empty group") << "[Физика]\r\nType=0\r\n" << true << "" << false;
        QTest::newRow("no section admits a named group") << "" << true << "5А" << true;
        // The same section and group are refused above when stripAccess is true; with false the
        // list is not applied.
        QTest::newRow("strip access off") << list.arg(1) << false << "7А" << true;
        QTest::newRow("section name ignores case") << "[ФИЗИКА]\r\nType=1\r\nData=5А\r\n" << true << "5А" << true;
    }
    void access()
    {
        QFETCH(QString, section);
        QFETCH(bool, stripAccess);
        QFETCH(QString, group);
        QFETCH(bool, admitted);
        QFile f(catalogue::aliasesPath(m_root));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cp(section));
        // Closing flushes the text to disk before IniFile reads it.
        f.close();
        const IniFile aliases(catalogue::aliasesPath(m_root));
        QCOMPARE(CategoryAccessAllowed(QStringLiteral("Физика"), aliases, stripAccess, group), admitted);
    }
};

KELVRA_REGISTER_TEST(CatalogueTest)
#include "tst_catalogue.moc"
