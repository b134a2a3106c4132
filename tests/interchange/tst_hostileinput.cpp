/*
 * Feeds the importer XML and zip input that is malformed, oversized or points outside its package,
 * and checks the outcome. The table-driven test wants the whole import refused with a message
 * naming the reason, so a refusal for some other cause fails too. Two later tests build packages
 * whose paths climb out: a manifest item is skipped with a note, and a picture is left out while
 * its question is still imported. Archives are built in memory with writeZipArchive.
 */
#include "InterchangeFixtures.h"
#include "TestRunner.h"

#include "store/ZipArchive.h"

using namespace fixtures;

// Input built to hurt: entities, external references, deep nesting, huge pictures, archives
// that point outside themselves. Each is refused as a whole with a reason.
class TstHostileInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Entity b would grow to 70 characters, seven times the ten of a. The refusal comes from
        // the declaration itself, however small the expansion.
        QTest::newRow("entity expansion")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE quiz [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">]>"
                          "<quiz><question type=\"truefalse\"><name><text>&b;</text></name></question></quiz>")
            << QStringLiteral("document type declaration");
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE quiz [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><quiz>&x;</quiz>")
            << QStringLiteral("document type declaration");
        QTest::newRow("undeclared entity") << QByteArray("<quiz><question>&x;</question></quiz>") << QStringLiteral("XML line 1");
        // The elements are left open, so the depth limit has to trip before the parser reaches the
        // end and reports broken XML.
        QTest::newRow("deep nesting") << QByteArray("<quiz>") + QByteArray("<a>").repeated(100000) << QStringLiteral("nested deeper");
        QTest::newRow("qti deep nesting")
            << QByteArray("<assessmentItem><itemBody>") + QByteArray("<div>").repeated(5000) << QStringLiteral("nested deeper");
        // The replace puts an x element after the closed quiz element: two roots, which XML
        // doesn't allow.
        QTest::newRow("not a quiz") << QByteArray("<?xml version=\"1.0\"?><quiz/>").replace("quiz/", "quiz/><x/") << QStringLiteral("XML");
        QTest::newRow("broken xml") << QByteArray("<quiz><question type=\"multichoice\"></quiz>") << QStringLiteral("XML line");

        const QDateTime now = QDateTime::currentDateTime();
        QTest::newRow("zip with parent path")
            << writeZipArchive({{QStringLiteral("imsmanifest.xml"), "<manifest/>", now}, {QStringLiteral("../evil.xml"), "<x/>", now}})
            << QStringLiteral("outside");
        QTest::newRow("zip with absolute path")
            << writeZipArchive({{QStringLiteral("/etc/evil.xml"), "<x/>", now}}) << QStringLiteral("outside");
        QTest::newRow("zip without manifest") << writeZipArchive({{QStringLiteral("item.xml"), "<x/>", now}})
                                              << QStringLiteral("imsmanifest.xml");
        // The space after \x04 ends the hex escape; without it the d and a of the next word would
        // be read as hex digits.
        QTest::newRow("damaged zip") << QByteArray("PK\x03\x04 damaged archive") << QStringLiteral("zip");
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        try {
            importedTest(bytes);
            // Reached when nothing was thrown; QFAIL returns from the test.
            QFAIL("accepted");
        } catch (const interchange::ImportError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }

    void hugePictureIsRefused()
    {
        // Four base64 characters carry three bytes. The first part decodes to the limit rounded
        // down to a multiple of three, and the 400 extra characters add 300 bytes: for a limit of
        // 1000, 333 * 4 + 400 = 1732 characters give 1299 bytes.
        const QByteArray base64 = QByteArray(interchange::kMaxPictureBytes / 3 * 4 + 400, 'A');
        const QByteArray xml = "<quiz><question type=\"truefalse\"><questiontext><text>x</text><file name=\"a.png\" encoding=\"base64\">" +
                               base64 + "</file></questiontext></question></quiz>";
        QVERIFY_THROWS_EXCEPTION(interchange::ImportError, importedTest(xml));
    }

    void packageItemOutsideIsSkipped()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray manifest = "<manifest><resources><resource type=\"imsqti_item_xmlv2p1\" href=\"../../item.xml\"/>"
                                    "<resource type=\"imsqti_item_xmlv2p1\" href=\"missing.xml\"/></resources></manifest>";
        const std::optional<interchange::ImportError> refusal = refusalOf(writeZipArchive({{QStringLiteral("imsmanifest.xml"), manifest, now}}));
        QVERIFY(refusal);
        QCOMPARE(refusal->reason(), interchange::ImportError::NoQuestions);
        // One note for the path outside the package, one for the file the archive doesn't hold.
        // With both items skipped nothing is left, hence NoQuestions.
        QCOMPARE(refusal->notes().size(), 2);
        QVERIFY(interchange::isSkip(refusal->notes()[0].kind) && interchange::isSkip(refusal->notes()[1].kind));
    }

    void pictureOutsideThePackageIsNotRead()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray manifest = "<manifest><resources><resource type=\"imsqti_item_xmlv2p1\" href=\"items/a.xml\"/></resources></manifest>";
        // Paths count from items/, the folder of a.xml: ../pic.png is pic.png at the package root,
        // while ../../../secret.png climbs above it.
        const QByteArray item = "<assessmentItem title=\"t\"><responseDeclaration identifier=\"R\"><correctResponse><value>A</value></correctResponse>"
                                "</responseDeclaration><itemBody><p><img src=\"../../../secret.png\"/><img src=\"../pic.png\"/></p>"
                                "<choiceInteraction responseIdentifier=\"R\" maxChoices=\"1\"><simpleChoice identifier=\"A\">a</simpleChoice>"
                                "</choiceInteraction></itemBody></assessmentItem>";
        interchange::Report report;
        const TKVTest test = importedTest(writeZipArchive({{QStringLiteral("imsmanifest.xml"), manifest, now},
                                                           {QStringLiteral("items/a.xml"), item, now},
                                                           {QStringLiteral("pic.png"), pngPicture(Qt::red), now}}),
                                          &report);
        QCOMPARE(picturesOf(test.Questions.Radio[0].Text).size(), 1);  // ../pic.png is inside the package
        QVERIFY(hasNote(report, 1, interchange::NoteKind::MissingPicture));
    }
};

KELVRA_REGISTER_TEST(TstHostileInput)
#include "tst_hostileinput.moc"
