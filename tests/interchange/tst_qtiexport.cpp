/*
 * Exports sample tests as QTI packages in memory, reads the XML files back out of the zip and
 * checks them in two ways. The items, and separately the manifest, go to xmllint with their
 * schemas, while `ruleFaults` parses an item and looks for broken rules in its declarations,
 * scoring and feedback. Both checks return their findings as text or a list, so an empty result
 * means the export passed and a full one becomes the failure message. Two further tests feed the
 * checks broken items to show that they do complain. The helpers in the unnamed namespace keep no
 * state between calls, so each test builds its own packages.
 */
#include "InterchangeFixtures.h"
#include "TestRunner.h"

#include "interchange/SafeXml.h"
#include "store/ZipArchive.h"

#include <QMap>
#include <QProcess>

using namespace fixtures;
using interchange::XmlNode;

namespace {

using Files = QMap<QString, QByteArray>;

// The XML files of an exported package by their names in it.
Files packageXml(const TKVTest &test)
{
    interchange::Report report;
    const QByteArray zip = interchange::writeQtiPackage(interchange::exportQuestions(test), QStringLiteral("Тест"), report);
    ZipReader reader(zip);
    // Being a QMap, this iterates in name order, so `first()` on it gives the same item on each
    // run.
    Files files;
    for (int i = 0; i < reader.entries().size(); ++i) {
        if (reader.entries()[i].name.endsWith(QLatin1String(".xml")))
            files.insert(reader.entries()[i].name, reader.read(i, 1 << 20));
    }
    return files;
}

// The manifest has its own schema and no MAXSCORE, so it would fail both item checks if it stayed
// in.
Files itemsOf(const TKVTest &test)
{
    Files items = packageXml(test);
    items.remove(QStringLiteral("imsmanifest.xml"));
    return items;
}

// What xmllint says about the files against the schema; empty when every one validates.
QString schemaErrors(const QString &schema, const Files &files)
{
    // The folder is deleted when this goes out of scope, so xmllint has to finish before the
    // function returns.
    QTemporaryDir dir;
    // With `--nonet` xmllint fetches nothing over the network, so whatever the schema imports has
    // to be found locally.
    QStringList arguments{QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), schema};
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // A name in the package may contain folders; swapping the slashes keeps all files flat in
        // the one temporary folder, so `a/b.xml` is written as `a_b.xml`.
        arguments.append(dir.filePath(QString(it.key()).replace(QLatin1Char('/'), QLatin1Char('_'))));
        writeFile(arguments.last(), it.value());
    }
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), arguments);
    // A missing xmllint is reported as an error text, so tests that expect an empty result fail
    // instead of passing unchecked.
    if (!xmllint.waitForStarted())
        return QStringLiteral("xmllint (Debian package libxml2-utils) can't be started");
    // -1 waits without a time limit; the default of 30 seconds could cut off a slow run.
    xmllint.waitForFinished(-1);
    // The exit code means something only after a normal exit, so a crash has to be ruled out as
    // well.
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return {};
    QStringList errors = QString::fromLocal8Bit(xmllint.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // xmllint also writes a line ending in "validates" to standard error for each good file;
    // dropping these leaves just the complaints in the message.
    errors.removeIf([](const QString &line) { return line.endsWith(QLatin1String(" validates")); });
    return errors.join(QLatin1Char('\n'));
}

QString qtiSchema()
{
    // QTI_SCHEMAS has to be a string literal, since it is joined to the path at compile time.
    return QStringLiteral(QTI_SCHEMAS "/qtiv2p1/imsqti_v2p1.xsd");
}

// Walks the tree depth first and returns the matches in document order, `node` itself not
// included. It reaches elements at any depth, such as a setOutcomeValue inside responseCondition
// and responseIf. The pointers lead into the tree of `node`, which has to outlive them.
std::vector<const XmlNode *> allNamed(const XmlNode &node, const QString &name)
{
    std::vector<const XmlNode *> found;
    for (const XmlNode &c : node.children) {
        if (c.name == name)
            found.push_back(&c);
        const std::vector<const XmlNode *> below = allNamed(c, name);
        found.insert(found.end(), below.cbegin(), below.cend());
    }
    return found;
}

