/*
 * Runs the stats command over one small database and checks its JSON, CSV and XLSX output, its
 * filters and its error messages. initTestCase() builds the database once, before the tests, and
 * leaves its path in m_db; stats() then puts that path in front of each test's options. The tests
 * only read the database, so their order is free. The expected figures follow from two strong and
 * two weak attempts, which makes them easy to work out by hand.
 */
#include "AnalysisFixtures.h"
#include "KelvraProcess.h"
#include "TestRunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace analysisfixtures;

// "kelvra stats" over a small database: two groups, four finished attempts, one timed out, one
// unfinished.
class StatsCommandTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Empty until initTestCase() has run. The folder lies inside m_dir and is deleted with it.
    QString m_db;

    KelvraRun stats(const QStringList &options) const
    {
        return kelvra(QStringList{QStringLiteral("stats"), m_db} + options);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("DB")) + QLatin1Char('/');
        DatabaseBuilder db(m_db);
        db.addGroup(1, QStringLiteral("9А"));
        db.addGroup(2, QStringLiteral("9Б"));
        db.addUser(1, QStringLiteral("Иванов"), 1);
        db.addUser(2, QStringLiteral("Петров"), 2);
        const QString test = QStringLiteral("Физика");
        // The quotes are there on purpose: JSON must escape them and CSV must double them.
        const QString q1 = QStringLiteral("Сила \"тяжести\"");
        // One attempt a day, so a date filter can cut between any two of them.
        const auto when = [](int d) { return QDateTime(QDate(2025, 4, d), QTime(9, 0)); };
        // q1 and q3 right in the strong attempts only, q2 right in all, q4 in none.
        const auto attempt = [&](bool strong) {
            // A strong attempt gets questions 1, 2 and 3 right, 3 of 4 or 75%; a weak one gets
            // only question 2, 1 of 4 or 25%. Entries count questions from 0, the reports from 1.
            // Only the first entry carries a question text, so the others show up as "Вопрос 2"
            // and so on.
            return QVector<DetailsEntry>{
                entry(0, strong, strong ? QStringLiteral("mg") : QStringLiteral("ma"), q1),
                entry(1, 1, QStringLiteral("да")), entry(2, strong, strong ? QStringLiteral("да") : QStringLiteral("нет")),
                entry(3, 0, QStringLiteral("нет"))};
        };
        db.addAttempt({test, 1, when(1), attempt(true)});
        db.addAttempt({test, 1, when(2), attempt(true)});
        db.addAttempt({test, 2, when(3), attempt(false)});
        // The timed-out attempt counts as finished and belongs to the same test despite its
        // suffix; the unfinished one below is left out. That makes 4 attempts out of 5 stored.
        db.addAttempt({test + QStringLiteral("(таймер)"), 2, when(4), attempt(false)});
        db.addAttempt({test + QStringLiteral("(Незавершенный тест)"), 2, when(5), {}});
        db.save();
    }

    void json()
    {
        const KelvraRun r = stats({QStringLiteral("--test"), QStringLiteral("Физика"), QStringLiteral("--json")});
        QCOMPARE(r.exitCode, 0);
        // Keys in the documented order. Percentages 75 75 25 25; α = 4/3 × (1 − .5/1).
        QVERIFY2(r.out.startsWith(QStringLiteral("{\"attempts\": 4, \"mean\": 50, \"median\": 50, \"sd\": 25, "
                                                 "\"alpha\": 0.6666666666666666, \"items\": [")),
                 qPrintable(r.out));
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
        // Parsing the whole output also proves that the quotes in the question text are escaped
        // properly.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray items = root[QStringLiteral("items")].toArray();
        QCOMPARE(items.size(), 4);
        const QJsonObject first = items[0].toObject();
        QCOMPARE(first[QStringLiteral("number")].toInt(), 1);
        QCOMPARE(first[QStringLiteral("text")].toString(), QStringLiteral("Сила \"тяжести\""));
        QCOMPARE(first[QStringLiteral("n")].toInt(), 4);
        QCOMPARE(first[QStringLiteral("facility")].toDouble(), 50.0);
        // Both strong attempts have this question right and both weak ones wrong, a complete
        // separation, hence 100. Facility is 2 right of 4, or 50.
        QCOMPARE(first[QStringLiteral("discrimination")].toDouble(), 100.0);
        const QJsonArray responses = first[QStringLiteral("responses")].toArray();
        QCOMPARE(responses.size(), 2);
        // Both answers were given twice, so this also fixes which of two equal counts comes first.
        QCOMPARE(responses[0].toObject()[QStringLiteral("answer")].toString(), QStringLiteral("ma"));
        QCOMPARE(responses[0].toObject()[QStringLiteral("count")].toInt(), 2);
        QCOMPARE(responses[0].toObject()[QStringLiteral("right")].toBool(), false);
        // Everybody got question 2 right, so it cannot tell strong from weak and has null rather
        // than 0.
        QVERIFY(items[1].toObject()[QStringLiteral("discrimination")].isNull());
    }

    void groupAndDates()
    {
        // Group 9Б has finished attempts on 3 and 4 April. The start date is inclusive, so the one
        // on the 4th remains, and a single attempt has no spread from which to compute alpha.
        const KelvraRun r = stats({QStringLiteral("--test"), QStringLiteral("Физика"), QStringLiteral("--group"),
                                   QStringLiteral("9Б"), QStringLiteral("--from"), QStringLiteral("2025-04-04"),
                                   QStringLiteral("--json")});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(root[QStringLiteral("attempts")].toInt(), 1);
        QVERIFY(root[QStringLiteral("alpha")].isNull());
    }

    void csvQuotesTheText()
    {
        const KelvraRun r = stats({QStringLiteral("--test"), QStringLiteral("Физика"), QStringLiteral("--csv")});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One header line and four questions.
        QCOMPARE(lines.size(), 5);
        // Headings that contain a comma must be quoted, or the columns would shift.
        QCOMPARE(lines[0], QStringLiteral("№,Вопрос,N,\"Лёгкость, %\",Дискриминация,Частый неверный ответ,\"Доля, %\",Отметка"));
        // The common wrong answer "ma" was given in 2 of 4 attempts, 50.0. The last column is
        // empty because the question needs no remark.
        QCOMPARE(lines[1], QStringLiteral("1,\"Сила \"\"тяжести\"\"\",4,50.0,100.0,ma,50.0,"));
        // With no wrong answers at all, both wrong-answer columns hold a dash.
        QCOMPARE(lines[2], QStringLiteral("2,Вопрос 2,4,100.0,—,—,—,слишком лёгкий"));
        QCOMPARE(lines[4], QStringLiteral("4,Вопрос 4,4,0.0,—,нет,100.0,слишком трудный"));
    }

    void xlsx()
    {
        const QString out = m_dir.filePath(QStringLiteral("analysis.xlsx"));
        const KelvraRun r = stats({QStringLiteral("--test"), QStringLiteral("Физика"), QStringLiteral("--xlsx"), out});
        QCOMPARE(r.exitCode, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An XLSX file is a ZIP archive, which starts with these two letters; the contents are not
        // examined here.
        QCOMPARE(file.read(2), QByteArray("PK"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        // stats() always supplies the database, so the message concerns the missing title only.
        QTest::newRow("no test") << QStringList{QStringLiteral("--json")} << QStringLiteral("--test TITLE");
        QTest::newRow("bad date") << QStringList{QStringLiteral("--test"), QStringLiteral("Физика"),
                                                 QStringLiteral("--to"), QStringLiteral("31.12.2025")}
                                  << QStringLiteral("YYYY-MM-DD");
        QTest::newRow("two formats") << QStringList{QStringLiteral("--test"), QStringLiteral("Физика"),
                                                    QStringLiteral("--json"), QStringLiteral("--csv")}
                                     << QStringLiteral("choose one");
    }

    void refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const KelvraRun r = stats(options);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void missingDatabase()
    {
        // Calls kelvra() directly because stats() would insert the existing database. The folder
        // "nothing" is never created.
        const KelvraRun r = kelvra({QStringLiteral("stats"), m_dir.filePath(QStringLiteral("nothing")),
                                    QStringLiteral("--test"), QStringLiteral("Физика")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("not a results database")), qPrintable(r.err));
    }

    void unknownTestGivesNoAttempts()
    {
        const KelvraRun r = stats({QStringLiteral("--test"), QStringLiteral("Химия"), QStringLiteral("--json")});
        QCOMPARE(r.exitCode, 0);
        // An unknown title is an empty result, not a failure. The figures are null, so they cannot
        // be mistaken for a real mean of 0.
        QCOMPARE(r.out, QStringLiteral("{\"attempts\": 0, \"mean\": null, \"median\": null, \"sd\": null, "
                                       "\"alpha\": null, \"items\": []}\n"));
    }
};

KELVRA_REGISTER_TEST(StatsCommandTest)

#include "tst_statscommand.moc"
