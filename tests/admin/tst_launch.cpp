/*
 * Checks how a program setting becomes a launch command and how that command is started. Temporary
 * folders stand in for admin's own, filled with stub executables and a kelvra.ini. The setting is
 * first resolved to a path, then joined with arguments and a working folder, and last handed to
 * startProgram, which reports success as a bool. The token that goes with /setOptions is derived
 * from the ini file alone.
 */
#include "TestFiles.h"
#include "TestRunner.h"

#include "admin/core/Launch.h"
#include "testdoc/Digest.h"
#include "testdoc/OptionsToken.h"

#include <QFile>

using namespace admin;

namespace {

// The executable bit matters here, not the script: the tests compare paths and never run these
// stubs.
void makeExecutable(const QString &path)
{
    writeAll(path, "#!/bin/sh\n");
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

// Starting the tester and the editor, and the tester's settings with the hand-off token.
class TestLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findProgram_data();
    void findProgram();
    void menuCommands();
    void testerOptions();
    void token();
    void start();
};

void TestLaunch::findProgram_data()
{
    QTest::addColumn<QStringList>("beside");  // executables in admin's folder
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");  // "@" stands for admin's folder
    QTest::newRow("default finds the program beside admin") << QStringList{"tester"} << "Tester.exe" << "@tester";
    QTest::newRow("spelt as the setting") << QStringList{"Workshop"} << "Workshop.exe" << "@Workshop";
    // The folder part is dropped and the extension matches in any case, so Tester.EXE still ends
    // as "tester" in admin's folder.
    QTest::newRow("Windows path still finds it beside admin") << QStringList{"tester"}
                                                              << "C:\\Program Files\\Kelvra\\Tester.EXE" << "@tester";
    // A path comes back even with no such file there; a missing program shows only when it is
    // started.
    QTest::newRow("nothing beside: the lower-case name") << QStringList{} << "Tester.exe" << "@tester";
    QTest::newRow("a path of this system as it stands") << QStringList{"tester"} << "/usr/bin/kelvra-tester"
                                                        << "/usr/bin/kelvra-tester";
    // Without .exe the name isn't tied to admin's folder, although a "tester" lies there.
    QTest::newRow("a bare name as it stands") << QStringList{"tester"} << "tester" << "tester";
}

void TestLaunch::findProgram()
{
    QFETCH(QStringList, beside);
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    for (const QString &name : std::as_const(beside))
        makeExecutable(folder + name);
    // The folder ends with a slash, so "@tester" turns into a full path.
    QCOMPARE(admin::findProgram(setting, folder), expected.replace('@', folder));
}

void TestLaunch::menuCommands()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    makeExecutable(folder + "workshop");
    QCOMPARE(runProgramCommand("Workshop.exe", folder), (LaunchCommand{folder + "workshop", {}, {}}));
}

void TestLaunch::testerOptions()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    writeAll(folder + "kelvra.ini", "[security]\r\nOptionsWord=school-word\r\n");
    makeExecutable(folder + "tester");
    const QString token = QString::fromLatin1(DigestText("school-word"));
    QCOMPARE(testerOptionsCommand("Tester.exe", folder, folder),
             (LaunchCommand{folder + "tester", {"/setOptions", token}, folder}));
    // Another tester chosen in the dialog starts in its own folder.
    QTemporaryDir other;
    const QString chosen = other.path() + "/tester";
    makeExecutable(chosen);
    // The working folder follows the chosen program, while the token still comes from the ini in
    // admin's folder.
    QCOMPARE(testerOptionsCommand(chosen, folder, folder), (LaunchCommand{chosen, {"/setOptions", token}, other.path() + '/'}));
}

void TestLaunch::token()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    // With no kelvra.ini the token is empty, not the digest of an empty word.
    QCOMPARE(OptionsToken(folder), QByteArray());
    // Section and key differ in case from the spelling in testerOptions, and blanks surround the
    // equals sign; neither may change the token.
    writeAll(folder + "kelvra.ini", "[Security]\r\noptionsword = слово\r\n");
    QCOMPARE(OptionsToken(folder), DigestText("слово"));
    QCOMPARE(OptionsToken(folder).size(), 32);
}

void TestLaunch::start()
{
    QVERIFY(startProgram({"/bin/true", {}, {}}));
    // An empty command and a missing program both have to come back as false.
    QVERIFY(!startProgram({}));
    QTemporaryDir dir;
    QVERIFY(!startProgram({dir.filePath("missing"), {}, {}}));
}

KELVRA_REGISTER_TEST(TestLaunch)
#include "tst_launch.moc"