// The first declaration of that kind with the identifier, or null when there is none; the pointer
// stays valid only as long as `item` does.
const XmlNode *declaration(const XmlNode &item, const QString &kind, const QString &id)
{
    for (const XmlNode *d : item.childrenNamed(kind)) {
        if (d->attribute(QStringLiteral("identifier")) == id)
            return d;
    }
    return nullptr;
}

// Text that is not a number gives NaN, which equals nothing, so a score that can't be read ends up
// as a fault in `ruleFaults` and can't match by chance.
double number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : qQNaN();
}

// The most a response can score through the mapping of its declaration: one entry for a single
// response, the positive ones together for more, within the upper bound.
double mappingMaximum(const XmlNode &item, const QString &response)
{
    const XmlNode *decl = declaration(item, QStringLiteral("responseDeclaration"), response);
    // Without a declaration or a mapping there is nothing to add up, and the NaN makes the caller
    // treat the score as unknown.
    const XmlNode *mapping = decl ? decl->child(QStringLiteral("mapping")) : nullptr;
    if (!mapping)
        return qQNaN();
    const bool single = decl->attribute(QStringLiteral("cardinality")) == QLatin1String("single");
    double most = 0;
    for (const XmlNode *e : mapping->childrenNamed(QStringLiteral("mapEntry"))) {
        const double value = number(e->attribute(QStringLiteral("mappedValue")));
        // Entries of 2, -1 and 3 give 3 for a single response and 2 + 0 + 3 = 5 for a multiple
        // one. A negative entry counts as 0 because the respondent can leave that choice out.
        most = single ? std::max(most, value) : most + std::max(0.0, value);
    }
    const QString upper = mapping->attribute(QStringLiteral("upperBound"));
    // With entries adding up to 5 and an upperBound of 4 the result is 4; without the attribute
    // there is no cap.
    return upper.isEmpty() ? most : std::min(most, number(upper));
}

// The highest SCORE the item's response processing can set; NaN when it can't be told.
double highestScore(const XmlNode &item)
{
    const XmlNode *processing = item.child(QStringLiteral("responseProcessing"));
    if (!processing)
        return 0;
    const QString templ = processing->attribute(QStringLiteral("template"));
    // The standard match_correct template sets SCORE to 1 for a right answer and 0 otherwise,
    // whatever the question's price. Only the end of the address is compared.
    if (templ.endsWith(QLatin1String("/match_correct")))
        return 1;
    // The standard map_response template works on the variable named RESPONSE, so that is the
    // declaration to look up.
    if (templ.endsWith(QLatin1String("/map_response")))
        return mappingMaximum(item, QStringLiteral("RESPONSE"));
    // What any other template scores is not known here, so the result is NaN, not a guess.
    if (!templ.isEmpty())
        return qQNaN();
    double highest = 0;
    // The conditions are not evaluated: each SCORE assignment is taken as an alternative branch
    // and the largest one wins. With 2 in responseIf and 0 in responseElse the result is 2.
    for (const XmlNode *set : allNamed(*processing, QStringLiteral("setOutcomeValue"))) {
        if (set->attribute(QStringLiteral("identifier")) != QLatin1String("SCORE"))
            continue;
        const XmlNode *value = set->child(QStringLiteral("baseValue"));
        const XmlNode *map = set->child(QStringLiteral("mapResponse"));
        // Two forms of score are understood, a constant in baseValue and a mapResponse; any other
        // expression gives NaN.
        const double score = value ? number(value->innerText())
                             : map ? mappingMaximum(item, map->attribute(QStringLiteral("identifier")))
                                   : qQNaN();
        // This has to return at once, since `std::max(highest, NaN)` would keep `highest` and hide
        // the unknown score.
        if (qIsNaN(score))
            return score;
        highest = std::max(highest, score);
    }
    return highest;
}

