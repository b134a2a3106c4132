/*
 * Checks how layout::detect tells a portable suite, which keeps everything beside its programs,
 * from an installed one with separate places for settings, data and logs. Tests that need folders
 * build them in a QTemporaryDir of their own and pass detect either the invented system folders of
 * systemIn or those of SystemFolders::standard. Write permission affects the answer and root
 * bypasses it, so portableForNobody can ask from a child process without root's rights. Other
 * tests cover the search for data files and the log folder taken from the environment.
 */
#include "TestRunner.h"
#include "common/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Leaves an empty file at the path. The folders are made first because QFile doesn't create
// missing ones.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The values are matched by position: shared data, settings, data, logs. They are only names here;
// none of the folders is created.
layout::SystemFolders systemIn(const QString &root)
{
    return {root + "/share/kelvra-tester", root + "/etc", root + "/var", root + "/state"};
}

// Whether an ordinary user (nobody) sees the suite in programFolder as portable; root may write
// into any folder, so the check runs in a child that has dropped root.
bool portableForNobody(const QString &programFolder, const layout::SystemFolders &system)
{
    if (::geteuid() != 0)
        return layout::detect(programFolder, system).isPortable();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, since after setuid the process would no longer have the right to
        // change it. Exit code 2 keeps a failure here apart from the answers 0 and 1.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(layout::detect(programFolder, system).isPortable() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, or one that couldn't drop root, has given no answer, so the run
    // stops instead of reporting one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2)
        qFatal("the check as an ordinary user did not run");
    return WEXITSTATUS(status) == 0;
}

}  // namespace

class InstallLayoutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writableFolderKeepsEverythingBesideThePrograms()
    {
        QTemporaryDir root;
        const QString suite = root.path() + "/suite";
        QDir().mkpath(suite);
        const layout::Places places = layout::detect(suite, systemIn(root.path()));
        QVERIFY(places.isPortable());
        // detect was given the path without a final slash; the places carry one, so a file name
        // can be appended directly.
        const QString folder = suite + '/';
        QCOMPARE(places.programs, folder);
        QCOMPARE(places.settings, folder);
        QCOMPARE(places.data, folder);
        QCOMPARE(places.logs, folder);
        QCOMPARE(places.readOnlyData, QStringList{folder});
    }

    void packageDataBesideTheProgramsMakesAnInstalledSuite()
    {
        // Even root, who may write into the program folder, gets the machine's places.
        QTemporaryDir root;
        const QString programs = root.path() + "/usr/lib/kelvra-tester";
        QDir().mkpath(programs);
        // This folder decides the result. standard() derives it from the program folder, turning
        // usr/lib/kelvra-tester into usr/share/kelvra-tester under the same root, while settings
        // and data get the fixed paths in /etc and /var/lib.
        QDir().mkpath(root.path() + "/usr/share/kelvra-tester");
        const layout::Places places =
            layout::detect(programs, layout::SystemFolders::standard(programs));
        QVERIFY(!places.isPortable());
        // The order matters: findDataFile prefers the program folder to the shared one.
        QCOMPARE(places.readOnlyData, (QStringList{programs + '/', root.path() + "/usr/share/kelvra-tester/"}));
        QCOMPARE(places.settings, QStringLiteral("/etc/kelvra-tester/"));
        QCOMPARE(places.data, QStringLiteral("/var/lib/kelvra-tester/"));
    }

    void readOnlyProgramFolderMakesAnInstalledSuite()
    {
        QTemporaryDir root;
        // QTemporaryDir gives access to its owner alone. Without read and execute for others, the
        // child running as nobody couldn't reach the folders below, and even the open one would
        // seem unwritable.
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                               QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        const QString readOnly = root.path() + "/ro";
        const QString open = root.path() + "/open";
        QDir().mkpath(readOnly);
        QDir().mkpath(open);
        // The owner loses the write right too, so the check also holds when the tests run as an
        // ordinary user who owns the folder.
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        // One hex digit each for owner, user, group and other, so 0x7777 grants read, write and
        // execute to all.
        QFile::setPermissions(open, QFile::Permissions(0x7777));
        const layout::SystemFolders system = systemIn(root.path());
        QVERIFY(!portableForNobody(readOnly, system));
        QVERIFY(portableForNobody(open, system));

        const layout::Places places = layout::detect(readOnly, system);
        // Root can write into the folder despite its permissions, so the places of an installed
        // suite are expected just for other users.
        if (::geteuid() != 0) {
            QVERIFY(!places.isPortable());
            QCOMPARE(places.settings, root.path() + "/etc/");
            QCOMPARE(places.data, root.path() + "/var/");
            QCOMPARE(places.logs, root.path() + "/state/");
        }
    }

    void dataFilesAreFoundBesideTheProgramFirst()
    {
        QTemporaryDir root;
        const QString programs = root.path() + "/lib/kelvra-tester/";
        const QString shared = root.path() + "/share/kelvra-tester/";
        touch(shared + "intro.rtf");
        touch(shared + "Languages/English/tester.lang");
        // The same file exists in both folders, and the copy beside the programs must win.
        // intro.rtf is in the shared folder alone, so the search has to go on to it.
        touch(programs + "Languages/English/tester.lang");
        const layout::Places places = layout::detect(programs, layout::SystemFolders::standard(programs));
        QCOMPARE(places.findDataFile("intro.rtf"), shared + "intro.rtf");
        QCOMPARE(places.findDataFile("Languages/English/tester.lang"), programs + "Languages/English/tester.lang");
        // A file found in neither folder gives an empty string.
        QCOMPARE(places.findDataFile("Sounds/Alarm.wav"), QString());
    }

    void portableFolderFindsOnlyItsOwnFiles()
    {
        QTemporaryDir root;
        touch(root.path() + "/suite/intro.rtf");
        // Built without detect, so neither permissions nor system folders play a part.
        const layout::Places places = layout::Places::portable(root.path() + "/suite");
        QCOMPARE(places.findDataFile("intro.rtf"), root.path() + "/suite/intro.rtf");
        QCOMPARE(places.findDataFile("Sounds/Alarm.wav"), QString());
    }

    void logsGoToTheUsersStateFolder_data()
    {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QString>("logs");
        QTest::newRow("XDG_STATE_HOME") << QByteArray("/srv/state") << QStringLiteral("/srv/state/kelvra-tester/");
        // The empty array makes the test remove the variable, not set it to an empty value.
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + "/.local/state/kelvra-tester/";
        QTest::newRow("relative is ignored") << QByteArray("state") << QDir::homePath() + "/.local/state/kelvra-tester/";
    }
    void logsGoToTheUsersStateFolder()
    {
        QFETCH(QByteArray, stateHome);
        QFETCH(QString, logs);
        // qgetenv returns a null array for an unset variable and an empty one for a variable set
        // to nothing, so isNull() below can restore either state.
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        if (stateHome.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", stateHome);
        const layout::SystemFolders system = layout::SystemFolders::standard("/usr/lib/kelvra-tester");
        // Restored before the comparisons, because a failing QCOMPARE leaves the function at once
        // and later tests would run with the changed variable.
        saved.isNull() ? qunsetenv("XDG_STATE_HOME") : qputenv("XDG_STATE_HOME", saved);
        QCOMPARE(system.logs, logs);
        QCOMPARE(system.sharedData, QStringLiteral("/usr/share/kelvra-tester/"));
    }
};

KELVRA_REGISTER_TEST(InstallLayoutTest)
#include "tst_installlayout.moc"
