/*
 * Saves the report, one attempt and one learner's attempts as .xlsx files and checks the cells
 * read back from them. School fills a small database, report() and attempt() fetch the data
 * through the admin core, and reportSheet(), attemptSheet() or learnerSheet() turns it into a
 * Sheet, which written() saves and parses into XlsxContent. A test that adds an attempt calls
 * ReloadTables() before reading it. LibreOffice, where installed, serves as a second reader.
 */
#include "AdminFixtures.h"
#include "TestRunner.h"
#include "XlsxContent.h"
#include "results/AttemptSignals.h"

#include "admin/core/Attempts.h"
#include "admin/core/Register.h"
#include "admin/core/Report.h"
#include "admin/core/SheetExport.h"
#include "admin/core/XlsxFile.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

using namespace admin;
using namespace adminfixtures;

namespace {

// The second number is the points of an answer: 2, 0 and 0 add up to the attempt's 2 and become
// A10 to A12. The first numbers jump from 1 to 4, yet the rows have no gap. The last entry has no
// answer text, so D12 is empty.
QVector<DetailsEntry> answers()
{
    return {{0, 2, 1, cp(u"Столица России?"), cp(u"Москва")},
            {1, 0, 1, cp(u"2 + 2 = ?"), cp(u"5")},
            {4, 0, 0, cp(u"Самая длинная река Европы?"), {}}};
}

// Two groups, three learners and their attempts, in the order the report lists them.
struct School {
    Database db;
    qint32 ivanov = 0;
    qint32 attemptWithAnswers = 0;
    qint32 unfinished = 0;

    School()
    {
        const qint32 a = db.group(u"9 А");
        const qint32 b = db.group(u"10 Б");
        ivanov = db.learner(u"Иванов Иван", a);
        const qint32 petrova = db.learner(u"Петрова Анна", b);
        attemptWithAnswers = db.attempt({ivanov, QStringLiteral("Физика"), 45432, 2, QStringLiteral("хорошо"), answers()});
        db.attempt({petrova, QStringLiteral("Химия"), 45433, 7, QStringLiteral("отлично"), {}});
        unfinished = db.attempt({ivanov, QStringLiteral("Химия(Незавершенный тест)"), 45434, 0, {}, {}});
        // Of the three attempts this one alone gets signals: 3 and 85 show in the report as "3
        // (1:25)", 85 seconds being 1 minute 25.
        attemptsignals::write(db.dbDir, attemptWithAnswers, {3, 85});
        db.database->ReloadTables();
    }

    QVector<ReportRow> report()
    {
        ReportBuilder builder(*db.database);
        builder.fillLists();
        ReportFilter filter;
        for (const GroupItem &g : builder.groups())
            filter.Groups.append(g.Name);
        filter.Tests = {QStringLiteral("Физика"), QStringLiteral("Химия")};
        // The unfinished attempt is stored as "Химия(Незавершенный тест)", a title missing from
        // Tests; with this flag it joins the report as the third row.
        filter.Unfinished = true;
        return builder.build(filter);
    }

    AttemptView attempt(qint32 id) { return *AttemptBrowser(*db.database).attempt(id); }

    // Goes through a real file, so that a test sees what was saved. Without a name each call
    // overwrites the same out.xlsx, but results returned earlier are already parsed and stay
    // valid.
    XlsxContent written(const Sheet &sheet, const QString &name = QStringLiteral("out.xlsx"))
    {
        const QString path = db.dir.filePath(name);
        writeXlsx(sheet, path);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return XlsxContent::read(file.readAll());
    }
};

// Each character of columns is one column letter, so "ABD" with row 9 reads A9, B9 and D9. A cell
// the sheet lacks gives an empty string, so the list has one entry per letter.
QStringList rowValues(const XlsxContent &x, int row, const QString &columns = QStringLiteral("ABCDEFGH"))
{
    QStringList values;
    for (const QChar column : columns)
        values.append(x.values.value(column + QString::number(row)));
    return values;
}

}  // namespace

// The three spreadsheet exports: cells, merges and fonts as the sheet file holds them.
class TestSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The dates take the interface language's short date; the Russian one here.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanupTestCase() { QLocale::setDefault(m_locale); }
    void reportInItsCurrentOrder();
    void emptyReportHasTheHeadingAlone();
    void attemptWithAnswers();
    void unfinishedAttemptEndsAtRowNine();
    void learnerWithThreeAttempts();
    void learnerAttemptGoneMeanwhile();
    void longTextsWrapOnPaper();
    void failedWriteLeavesNoFile();
    void libreOfficeReadsTheSheets();