// Whether response processing ever sets the outcome to that value.
bool setsOutcome(const XmlNode &item, const QString &outcome, const QString &value)
{
    const XmlNode *processing = item.child(QStringLiteral("responseProcessing"));
    if (!processing)
        return false;
    // As in `highestScore`, the conditions around an assignment are ignored; one in any branch is
    // enough. Values are compared as trimmed text, so "5" does not match "5.0".
    for (const XmlNode *set : allNamed(*processing, QStringLiteral("setOutcomeValue"))) {
        const XmlNode *base = set->child(QStringLiteral("baseValue"));
        if (set->attribute(QStringLiteral("identifier")) == outcome && base && base->innerText().trimmed() == value)
            return true;
    }
    return false;
}

// The rules of QTI 2.1 that its schema can't express, as far as our items use them.
QStringList ruleFaults(const QByteArray &bytes)
{
    const XmlNode item = interchange::parseXml(bytes);
    QStringList faults;
    for (const XmlNode *entry : allNamed(item, QStringLiteral("textEntryInteraction"))) {
        const XmlNode *decl = declaration(item, QStringLiteral("responseDeclaration"), entry->attribute(QStringLiteral("responseIdentifier")));
        // An interaction whose response is not declared at all is the same fault as one with the
        // wrong cardinality.
        if (!decl || decl->attribute(QStringLiteral("cardinality")) != QLatin1String("single"))
            faults.append(QStringLiteral("a text entry needs a single response"));
    }
    for (const XmlNode *decl : item.childrenNamed(QStringLiteral("responseDeclaration"))) {
        const XmlNode *correct = decl->child(QStringLiteral("correctResponse"));
        // Several correct values are fine for other cardinalities, so only single responses are
        // counted.
        if (decl->attribute(QStringLiteral("cardinality")) == QLatin1String("single") && correct &&
            correct->childrenNamed(QStringLiteral("value")).size() > 1)
            faults.append(QStringLiteral("a single response has one correct value"));
    }
    const XmlNode *maxDecl = declaration(item, QStringLiteral("outcomeDeclaration"), QStringLiteral("MAXSCORE"));
    // The value sits inside defaultValue, not directly under the declaration, hence `find` here
    // where other lookups use `child`.
    const XmlNode *maxValue = maxDecl ? maxDecl->find(QStringLiteral("value")) : nullptr;
    const double maxScore = maxValue ? number(maxValue->innerText()) : qQNaN();
    // NaN is unequal even to itself, so a missing MAXSCORE or a score that can't be told is a
    // fault too, even when both are NaN.
    if (!(highestScore(item) == maxScore))
        faults.append(QStringLiteral("MAXSCORE %1 is not the highest score, %2").arg(maxScore).arg(highestScore(item)));
    for (const XmlNode *feedback : item.childrenNamed(QStringLiteral("modalFeedback"))) {
        const QString outcome = feedback->attribute(QStringLiteral("outcomeIdentifier"));
        const QString id = feedback->attribute(QStringLiteral("identifier"));
        // Feedback with showHide="show" appears when its outcome holds its identifier, so an
        // assignment of exactly that identifier has to exist somewhere in the processing.
        if (feedback->attribute(QStringLiteral("showHide")) == QLatin1String("show") && !setsOutcome(item, outcome, id))
            faults.append(QStringLiteral("feedback %1 is never shown: %2 is never set to it").arg(id, outcome));
    }
    return faults;
}

// Question texts are given to the exporter as RTF, so samples written in HTML take a detour
// through a QTextDocument.
QByteArray rtfOf(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return richtext::writeRtf(doc);
}

