/*
 * Drives the regrade command through kelvra() and checks its exit code, its output and the bytes
 * it leaves on disk. The two main tests store answers that score differently under a corrected
 * key, save that corrected test as a file, run the command without --apply and then with it. One
 * works on a whole database, the other on a single result file; a third covers arguments that must
 * be refused. jsonOf() and attemptOf() pick values out of the report. Every test builds its own
 * temporary data, so the tests do not depend on each other's order.
 */
#include "KelvraProcess.h"
#include "RegradeFixtures.h"
#include "TestRunner.h"

#include "testdoc/TestFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace adminfixtures;
using namespace regradefixtures;

namespace {

// Output that is not a JSON object gives an empty object instead of an error here; its missing
// values then read as 0, false or an empty string, and a check for a non-zero value fails.
QJsonObject jsonOf(const KelvraRun &run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// Searches by id, so the tests do not rely on the order of attempts in the report. An id that is
// not found gives an empty object.
QJsonObject attemptOf(const QJsonObject &report, qint32 id)
{
    for (const QJsonValue &a : report.value(QStringLiteral("attempts")).toArray())
        if (a.toObject().value(QStringLiteral("id")).toInt() == id)
            return a.toObject();
    return {};
}
}  // namespace

// "kelvra regrade" over a small class: the dry run writes nothing, --apply writes after a backup,
// an offline result file is regraded in place with its old bytes kept.
class RegradeCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dryRunThenApply()
    {
        Database db;
        const qint32 group = db.group(u"5А");
        const qint32 anna = db.learner(u"Анна", group);
        const QVector<DetailsEntry> details = recorded(rightAnswers());
        // The stored score is 0 with mark "2", while the recorded answers are the right ones under
        // the corrected key. Regrading must therefore raise it to 10 and "5".
        const qint32 id = db.attempt({anna, QStringLiteral("Окружающий мир"), 45000, 0, QStringLiteral("2"), details});
        // The title suffix marks this attempt as unfinished. The report lists it with that flag
        // but does not count it as changed, which is why "changed" is 1 for two attempts.
        const qint32 open = db.attempt(anna, u"Окружающий мир(Незавершенный тест)");
        TKVTest fixed = fixedKeyTest();
        const QString testPath = db.dir.filePath(QStringLiteral("fixed.test"));
        SaveTest(fixed, testPath);
        const QString tablePath = db.dbDir + schema::kTestsTable;
        // Taken after both attempts are stored and before the first run, so any difference later
        // comes from the command. The file object dies with the lambda, leaving no open handle on
        // the table.
        const QByteArray before = [&] { QFile f(tablePath); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        // --json stays last: the text check below drops it by taking the first four items.
        const QStringList regrade{QStringLiteral("regrade"), db.dbDir, QStringLiteral("--test"), testPath, QStringLiteral("--json")};
        const KelvraRun dry = kelvra(regrade);
        QCOMPARE(dry.exitCode, 0);
        const QJsonObject report = jsonOf(dry);
        QCOMPARE(report.value(QStringLiteral("changed")).toInt(), 1);
        const QJsonObject attempt = attemptOf(report, id);
        QCOMPARE(attempt.value(QStringLiteral("learner")).toString(), QStringLiteral("Анна"));
        QCOMPARE(attempt.value(QStringLiteral("old_balls")).toInt(), 0);
        QCOMPARE(attempt.value(QStringLiteral("new_balls")).toInt(), 10);
        QCOMPARE(attempt.value(QStringLiteral("old_mark")).toString(), QStringLiteral("2"));
        QCOMPARE(attempt.value(QStringLiteral("new_mark")).toString(), QStringLiteral("5"));
        const QJsonArray questions = attempt.value(QStringLiteral("questions")).toArray();
        QCOMPARE(questions.size(), 5);
        // Question numbers in the report start at 1, although the array index starts at 0.
        QCOMPARE(questions[0].toObject().value(QStringLiteral("question")).toInt(), 1);
        QCOMPARE(questions[0].toObject().value(QStringLiteral("new_balls")).toInt(), 2);
        QVERIFY(attemptOf(report, open).value(QStringLiteral("unfinished")).toBool());
        QFile table(tablePath);
        QVERIFY(table.open(QIODevice::ReadOnly));
        QCOMPARE(table.readAll(), before);  // a dry run writes nothing
        // Releases the table before --apply has to write it; an open handle can block that on
        // Windows.
        table.close();

        const KelvraRun applied = kelvra(regrade + QStringList{QStringLiteral("--apply")});
        QCOMPARE(applied.exitCode, 0);
        const QString archive = jsonOf(applied).value(QStringLiteral("backup")).toString();
        // Only the start and the end of the archive name are fixed here; the part between them is
        // left open.
        QVERIFY(archive.startsWith(db.dir.filePath(QStringLiteral("backup/DB"))));
        QVERIFY(archive.endsWith(QStringLiteral("_before-regrade.zip")));
        QVERIFY(QFileInfo::exists(archive));
        // A second dry run finds nothing left to change, so the new marks were really stored and
        // regrading twice gives the same result.
        QCOMPARE(jsonOf(kelvra(regrade)).value(QStringLiteral("changed")).toInt(), 0);

        // Text output names the test and how many attempts change.
        const KelvraRun text = kelvra(regrade.mid(0, 4));
        // The count of 2 includes the unfinished attempt.
        QVERIFY2(text.out.startsWith(QStringLiteral("Окружающий мир: 2 attempts, 0 to change")), qPrintable(text.out));
    }