private:
    // A QLocale made without arguments copies the current default, here before initTestCase()
    // changes it. The default holds for the whole process, so cleanupTestCase() needs this copy to
    // restore it.
    const QLocale m_locale;
};

// The sheet keeps the order of the rows it is given and numbers them from 1. Sorting by name moves
// the Химия attempt from second place, where libreOfficeReadsTheSheets() finds it unsorted, to
// third.
void TestSheets::reportInItsCurrentOrder()
{
    School s;
    QVector<ReportRow> rows = s.report();
    sortReport(rows, ReportColumn::Name);
    const XlsxContent x = s.written(reportSheet(rows));
    QCOMPARE(rowValues(x, 1), (QStringList{"#", "ФИО", "Группа", "Тест", "Результат", "Баллы", "Дата", "Уходы"}));
    for (const QChar column : QStringLiteral("ABCDEFGH")) {
        QCOMPARE(x.fonts.value(column + QStringLiteral("1")), QStringLiteral("Tahoma"));
        QVERIFY(x.bold.contains(column + QStringLiteral("1")));
    }
    // The date as the spreadsheet's day number (days since 30 December 1899, as stored).
    // "Уходы" as the report list shows them; empty where the tester kept none.
    QCOMPARE(rowValues(x, 2), (QStringList{"1", "Иванов Иван", "9 А", "Физика", "хорошо", "2",
                                           QString::number(qint64(rows[0].Date)), "3 (1:25)"}));
    QCOMPARE(rowValues(x, 3).mid(0, 4), (QStringList{"2", "Иванов Иван", "9 А", "Химия(Незавершенный тест)"}));
    QCOMPARE(rowValues(x, 4), (QStringList{"3", "Петрова Анна", "10 Б", "Химия", "отлично", "7",
                                           QString::number(qint64(rows[2].Date)), QString()}));
    // The running numbers, the points and the dates are numbers, so that they sum and sort; the
    // dates show in the interface language's short date.
    for (const char *cell : {"A2", "A4", "F2", "F4", "G2", "G4"})
        QVERIFY2(x.numbers.contains(cell), cell);
    for (const char *cell : {"B2", "E2"})
        QVERIFY2(!x.numbers.contains(cell), cell);
    QCOMPARE(x.formats.value("G2"), QStringLiteral("dd.mm.yyyy"));
    QVERIFY(!x.formats.contains("F2"));
    // Printed one page wide, across the page.
    QVERIFY(x.fitToPage);
    QCOMPARE(x.fitToWidth, 1);
    QVERIFY(x.landscape);
    QCOMPARE(x.fonts.value("B2"), QStringLiteral("Calibri"));
    QVERIFY(!x.bold.contains("B2"));
    QVERIFY(x.merges.isEmpty());
}

void TestSheets::emptyReportHasTheHeadingAlone()
{
    School s;
    const XlsxContent x = s.written(reportSheet({}));
    QCOMPARE(x.values.size(), 8);
    QCOMPARE(rowValues(x, 2), QStringList(8));
}

