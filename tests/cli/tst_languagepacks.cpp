#include "KelvraProcess.h"
#include "TestRunner.h"

#include <QTemporaryDir>
#include <QTest>

// The language packs shipped with the suite reach every text of their program and leave none
// uncovered, as `kelvra lang check` sees them in the program's own windows; a template written
// by `kelvra lang template` is read back by the check without a key that reaches nothing.
class LanguagePacksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

    void packCoversItsProgram_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("program");
        QTest::newRow("tester") << "tester.lang" << "tester";
        QTest::newRow("workshop") << "creator.lang" << "workshop";
        QTest::newRow("admin") << "admin.lang" << "admin";
    }

    void packCoversItsProgram()
    {
        QFETCH(QString, file);
        QFETCH(QString, program);
        const QString path = QStringLiteral(KELVRA_LANGUAGES_SOURCE "/English/") + file;
        const KelvraRun run = kelvra({QStringLiteral("lang"), QStringLiteral("check"), path, program});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("every key reaches a text of ") + program), qPrintable(run.out));
    }

    void templateReadsBackWhole_data() { packCoversItsProgram_data(); }

    void templateReadsBackWhole()
    {
        QFETCH(QString, file);
        QFETCH(QString, program);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        const KelvraRun written = kelvra({QStringLiteral("lang"), QStringLiteral("template"), program,
                                          QStringLiteral("--output"), path});
        QVERIFY2(written.exitCode == 0, qPrintable(written.err));
        const KelvraRun checked = kelvra({QStringLiteral("lang"), QStringLiteral("check"), path, program});
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.out + checked.err));
        QVERIFY2(checked.out.contains(QStringLiteral("every key reaches")), qPrintable(checked.out));
    }
};

KELVRA_REGISTER_TEST(LanguagePacksTest)
#include "tst_languagepacks.moc"