    void refusedArguments_data()
    {
        QTest::addColumn<QStringList>("options");
        // Empty options also make the test leave out --test itself.
        QTest::newRow("no test") << QStringList{};
        QTest::newRow("question 0") << QStringList{QStringLiteral("--credit-question"), QStringLiteral("0")};
        QTest::newRow("question not a number") << QStringList{QStringLiteral("--credit-question"), QStringLiteral("x")};
    }
    void refusedArguments()
    {
        QFETCH(QStringList, options);
        Database db;
        // The test file is valid and present for every row, so a refusal can only come from the
        // arguments.
        TKVTest fixed = fixedKeyTest();
        const QString testPath = db.dir.filePath(QStringLiteral("fixed.test"));
        SaveTest(fixed, testPath);
        QStringList args{QStringLiteral("regrade"), db.dbDir};
        if (!options.isEmpty())
            args += QStringList{QStringLiteral("--test"), testPath} + options;
        const KelvraRun run = kelvra(args);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(QStringLiteral("kelvra: regrade:")));
    }

    void offlineResultFile()
    {
        QTemporaryDir dir;
        TKVTest fixed = fixedKeyTest();
        const QString testPath = dir.filePath(QStringLiteral("fixed.test"));
        SaveTest(fixed, testPath);
        const QString dat = dir.filePath(QStringLiteral("f_7.dat"));
        const QByteArray old = encodeResultFile(resultRecord());
        {
            // The inner scope closes the file, which flushes the bytes before the command opens
            // it.
            QFile file(dat);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        const QStringList args{QStringLiteral("regrade"), QStringLiteral("--results"), dat, QStringLiteral("--test"),
                               testPath, QStringLiteral("--json")};
        QCOMPARE(jsonOf(kelvra(args)).value(QStringLiteral("changed")).toInt(), 1);
        // args has no --apply, so the run above only reports; this one rewrites the file.
        QCOMPARE(kelvra(args + QStringList{QStringLiteral("--apply")}).exitCode, 0);

        // The suffix follows the full name, giving f_7.dat.before-regrade, and the copy must match
        // the old file byte for byte.
        QFile kept(dat + QStringLiteral(".before-regrade"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
        QFile file(dat);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ResultFileRecord now = readResultFile(file);
        QCOMPARE(now.Balls, 10);
        QCOMPARE(now.QuestionsRight, 5);
        QCOMPARE(now.Mark, QByteArray("5"));
        // Regrading replaces the score and mark but must leave the caption and the test id alone.
        QCOMPARE(now.Caption, resultRecord().Caption);
        QCOMPARE(now.TestId, 7);

        // A file of another test is refused.
        ResultFileRecord other = resultRecord();
        // Only the caption differs from the accepted record, so the caption alone causes the
        // refusal.
        other.Caption = cp(u"Физика");
        // QFile::remove() closes the file first, which lets the same object be opened again for
        // writing.
        QVERIFY(file.remove());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encodeResultFile(other));
        file.close();
        // The refusal comes without --apply too, since args only asks for a report.
        QCOMPARE(kelvra(args).exitCode, 1);
    }
};

KELVRA_REGISTER_TEST(RegradeCommandTest)
#include "tst_regradecommand.moc"