// Tests whose exports cover what the writer does: every kind, formatting, tables and lists,
// pictures, questions with and without hints, typed answers with XML's own characters.
QVector<TKVTest> sampleTests()
{
    TKVTest formatted = everyKindTest();
    // Only the texts of existing questions are replaced, so this test still exports as many items
    // as `everyKindTest`.
    formatted.Questions.Radio[0].Text = rtfOf(QStringLiteral("<p>Plain <b>bold</b> <i>italic</i> x<sup>2</sup> H<sub>2</sub>O</p>"
                                                             "<p>Second &amp; last &lt;tag&gt;</p>"));
    formatted.Questions.Check[0].Text =
        rtfOf(QStringLiteral("<table border=\"1\"><tr><td>a</td><td>b</td></tr><tr><td>1</td><td>2</td></tr></table>"
                             "<ul><li>one</li><li>two</li></ul><ol><li>first</li></ol>"));
    TKVTest edges;
    ResetTest(edges);
    // No option is marked right, which leaves the writer without a correct value to give.
    edges.Questions.Check.append({rtfText(QStringLiteral("None of these is right")), linesOf({QStringLiteral("a"), QStringLiteral("b")}),
                                  {false, false}});
    // The question and its answers hold angle brackets, ampersands and both kinds of quotes, which
    // need escaping in element text or in attributes such as mapKey.
    edges.Questions.Enter.append({rtfText(QStringLiteral("Type <it> & \"that\"")),
                                  linesOf({QStringLiteral("a<b"), QStringLiteral("A&B"), QStringLiteral("\"q\" 'r'")})});
    edges.Questions.Radio.append({rtfText(QStringLiteral("Only one")), 0, linesOf({QStringLiteral("yes")})});
    // One row for each of the three questions added above. QuestionCount below has to agree with
    // them, and `itemsFollowTheSchema` expects three items from this test.
    edges.Questions.QuestionTable = {{qkCheck, 0, cp(QStringLiteral("Никакой")), 4, {}},
                                     {qkEnter, 0, {}, 50, cp(QStringLiteral("Подсказка <с> & \"кавычками\""))},
                                     {qkRadio, 0, cp(QStringLiteral("Один")), 1, cp(QStringLiteral("Да"))}};
    edges.Header.Details.QuestionCount = 3;
    return {everyKindTest(), formatted, edges};
}

}  // namespace

