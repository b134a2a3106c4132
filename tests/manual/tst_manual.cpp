/*
 * Checks the HTML manual, the man page and the command line tool against each other. Rows for
 * pages, help topics and commands come from the manual's directories, from ui::allHelpTopics() and
 * from the tool's --help output, so a new one is covered without editing the tests. The test
 * functions read pages as plain text and search them with regular expressions or fixed strings.
 * The tool has to be built and runnable, because kelvra() starts it as a separate process.
 */
#include "TestRunner.h"

#include "ui/HelpTopics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// The macro must expand to a string literal, which QStringLiteral requires. Pages lie in one
// subdirectory for each language, named by the codes in kLanguages.
const QString kManual = QStringLiteral(KELVRA_MANUAL_SOURCE);
const QStringList kLanguages{QStringLiteral("ru"), QStringLiteral("en")};

// A file that can't be opened reads as empty text, so a search for required content then fails in
// the caller.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList pagesOf(const QString &language)
{
    // Sorting by name lets the lists of two languages be compared directly.
    return QDir(kManual + QLatin1Char('/') + language).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

QStringList captures(const QString &text, const QString &pattern, int group)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found.append(it.next().captured(group));
    return found;
}

QSet<QString> anchorsOf(const QString &path)
{
    // The whitespace before id keeps out attributes such as data-id. Order and repeats are dropped
    // by the set, so translated pages may place the same anchors in a different order.
    const QStringList ids = captures(readText(path), QStringLiteral("\\sid=\"([^\"]+)\""), 1);
    return QSet<QString>(ids.begin(), ids.end());
}

QString kelvra(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(KELVRA_EXECUTABLE), arguments);
    // Waits at most the default 30 seconds. Only standard output is returned, and a program that
    // fails to start gives an empty string.
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The commands "kelvra --help" lists, as "db backup".
QStringList kelvraCommands()
{
    // A command stands alone on a line indented by exactly two spaces, in lower-case letters,
    // spaces and hyphens. "  db backup" gives "db backup"; a deeper indent, a capital or a digit
    // prevents the match.
    return captures(kelvra({QStringLiteral("--help")}), QStringLiteral("\n  ([a-z][a-z -]*[a-z])\n"), 1);
}

// The first line of a command's help, without "Usage: ".
QString usageLine(const QString &command)
{
    // "db backup" becomes the arguments db, backup and --help. The prefix is cut by length, so the
    // first 7 characters of the first line go.
    const QString help = kelvra(command.split(QLatin1Char(' ')) << QStringLiteral("--help"));
    return help.section(QLatin1Char('\n'), 0, 0).mid(QStringLiteral("Usage: ").size());
}

// Shared by the data functions that run once for each page. A row is named like "ru/index.html",
// so a failure shows its page.
void addPageRows()
{
    QTest::addColumn<QString>("path");
    for (const QString &language : kLanguages) {
        for (const QString &page : pagesOf(language))
            QTest::newRow(qPrintable(language + QLatin1Char('/') + page)) << kManual + QLatin1Char('/') + language + QLatin1Char('/') + page;
    }
}

}  // namespace

