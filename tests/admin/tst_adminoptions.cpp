/*
 * Checks how the administrator's options are read from and written to admin.ini, how the database
 * folder is resolved, and how password digests decide access. The option tests work on real files
 * in a temporary folder, so what LoadOptions and SaveOptions leave on disk is compared as well as
 * the options in memory. The other tests call plain functions with values from a table. Qt runs a
 * slot ending in _data first and then the slot of the same name once per row, where QFETCH and
 * QTEST find the values by column name.
 */
#include "TestFiles.h"
#include "TestRunner.h"

#include "admin/core/Access.h"
#include "admin/core/AdminOptions.h"
#include "common/Cp1251.h"
#include "common/IniFile.h"
#include "testdoc/Digest.h"

using namespace admin;

// admin.ini, the database folder rule and the administrator password.
class TestAdminOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFileGetsDefaults();
    void existingFile_data();
    void existingFile();
    void saveKeepsOtherKeys();
    void dbPath_data();
    void dbPath();
    void access_data();
    void access();
    void passwordChange_data();
    void passwordChange();
    void prompt_data();
    void prompt();
};

void TestAdminOptions::missingFileGetsDefaults()
{
    QTemporaryDir dir;
    const QString path = optionsFilePath(dir.path() + '/');
    TShowOptions options;
    // A value other than the default is put in first, so the comparison below shows that loading
    // resets the field and does not merely leave it alone.
    options.Hash = "X";
    LoadOptions(options, path);
    QCOMPARE(options, TShowOptions{});
    const IniFile ini(path);
    // The fallback "missing" would come back if the key were absent. An empty result therefore
    // means that loading wrote the key with an empty value into the new file.
    QCOMPARE(ini.readString("security", "hash", "missing"), QByteArray());
    QCOMPARE(ini.readString("dirs", "Tester"), QByteArray("Tester.exe"));
    QCOMPARE(ini.readString("dirs", "Creator"), QByteArray("Workshop.exe"));
    // Folders are stored with backslashes in the file but held with forward slashes in the
    // options.
    QCOMPARE(ini.readString("dirs", "TestDir"), QByteArray("Tests\\"));
    QCOMPARE(ini.readString("dirs", "DBDir"), QByteArray("DB\\"));
    QCOMPARE(ini.readString("misc", "Language", "missing"), QByteArray());
    // A fresh installation has no digest at all, which is not the same as the digest of an empty
    // password.
    QCOMPARE(checkAccess(options.Hash), AccessCheck::SecurityBreach);
}

void TestAdminOptions::existingFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("dbDir");
    QTest::addColumn<QString>("tester");
    QTest::addColumn<QByteArray>("hash");

    const QByteArray hash = EmptyPasswordDigest();
    QTest::newRow("all keys") << QByteArray("[security]\r\nhash=" + hash +
                                            "\r\n[dirs]\r\nTester=bin\\Tester.exe\r\nDBDir=Data\\DB\\\r\n")
                              << "Data/DB/" << "bin/Tester.exe" << hash;
    // The defaults belong to a missing file only. A file that exists but lacks DBDir gives an
    // empty folder, not "DB/".
    QTest::newRow("no DBDir key reads empty") << QByteArray("[security]\r\nhash=" + hash + "\r\n") << ""
                                              << "" << hash;
    // Section and key names match in any letter case, while the value keeps its own: "X\" becomes
    // "X/". Without a hash key the digest is empty.
    QTest::newRow("keys in other letter case") << QByteArray("[DIRS]\r\ntester=t\r\ndbdir=X\\\r\n") << "X/" << "t"
                                               << QByteArray();
}

void TestAdminOptions::existingFile()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = optionsFilePath(dir.path() + '/');
    writeAll(path, file);
    TShowOptions options;
    LoadOptions(options, path);
    QTEST(options.DBDir, "dbDir");
    QTEST(options.Tester, "tester");
    QTEST(options.Hash, "hash");
    // Loading must not touch a file that already exists, even when keys are missing from it.
    QCOMPARE(readAll(path), file);
}

void TestAdminOptions::saveKeepsOtherKeys()
{
    QTemporaryDir dir;
    const QString path = optionsFilePath(dir.path() + '/');
    // "Own" is a key the options know nothing of, so it can survive only if saving edits the file
    // and does not write it anew.
    writeAll(path, "[misc]\r\nLanguage=English\r\nOwn=kept\r\n");
    TShowOptions options;
    LoadOptions(options, path);
    options.DBDir = "/srv/kelvra/DB/";
    options.Hash = DigestText("secret");
    QVERIFY(SaveOptions(options, path));
    const IniFile ini(path);
    QCOMPARE(ini.readString("misc", "Own"), QByteArray("kept"));
    QCOMPARE(ini.readString("misc", "Language"), QByteArray("English"));
    QCOMPARE(ini.readString("dirs", "DBDir"), QByteArray("\\srv\\kelvra\\DB\\"));
    TShowOptions again;
    LoadOptions(again, path);
    // The round trip must be exact: the slashes turned round for the file are turned back on
    // loading.
    QCOMPARE(again, options);
}