// Rows 1 to 7 hold a label in A:B and its value in C:D, row 9 the headings of the answers, and
// from row 10 each answer has a row with its question in B:C. Three answers end at row 12, so A13
// is empty.
void TestSheets::attemptWithAnswers()
{
    School s;
    const AttemptView attempt = s.attempt(s.attemptWithAnswers);
    const QStringList stats = attempt.Statistics.cells();
    const XlsxContent x = s.written(attemptSheet(attempt));
    QCOMPARE(rowValues(x, 1, "AC"), (QStringList{"Тест", "Физика"}));
    QCOMPARE(rowValues(x, 2, "AC"), (QStringList{"Дата", QString::number(QDate(1899, 12, 30).daysTo(attempt.Statistics.Date))}));
    QCOMPARE(x.values.value("A3"), QStringLiteral("Время"));
    // A time is stored as a fraction of a day: 06:00 would be 21600000 / 86400000 = 0.25. QCOMPARE
    // lets doubles differ by a tiny relative amount. This is the end of the attempt; the learner
    // sheet shows the start.
    QCOMPARE(x.values.value("C3").toDouble(), attempt.Statistics.TimeEnd.time().msecsSinceStartOfDay() / 86400000.0);
    QCOMPARE(rowValues(x, 4, "AC"), (QStringList{"Задано вопросов", "3"}));
    QCOMPARE(rowValues(x, 5, "AC"), (QStringList{"Верно отвеченных", "1"}));
    QCOMPARE(rowValues(x, 6, "AC"), (QStringList{"Баллы", "2"}));
    QCOMPARE(rowValues(x, 7, "AC"), (QStringList{"Оценка", "хорошо"}));
    QCOMPARE(rowValues(x, 9, "ABD"), (QStringList{"Баллы", "Вопрос", "Ответ"}));
    QCOMPARE(rowValues(x, 10, "ABD"), (QStringList{"2", "Столица России?", "Москва"}));
    QCOMPARE(rowValues(x, 12, "ABD"), (QStringList{"0", "Самая длинная река Европы?", ""}));
    QVERIFY(x.values.value("A13").isEmpty());
    // Date, time, the three counts and the points of each answer are numbers.
    QCOMPARE(x.numbers, (QSet<QString>{"C2", "C3", "C4", "C5", "C6", "A10", "A11", "A12"}));
    QCOMPARE(x.formats.value("C2"), QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(x.formats.value("C3"), QStringLiteral("hh:mm:ss"));
    QVERIFY(!x.formats.contains("C4"));
    QVERIFY(x.fitToPage && x.fitToWidth == 1 && !x.landscape);
    // The merges are compared as a list, so their order counts: A:B and then C:D for each of rows
    // 1 to 7, then B:C for rows 9 to 12, 18 in all. arg() fills both %1, so row 3 gives "A3:B3".
    QStringList merges;
    for (int row = 1; row <= 7; ++row)
        merges << QStringLiteral("A%1:B%1").arg(row) << QStringLiteral("C%1:D%1").arg(row);
    merges << "B9:C9" << "B10:C10" << "B11:C11" << "B12:C12";
    QCOMPARE(x.merges, merges);
    // Row 1 bold and Tahoma across A to G, row 9 bold alone, row 2 neither.
    for (const QChar column : QStringLiteral("ABCDEFG")) {
        QVERIFY(x.bold.contains(column + QStringLiteral("1")));
        QCOMPARE(x.fonts.value(column + QStringLiteral("1")), QStringLiteral("Tahoma"));
        QVERIFY(x.bold.contains(column + QStringLiteral("9")));
        QCOMPARE(x.fonts.value(column + QStringLiteral("9")), QStringLiteral("Calibri"));
    }
    QVERIFY(!x.bold.contains("A2"));
}

void TestSheets::unfinishedAttemptEndsAtRowNine()
{
    School s;
    const XlsxContent x = s.written(attemptSheet(s.attempt(s.unfinished)));
    QCOMPARE(rowValues(x, 4, "AC"), (QStringList{"Задано вопросов", "0"}));
    QCOMPARE(rowValues(x, 9, "ABD"), (QStringList{"Баллы", "Вопрос", "Ответ"}));
    // Cutting off the single column letter leaves the row, so "D9" gives 9. Without answers
    // nothing may stand below the headings.
    for (const QString &cell : x.values.keys())
        QVERIFY2(cell.mid(1).toInt() <= 9, qPrintable(cell));
}

// Each attempt takes four rows: title, headings, values and an empty one, so the blocks start at
// rows 4, 8 and 12. The Алгебра attempt is stored last and has the latest day, yet it comes first,
// as the order follows the titles and not the dates.
void TestSheets::learnerWithThreeAttempts()
{
    School s;
    s.db.attempt(s.ivanov, u"Алгебра", 45435, 4);
    s.db.database->ReloadTables();
    const AttemptBrowser browser(*s.db.database);
    const QVector<AttemptItem> items = browser.attemptsOf(s.ivanov);
    QCOMPARE(items.size(), 3);
    const UserItem learner = *Register(*s.db.database).user(s.ivanov);
    // learnerSheet() gets the list items alone and fetches the statistics by id through the
    // callback, so an attempt can be gone by then, as in learnerAttemptGoneMeanwhile().
    const XlsxContent x =
        s.written(learnerSheet(learner, items, [&](qint32 id) { return browser.attempt(id); }));
    QCOMPARE(rowValues(x, 1, "AC"), (QStringList{"Тестируемый", "Иванов Иван"}));
    QCOMPARE(rowValues(x, 2, "AC"), (QStringList{"Группа", "9 А"}));
    QCOMPARE(x.values.value("A4"), QStringLiteral("Алгебра"));
    QCOMPARE(x.values.value("A8"), QStringLiteral("Физика"));
    QCOMPARE(x.values.value("A12"), QStringLiteral("Химия(Незавершенный тест)"));
    QCOMPARE(rowValues(x, 9, "ABCDEF"),
             (QStringList{"Дата", "Время", "Задано вопросов", "Верно отвеченных", "Баллы", "Оценка"}));
    const AttemptStatistics stats = browser.attempt(s.attemptWithAnswers)->Statistics;
    // Here "Время" is the start of the attempt.
    QCOMPARE(rowValues(x, 10, "ACDEF"),
             (QStringList{QString::number(QDate(1899, 12, 30).daysTo(stats.Date)), "3", "1", "2", "хорошо"}));
    QCOMPARE(x.values.value("B10").toDouble(), stats.TimeStart.time().msecsSinceStartOfDay() / 86400000.0);
    for (const char *cell : {"A10", "B10", "C10", "D10", "E10"})
        QVERIFY2(x.numbers.contains(cell), cell);
    QVERIFY(!x.numbers.contains("F10"));
    QCOMPARE(x.formats.value("A10"), QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(x.formats.value("B10"), QStringLiteral("hh:mm:ss"));
    QVERIFY(x.fitToPage && x.fitToWidth == 1 && !x.landscape);
    QCOMPARE(rowValues(x, 14, "CDE"), (QStringList{"0", "0", "0"}));
    QVERIFY(x.values.value("A15").isEmpty() && x.values.value("A16").isEmpty());
    QCOMPARE(x.merges, (QStringList{"A1:B1", "C1:D1", "A2:B2", "C2:D2", "A4:D4", "A8:D8", "A12:D12"}));
    // All four cells of a merged title are bold, not just the first, which holds the text. The
    // labels in rows 1 and 2 stay plain.
    QCOMPARE(x.bold, (QSet<QString>{"A4", "B4", "C4", "D4", "A8", "B8", "C8", "D8", "A12", "B12", "C12", "D12"}));
    QVERIFY(!x.fonts.values().contains("Tahoma"));
}

// A long question, answer or title goes on in lines below within its block, the row as high as
// those lines, the block no wider than a page takes; short texts keep one line.
void TestSheets::longTextsWrapOnPaper()
{
    School s;
    const QString title = QStringLiteral("Контрольная работа по физике за первое полугодие, вариант для профильных классов");
    const QString question = QStringLiteral("Тело брошено вертикально вверх со скоростью 20 м/с. ").repeated(4);
    const QString answer = QStringLiteral("На высоте двадцати метров, если сопротивлением воздуха пренебречь, через две секунды");
    const QVector<DetailsEntry> details = {{0, 1, 1, cp(question), cp(answer)}, {1, 1, 1, cp(u"2 + 2 = ?"), cp(u"4")}};
    const qint32 id = s.db.attempt({s.ivanov, title, 45440, 2, QStringLiteral("хорошо"), details});
    s.db.database->ReloadTables();
    const XlsxContent x = s.written(attemptSheet(s.attempt(id)));
    QCOMPARE(x.values.value("B10"), question);
    // Wrapping does not depend on the length: B11 and D11 hold short texts and have it too. The
    // row height does, and is set just for rows 1 and 10 of those checked.
    for (const char *cell : {"C1", "B10", "D10", "B11", "D11"})
        QVERIFY2(x.wrapped.contains(cell), cell);
    for (const char *cell : {"A1", "C2", "A10", "B9"})
        QVERIFY2(!x.wrapped.contains(cell), cell);
    const double questionWidth = x.widths.value(2) + x.widths.value(3);
    QVERIFY2(questionWidth >= 40 && questionWidth <= 60, qPrintable(QString::number(questionWidth)));
    // The question has 4 * 52 = 208 characters, and 208 * 1.1 = 228.8. At a width of 50 that is
    // 4.58, rounded up to 5 lines, so the row must be at least 75 high; at 60 it is 4 lines and
    // 60.
    const int questionLines = int(std::ceil(question.size() * 1.1 / questionWidth));
    QVERIFY2(x.heights.value(10) >= 15 * questionLines, qPrintable(QString::number(x.heights.value(10))));
    QVERIFY(x.heights.value(1) > 15);
    QVERIFY(!x.heights.contains(11));
    QVERIFY(!x.heights.contains(2));

    // The learner export wraps the attempts' titles, the report the tests' titles.
    const AttemptBrowser browser(*s.db.database);
    const UserItem learner = *Register(*s.db.database).user(s.ivanov);
    const XlsxContent l = s.written(learnerSheet(learner, browser.attemptsOf(s.ivanov),
                                                 [&](qint32 attempt) { return browser.attempt(attempt); }));
    QCOMPARE(l.values.value("A4"), title);
    QVERIFY(l.wrapped.contains("A4"));
    QVERIFY(l.heights.value(4) > 15);
    // The filter in report() does not name the long title, so D2 holds a short one and is wrapped
    // all the same.
    const XlsxContent r = s.written(reportSheet(s.report()));
    QVERIFY(r.wrapped.contains("D2"));
    QVERIFY(!r.wrapped.contains("D1") && !r.wrapped.contains("B2"));
}

// The second attempt is in the list, but its lookup by id finds nothing. Its block keeps the
// title, taken from the list item, and the headings, while the row of values stays empty.
void TestSheets::learnerAttemptGoneMeanwhile()
{
    School s;
    const UserItem learner = *Register(*s.db.database).user(s.ivanov);
    AttemptItem physics, gone;
    physics.Id = s.attemptWithAnswers;
    physics.Caption = QStringLiteral("Физика");
    gone.Id = 99;
    gone.Caption = QStringLiteral("Удалённый тест");
    const QVector<AttemptItem> items = {physics, gone};
    const XlsxContent x = s.written(learnerSheet(learner, items, [&](qint32 id) {
        return AttemptBrowser(*s.db.database).attempt(id);
    }));
    QCOMPARE(x.values.value("A8"), QStringLiteral("Удалённый тест"));
    QCOMPARE(x.values.value("A9"), QStringLiteral("Дата"));
    QCOMPARE(rowValues(x, 10, QStringLiteral("ABCDEFG")), QStringList(7));
}

void TestSheets::failedWriteLeavesNoFile()
{
    School s;
    const QString path = s.db.dir.filePath("missing/out.xlsx");
    QVERIFY_THROWS_EXCEPTION(SheetWriteError, writeXlsx(reportSheet(s.report()), path));
    QVERIFY(!QFile::exists(path));
}

void TestSheets::libreOfficeReadsTheSheets()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed");
    School s;
    const QString folder = s.db.dir.path();
    writeXlsx(reportSheet(s.report()), folder + "/report.xlsx");
    writeXlsx(attemptSheet(s.attempt(s.attemptWithAnswers)), folder + "/attempt.xlsx");
    QProcess office;
    // The profile inside the test's folder keeps this run apart from the user's settings and from
    // an office already open. In the filter options 44 and 34 are the character codes of the comma
    // and the double quote, and 76 selects UTF-8, as which the files are decoded below.
    office.start(soffice, {"-env:UserInstallation=file://" + folder + "/profile", "--headless", "--convert-to",
                           "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", folder, folder + "/report.xlsx",
                           folder + "/attempt.xlsx"});
    QVERIFY(office.waitForFinished(180000));
    QFile report(folder + "/report.csv"), attempt(folder + "/attempt.csv");
    QVERIFY(report.open(QIODevice::ReadOnly) && attempt.open(QIODevice::ReadOnly));
    const QStringList reportLines = QString::fromUtf8(report.readAll()).split('\n');
    QCOMPARE(reportLines[0], QStringLiteral("#,ФИО,Группа,Тест,Результат,Баллы,Дата"));
    QVERIFY(reportLines[1].startsWith(QStringLiteral("1,Иванов Иван,9 А,Физика,хорошо,2,")));
    QVERIFY(reportLines[2].startsWith(QStringLiteral("2,Петрова Анна,10 Б,Химия,отлично,7,")));
    const QStringList attemptLines = QString::fromUtf8(attempt.readAll()).split('\n');
    // LibreOffice leaves out the empty cells at the end of a row.
    QVERIFY(attemptLines[0].startsWith(QStringLiteral("Тест,,Физика,")));
    // The list counts from 0, so index 8 is row 9. A covered cell of a merge gives an empty field:
    // B9 has the text and C9 is covered, hence the two commas before Ответ.
    QVERIFY(attemptLines[8].startsWith(QStringLiteral("Баллы,Вопрос,,Ответ")));
    QVERIFY(attemptLines[9].startsWith(QStringLiteral("2,Столица России?,,Москва")));
}

KELVRA_REGISTER_TEST(TestSheets)
#include "tst_sheets.moc"
