/*
 * Replays saved fuzzer inputs, and an empty input per target, as ordinary Qt Test rows. A row is
 * named by folder and file, and the folder name picks the fuzz target to call.
 */
#include "TestRunner.h"
#include "fuzz/FuzzTargets.h"

#include <QDir>
#include <QFile>

// Every input the fuzzers once failed on, kept in fuzz/regressions/<target>/, goes through the
// same target function again; a crash, sanitizer report or unexpected exception fails.
class TstFuzzRegressions : public QObject
{
    Q_OBJECT

    static QDir regressions() { return QDir(QStringLiteral(KELVRA_FUZZ_REGRESSIONS)); }

private Q_SLOTS:
    // savedInputsPass finds its function by folder name, so a misspelt or outdated folder is
    // caught here by name.
    void everyFolderNamesATarget()
    {
        for (const QString &folder : regressions().entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY2(fuzz::findTarget(folder), qPrintable(folder));
    }

    void savedInputsPass_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("input");
        // These rows keep the test from having no data when no inputs are saved, and try the
        // zero-length case.
        for (const fuzz::Target &target : fuzz::targets())
            QTest::addRow("%s/empty", target.name) << QString::fromLatin1(target.name) << QByteArray();
        const QDir root = regressions();
        for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir dir(root.filePath(folder));
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
                QFile file(dir.filePath(name));
                QVERIFY(file.open(QIODevice::ReadOnly));
                QTest::addRow("%s/%s", qPrintable(folder), qPrintable(name)) << folder << file.readAll();
            }
        }
    }

    void savedInputsPass()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, input);
        const fuzz::Target *found = fuzz::findTarget(target);
        QVERIFY(found);
        // A std::exception becomes a failure of its row with the message; other thrown types
        // aren't caught here.
        try {
            found->function(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }
};

KELVRA_REGISTER_TEST(TstFuzzRegressions)
#include "tst_fuzzregressions.moc"