class TestManual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothLanguagesHaveTheSamePagesAndAnchors()
    {
        const QStringList russian = pagesOf(QStringLiteral("ru"));
        QVERIFY(russian.contains(QStringLiteral("index.html")));
        QCOMPARE(pagesOf(QStringLiteral("en")), russian);
        for (const QString &page : russian) {
            QCOMPARE(anchorsOf(kManual + QStringLiteral("/en/") + page), anchorsOf(kManual + QStringLiteral("/ru/") + page));
        }
    }

    // Every link and picture of the manual points to a file of the manual, and to an anchor
    // that the file has: the manual is read without a network.
    void everyLinkResolves_data() { addPageRows(); }
    void everyLinkResolves()
    {
        QFETCH(QString, path);
        const QString html = readText(path);
        const QStringList references = captures(html, QStringLiteral("\\s(?:href|src)=\"([^\"]*)\""), 1);
        // Without this, a pattern that matched nothing would let the loop below pass unnoticed.
        QVERIFY(!references.isEmpty());
        for (const QString &reference : references) {
            const QUrl url(reference);
            QVERIFY2(url.scheme().isEmpty(), qPrintable(reference));
            // A bare "#keys" has an empty path and means the page itself. Other paths are relative
            // to the page's directory: "../style.css" in ru/index.html leads to style.css beside
            // the language directories.
            const QString target = url.path().isEmpty()
                ? path
                : QFileInfo(QFileInfo(path).dir(), url.path()).absoluteFilePath();
            QVERIFY2(QFileInfo::exists(target), qPrintable(reference));
            if (url.hasFragment())
                QVERIFY2(anchorsOf(target).contains(url.fragment()), qPrintable(reference));
        }
    }

    void pagesNameTheirLanguageAndEncoding_data() { addPageRows(); }
    void pagesNameTheirLanguageAndEncoding()
    {
        QFETCH(QString, path);
        const QString html = readText(path);
        // The directory name doubles as the expected lang value, so a page copied from ru to en
        // with its old lang attribute fails.
        const QString language = QFileInfo(path).dir().dirName();
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.contains(QStringLiteral("<html lang=\"%1\">").arg(language)));
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(html.contains(QStringLiteral("<link rel=\"stylesheet\" href=\"../style.css\">")));
        QVERIFY(!html.contains(QStringLiteral("<script")));
    }

    void picturesArePng_data() { addPageRows(); }
    void picturesArePng()
    {
        QFETCH(QString, path);
        for (const QString &source : captures(readText(path), QStringLiteral("<img src=\"([^\"]*)\""), 1)) {
            QFile picture(QFileInfo(path).dir().filePath(source));
            QVERIFY2(picture.open(QIODevice::ReadOnly), qPrintable(source));
            // These are the 8 bytes that open every PNG file, so another image format renamed to
            // .png fails.
            QCOMPARE(picture.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        }
    }

    // F1 opens these pages; each must be there in both languages.
    void everyHelpTopicIsThere_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("topic");
        for (const QString &language : kLanguages) {
            for (const QString &topic : ui::allHelpTopics())
                QTest::newRow(qPrintable(language + QLatin1Char('/') + topic)) << language << topic;
        }
    }
    void everyHelpTopicIsThere()
    {
        QFETCH(QString, language);
        QFETCH(QString, topic);
        // A topic is a page with an optional anchor: "admin.html#backup" splits into "admin.html"
        // and "backup". Without a # the second part is empty and only the file is checked.
        const QString path = kManual + QLatin1Char('/') + language + QLatin1Char('/') + topic.section(QLatin1Char('#'), 0, 0);
        QVERIFY(QFileInfo::exists(path));
        const QString anchor = topic.section(QLatin1Char('#'), 1);
        if (!anchor.isEmpty())
            QVERIFY(anchorsOf(path).contains(anchor));
    }

    // The reference names every command of the tool; the English one with its usage as the tool prints it.
    void referenceHasEveryCommand_data()
    {
        QTest::addColumn<QString>("command");
        const QStringList commands = kelvraCommands();
        // If the tool didn't run or its help layout changed, the list would be short or empty and
        // the test would have few rows or none; at least 11 commands are required.
        QVERIFY(commands.size() > 10);
        for (const QString &command : commands)
            QTest::newRow(qPrintable(command)) << command;
    }
    void referenceHasEveryCommand()
    {
        QFETCH(QString, command);
        // Anchors can't hold spaces, so "db backup" is looked up as "db-backup". The replacement
        // works on a copy, because usageLine() below needs the spaces.
        const QString anchor = QString(command).replace(QLatin1Char(' '), QLatin1Char('-'));
        for (const QString &language : kLanguages) {
            const QString page = kManual + QLatin1Char('/') + language + QStringLiteral("/kelvra.html");
            QVERIFY2(anchorsOf(page).contains(anchor), qPrintable(language));
            QVERIFY2(readText(page).contains(usageLine(command).toHtmlEscaped()), qPrintable(language));
        }
    }

    void manualPageHasEveryCommand()
    {
        const QString page = readText(QStringLiteral(KELVRA_MAN_PAGE));
        QVERIFY(page.startsWith(QStringLiteral(".TH KELVRA 1")));
        for (const QString &command : kelvraCommands()) {
            QVERIFY2(page.contains(QStringLiteral(".SS \"%1\"").arg(command)), qPrintable(command));
            // The man page writes hyphens as \- in usage lines, so "--help" is searched as
            // "\-\-help". The .SS heading above is matched with the command's hyphens unescaped.
            const QString usage = usageLine(command).replace(QLatin1Char('-'), QStringLiteral("\\-"));
            QVERIFY2(page.contains(usage), qPrintable(command));
        }
    }

    // The package puts the programs on the PATH under the suite's names; the pages that tell a
    // user what to type name them so.
    void installedCommandsAreNamed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("command");
        for (const QString &language : kLanguages) {
            for (const QString &program : {QStringLiteral("tester"), QStringLiteral("workshop"), QStringLiteral("admin")}) {
                const QString command = QStringLiteral("<code>kelvra-%1</code>").arg(program);
                QTest::addRow("%s index: %s", qPrintable(language), qPrintable(program))
                    << kManual + QLatin1Char('/') + language + QStringLiteral("/index.html") << command;
            }
            // The searched text is only the start of the line, so what follows /Backup is free,
            // but the two spaces before kelvra-admin count. The schedule means 18:30 from Monday
            // to Friday.
            QTest::addRow("%s crontab line", qPrintable(language))
                << kManual + QLatin1Char('/') + language + QStringLiteral("/admin.html")
                << QStringLiteral("<pre>30 18 * * 1-5  kelvra-admin /Backup");
        }
        // There is one man page for both languages, so these rows stand outside the language loop.
        // The trailing space in the pattern makes the program name end there.
        for (const QString &program : {QStringLiteral("tester"), QStringLiteral("workshop"), QStringLiteral("admin")})
            QTest::addRow("man page: %s", qPrintable(program))
                << QStringLiteral(KELVRA_MAN_PAGE) << QStringLiteral(".BR kelvra\\-%1 ").arg(program);
    }

    void installedCommandsAreNamed()
    {
        QFETCH(QString, path);
        QFETCH(QString, command);
        QVERIFY2(readText(path).contains(command), qPrintable(path));
    }
};

KELVRA_REGISTER_TEST(TestManual)
#include "tst_manual.moc"