// The QTI 2.1 package we write is valid QTI: every item follows the IMS schema and the rules
// the schema leaves to the text (response cardinality, scores, feedback), so that players score
// it as the tester does and show the hint.
class TstQtiExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Gathers the items of all samples first, so that xmllint starts and loads the schema only
    // once.
    void itemsFollowTheSchema()
    {
        Files items;
        int test = 0;
        for (const TKVTest &t : sampleTests()) {
            ++test;
            const Files some = itemsOf(t);
            // Packages reuse names such as item0001.xml; without the prefix a later test would
            // overwrite the items of an earlier one in the map. The first test's item becomes
            // `test1-item0001.xml`.
            for (auto it = some.cbegin(); it != some.cend(); ++it)
                items.insert(QStringLiteral("test%1-%2").arg(test).arg(it.key()), it.value());
        }
        // Guards against an export that loses items, which the schema check alone would not
        // notice: 13 files have to arrive.
        QCOMPARE(items.size(), 5 + 5 + 3);
        const QString errors = schemaErrors(qtiSchema(), items);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // The schema check itself refuses what QTI 2.1 does not allow.
    void schemaRefusesAnInvalidItem()
    {
        QByteArray item = itemsOf(everyKindTest()).first();
        // If the writer stopped producing this exact text, the replacement below would change
        // nothing and the item would stay valid; this points at the cause.
        QVERIFY(item.contains("adaptive=\"false\""));
        // The attribute is an XML Schema boolean, which allows true, false, 1 and 0 but not "no".
        item.replace("adaptive=\"false\"", "adaptive=\"no\"");
        QVERIFY(!schemaErrors(qtiSchema(), {{QStringLiteral("item.xml"), item}}).isEmpty());
    }

    void itemsKeepTheRules()
    {
        for (const TKVTest &t : sampleTests()) {
            const Files items = itemsOf(t);
            for (auto it = items.cbegin(); it != items.cend(); ++it) {
                // Checked item by item, so that the message can name the file along with its
                // faults.
                const QStringList faults = ruleFaults(it.value());
                QVERIFY2(faults.isEmpty(), qPrintable(it.key() + QLatin1String(": ") + faults.join(QLatin1String("; "))));
            }
        }
    }

    // A typed answer: one response, every accepted text mapped to the price whatever its case;
    // a right answer scores the price and a wrong one shows the hint.
    void typedAnswerMapsEveryText()
    {
        // item0004.xml is the typed question of `everyKindTest`, with a price of 5 and the
        // accepted answers "4" and "четыре".
        const XmlNode item = interchange::parseXml(itemsOf(everyKindTest()).value(QStringLiteral("item0004.xml")));
        const XmlNode *decl = item.child(QStringLiteral("responseDeclaration"));
        QCOMPARE(decl->attribute(QStringLiteral("cardinality")), QStringLiteral("single"));
        // The response is single, so only the first accepted text stands as the correct one; the
        // other is accepted through the mapping.
        QCOMPARE(decl->child(QStringLiteral("correctResponse"))->innerText().trimmed(), QStringLiteral("4"));
        QStringList keys;
        for (const XmlNode *e : decl->child(QStringLiteral("mapping"))->childrenNamed(QStringLiteral("mapEntry"))) {
            keys.append(e->attribute(QStringLiteral("mapKey")));
            QCOMPARE(e->attribute(QStringLiteral("mappedValue")), QStringLiteral("5"));
            QCOMPARE(e->attribute(QStringLiteral("caseSensitive")), QStringLiteral("false"));
        }
        // The comparison covers order as well: the keys have to come in the order of the accepted
        // answers.
        QCOMPARE(keys, (QStringList{"4", "четыре"}));
        // SCORE has to be set from a constant 5 in some branch, since `setsOutcome` looks at
        // baseValue and not at mapResponse.
        QVERIFY(setsOutcome(item, QStringLiteral("SCORE"), QStringLiteral("5")));

        // The hint is followed on the single-choice item, priced 2: the processing sets FEEDBACK
        // to HINT, and the modalFeedback carries the hint's text.
        const XmlNode radio = interchange::parseXml(itemsOf(everyKindTest()).value(QStringLiteral("item0001.xml")));
        QVERIFY(setsOutcome(radio, QStringLiteral("SCORE"), QStringLiteral("2")));
        QVERIFY(setsOutcome(radio, QStringLiteral("FEEDBACK"), QStringLiteral("HINT")));
        QCOMPARE(radio.child(QStringLiteral("modalFeedback"))->innerText(), QStringLiteral("Подумайте о карте"));
    }

    // The rules check finds each fault it looks for.
    void rulesCatchFaults_data()
    {
        // Each row is an item with exactly one fault, as the test compares the whole list.
        // Whatever a row is not about has to be right, the scores included.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("fault");
        const QByteArray head = "<assessmentItem xmlns=\"http://www.imsglobal.org/xsd/imsqti_v2p1\" identifier=\"i\" title=\"t\" "
                                "adaptive=\"false\" timeDependent=\"false\">";
        // Shared by all rows, so an item has to be able to score exactly 2 unless the score is its
        // fault.
        const QByteArray outcomes = "<outcomeDeclaration identifier=\"SCORE\" cardinality=\"single\" baseType=\"float\"/>"
                                    "<outcomeDeclaration identifier=\"MAXSCORE\" cardinality=\"single\" baseType=\"float\">"
                                    "<defaultValue><value>2</value></defaultValue></outcomeDeclaration>";
        const QByteArray entry = "<itemBody><p><textEntryInteraction responseIdentifier=\"RESPONSE\"/></p></itemBody>";
        // The cardinality is multiple, so two correct values are allowed, and the one mapping
        // entry of 2 agrees with MAXSCORE. Only the text entry is at fault.
        QTest::newRow("text entry with several values")
            << head + "<responseDeclaration identifier=\"RESPONSE\" cardinality=\"multiple\" baseType=\"string\"><correctResponse>"
                      "<value>a</value><value>b</value></correctResponse><mapping defaultValue=\"0\"><mapEntry mapKey=\"a\" mappedValue=\"2\"/>"
                      "</mapping></responseDeclaration>" + outcomes + entry +
                   "<responseProcessing template=\"http://www.imsglobal.org/question/qti_v2p1/rptemplates/map_response\"/></assessmentItem>"
            << QStringLiteral("a text entry needs a single response");
        // Same item with single cardinality: the text entry is now satisfied and the highest entry
        // is still 2, which leaves the second correct value as the fault.
        QTest::newRow("single response with two values")
            << head + "<responseDeclaration identifier=\"RESPONSE\" cardinality=\"single\" baseType=\"string\"><correctResponse>"
                      "<value>a</value><value>b</value></correctResponse><mapping defaultValue=\"0\"><mapEntry mapKey=\"a\" mappedValue=\"2\"/>"
                      "</mapping></responseDeclaration>" + outcomes + entry +
                   "<responseProcessing template=\"http://www.imsglobal.org/question/qti_v2p1/rptemplates/map_response\"/></assessmentItem>"
            << QStringLiteral("a single response has one correct value");
        QTest::newRow("template scores 1 of 2")
            << head + "<responseDeclaration identifier=\"RESPONSE\" cardinality=\"single\" baseType=\"identifier\"><correctResponse>"
                      "<value>A</value></correctResponse></responseDeclaration>" + outcomes +
                   "<itemBody/><responseProcessing template=\"http://www.imsglobal.org/question/qti_v2p1/rptemplates/match_correct\"/></assessmentItem>"
            << QStringLiteral("MAXSCORE 2 is not the highest score, 1");
        // Written out with mapResponse instead of a template, so it takes the other way through
        // `highestScore` to `mappingMaximum`, which finds 1.
        QTest::newRow("mapping scores 1 of 2")
            << head + "<responseDeclaration identifier=\"RESPONSE\" cardinality=\"single\" baseType=\"string\"><correctResponse>"
                      "<value>a</value></correctResponse><mapping defaultValue=\"0\"><mapEntry mapKey=\"a\" mappedValue=\"1\"/>"
                      "</mapping></responseDeclaration>" + outcomes + entry +
                   "<responseProcessing><setOutcomeValue identifier=\"SCORE\"><mapResponse identifier=\"RESPONSE\"/></setOutcomeValue>"
                   "</responseProcessing></assessmentItem>"
            << QStringLiteral("MAXSCORE 2 is not the highest score, 1");
        // The constant 2 matches MAXSCORE, and FEEDBACK is declared but no setOutcomeValue names
        // it, so the hint is the sole fault.
        QTest::newRow("feedback never set")
            << head + "<responseDeclaration identifier=\"RESPONSE\" cardinality=\"single\" baseType=\"identifier\"><correctResponse>"
                      "<value>A</value></correctResponse></responseDeclaration>" + outcomes +
                   "<outcomeDeclaration identifier=\"FEEDBACK\" cardinality=\"single\" baseType=\"identifier\"/><itemBody/>"
                   "<responseProcessing><responseCondition><responseIf><match><variable identifier=\"RESPONSE\"/>"
                   "<correct identifier=\"RESPONSE\"/></match><setOutcomeValue identifier=\"SCORE\"><baseValue baseType=\"float\">2"
                   "</baseValue></setOutcomeValue></responseIf></responseCondition></responseProcessing>"
                   "<modalFeedback outcomeIdentifier=\"FEEDBACK\" showHide=\"show\" identifier=\"HINT\">Think</modalFeedback></assessmentItem>"
            << QStringLiteral("feedback HINT is never shown: FEEDBACK is never set to it");
    }

    void rulesCatchFaults()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, fault);
        // Comparing with a list of one also fails when an item triggers a second, unintended
        // fault.
        QCOMPARE(ruleFaults(item), QStringList{fault});
    }

    // The manifest against IMS Content Packaging 1.1, whose schema IMS lets us pass on only after
    // registering with it: it is not kept here, KELVRA_IMSCP_SCHEMA_DIR names a folder holding it.
    void manifestFollowsTheSchema()
    {
        // The folder is fixed at compile time, so changing it takes a rebuild.
        const QString folder = QStringLiteral(IMSCP_SCHEMA_DIR);
        // Skipped, not failed, as a build without the schema is an accepted setup.
        if (folder.isEmpty())
            QSKIP("KELVRA_IMSCP_SCHEMA_DIR names no folder with imscp_v1p1.xsd");
        for (const TKVTest &t : sampleTests()) {
            // The manifest has the same name in each package, so the packages are checked one at a
            // time.
            const QString errors = schemaErrors(folder + QStringLiteral("/imscp_v1p1.xsd"),
                                                {{QStringLiteral("imsmanifest.xml"), packageXml(t).value(QStringLiteral("imsmanifest.xml"))}});
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
        }
    }
};

// The moc include has to stay below the class, because a Q_OBJECT class defined in a .cpp file
// needs its generated code compiled in that same file.
KELVRA_REGISTER_TEST(TstQtiExport)
#include "tst_qtiexport.moc"