void TestAdminOptions::dbPath_data()
{
    QTest::addColumn<QString>("dbDir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << "DB/" << "/opt/kelvra/DB/";
    QTest::newRow("empty is the program folder") << "" << "/opt/kelvra/";
    QTest::newRow("drive letter as it stands") << "D:/data/DB/" << "D:/data/DB/";
    QTest::newRow("absolute as it stands") << "/srv/share/DB/" << "/srv/share/DB/";
    // A leading double slash does not count as absolute. The text is simply appended to the
    // program folder, which gives three slashes in a row.
    QTest::newRow("network path stays relative") << "//server/DB/" << "/opt/kelvra///server/DB/";
    // The colon is the third character here, so "DB:" is not taken for a drive as "D:" is.
    QTest::newRow("colon elsewhere is relative") << "DB:x/" << "/opt/kelvra/DB:x/";
}

void TestAdminOptions::dbPath()
{
    QFETCH(QString, dbDir);
    TShowOptions options;
    options.DBDir = dbDir;
    QTEST(GetDBPath(options, "/opt/kelvra/"), "expected");
    // The program folder may come with or without its closing slash, and the result must be the
    // same.
    QTEST(GetDBPath(options, "/opt/kelvra"), "expected");
}

void TestAdminOptions::access_data()
{
    QTest::addColumn<QByteArray>("hash");
    QTest::addColumn<AccessCheck>("check");
    QTest::addColumn<bool>("passwordSet");
    // A lost digest counts as a password being set, so emptying the hash in the file does not open
    // the program.
    QTest::newRow("empty digest") << QByteArray() << AccessCheck::SecurityBreach << true;
    QTest::newRow("digest of the empty text") << EmptyPasswordDigest() << AccessCheck::Open << false;
    QTest::newRow("a password") << DigestText("secret") << AccessCheck::AskPassword << true;
}

void TestAdminOptions::access()
{
    QFETCH(QByteArray, hash);
    QTEST(checkAccess(hash), "check");
    QTEST(passwordSet(hash), "passwordSet");
}

void TestAdminOptions::passwordChange_data()
{
    QTest::addColumn<QByteArray>("hash");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<PasswordChange>("result");
    QTest::addColumn<QByteArray>("after");

    const QByteArray secret = DigestText("secret");
    // Passwords are digested as Windows-1251 bytes. The expected digest has to go through the same
    // conversion, because the UTF-8 bytes of the same word would give another one.
    const QByteArray cyrillic = DigestText(cp1251::fromUnicode(u"пароль"));
    // The empty old password would be wrong for "secret", but nothing is checked while the fields
    // are unedited.
    QTest::newRow("not edited keeps it") << secret << "" << "" << "" << false << PasswordChange::Unchanged << secret;
    // With no password set, an empty old password is the right one.
    QTest::newRow("set a first password") << EmptyPasswordDigest() << "" << "пароль" << "пароль" << true
                                          << PasswordChange::Changed << cyrillic;
    QTest::newRow("change it") << secret << "secret" << "пароль" << "пароль" << true << PasswordChange::Changed
                               << cyrillic;
    // Removing a password stores the digest of the empty text. An empty hash would be read as a
    // security breach.
    QTest::newRow("two empty fields remove it") << secret << "secret" << "" << "" << true << PasswordChange::Changed
                                                << EmptyPasswordDigest();
    // The new password and its confirmation agree, so the letter case of the old one is the sole
    // reason for the refusal.
    QTest::newRow("wrong old password") << secret << "Secret" << "a" << "a" << true
                                        << PasswordChange::OldPasswordWrong << secret;
    QTest::newRow("confirmation differs") << secret << "secret" << "a" << "A" << true
                                          << PasswordChange::ConfirmationDiffers << secret;
}

void TestAdminOptions::passwordChange()
{
    QFETCH(QByteArray, hash);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(bool, edited);
    // The hash is changed in place, so its value after the call is compared next. A refused change
    // must leave it as it was.
    QTEST(applyPasswordChange(hash, {oldPassword, newPassword, confirmation, edited}), "result");
    QTEST(hash, "after");
}

void TestAdminOptions::prompt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << "пароль" << true;
    QTest::newRow("other letter case") << "Пароль" << false;
    // The typed text is not trimmed before it is digested.
    QTest::newRow("with a blank") << "пароль " << false;
    QTest::newRow("empty") << "" << false;
}

void TestAdminOptions::prompt()
{
    QFETCH(QString, typed);
    QTEST(passwordAccepted(DigestText(cp1251::fromUnicode(u"пароль")), typed), "accepted");
}

KELVRA_REGISTER_TEST(TestAdminOptions)
#include "tst_adminoptions.moc"
