/*
 * Feeds raw input bytes to the program's readers, one target function for each kind of input.
 * Where a target catches an exception, it is the one the reader uses to refuse damaged input; any
 * other leaves the target and ends the run. Some targets also write back what was read and stop
 * the process when it doesn't survive the trip. targets() lists the functions by name, and
 * findTarget looks one up.
 */
#include "fuzz/FuzzTargets.h"

#include "cli/TestJson.h"
#include "common/Cp1251.h"
#include "common/IniFile.h"
#include "common/MessageRegistry.h"
#include "fuzz/FuzzInput.h"
#include "results/Details.h"
#include "results/LiveCommands.h"
#include "results/ResultFile.h"
#include "results/ResultImport.h"
#include "richtext/PlainText.h"
#include "richtext/RtfReader.h"
#include "store/Backup.h"
#include "store/FileTable.h"
#include "testdoc/Catalogue.h"
#include "testdoc/KVStreamer.h"
#include "testdoc/TestFile.h"
#include "ui/Language.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>

#include <cstdlib>

namespace fuzz {

namespace {

// Answers every password prompt with kPassword.
class ScriptedTestFileUi : public TestFileUi
{
public:
    // Messages are dropped, so that no dialog holds up a run.
    void showMessage(const QString &) override {}
    std::optional<QString> askPassword() override { return QString::fromLatin1(kPassword); }
};

// Shared by the two test targets: with `headerOnly` just the header is read, otherwise the whole
// test, which is then encoded again if ReadTest accepts it. The encoded bytes are not compared
// with the input; the encoder only has to cope with whatever the reader let through.
void loadTest(const uint8_t *data, size_t size, bool headerOnly)
{
    QByteArray bytes = bytesOf(data, size);
    // QBuffer works on `bytes` itself, which must therefore outlive it.
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    TKVTest test;
    ResetTest(test);
    test.AskPassword = true;
    ScriptedTestFileUi ui;
    try {
        if (headerOnly)
            PeekTestHeader(test, file, ui);
        else if (ReadTest(test, file, QStringLiteral("fuzz.test"), ui))
            EncodeTest(test);
    } catch (const TestFileError &) {
    }
}

// Every field of every record, as value and as text.
void readAllRecords(TFileTable &table)
{
    for (table.First(); !table.Eof(); table.Next()) {
        for (int i = 0; i < table.FieldDefs().size(); ++i) {
            TField field = table.Fields(i);
            // The results are dropped: the calls are made for the decoding behind them.
            field.value();
            field.asString();
            field.isNull();
        }
    }
}

void openTable(const QByteArray &image, bool partial)
{
    TFileTable table;
    table.setPartialOpen(partial);
    try {
        table.OpenImage(image);
    } catch (const EDatabaseError &) {
        // A refused image is a normal outcome and leaves no records to read.
        return;
    }
    // Outside the try block, so an image that was accepted must also be readable to its last
    // record: an EDatabaseError thrown from here ends the run.
    readAllRecords(table);
}

// A small window tree with the kinds of objects the language file sets.
struct WindowTree {
    QWidget window;
    QObject module;

    WindowTree()
    {
        window.setObjectName(QStringLiteral("FMain"));
        module.setObjectName(QStringLiteral("DMain"));
        named(new QPushButton(&window), "BtnCheck");
        named(new QLabel(&window), "LblName");
        named(new QCheckBox(&window), "ChkSound");
        named(new QComboBox(&window), "CbMode");
        named(new QListWidget(&window), "LbItems");
        auto *box = named(new QGroupBox(&window), "GbOptions");
        named(new QLabel(box), "LblInside");
        auto *tabs = named(new QTabWidget(&window), "PcPages");
        // The pages are made without a parent; addTab hands them to the tab widget, which the
        // window owns in turn.
        tabs->addTab(named(new QWidget, "TsFirst"), QStringLiteral("1"));
        tabs->addTab(named(new QWidget, "TsSecond"), QStringLiteral("2"));
    }

    template <typename T>
    static T *named(T *object, const char *name)
    {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    }
};

}  // namespace

void fuzzTestLoad(const uint8_t *data, size_t size)
{
    loadTest(data, size, false);
}

void fuzzTestHeader(const uint8_t *data, size_t size)
{
    loadTest(data, size, true);
}

void fuzzTable(const uint8_t *data, size_t size)
{
    const QByteArray image = bytesOf(data, size);
    // The two ways of opening are tried on the same image, each with a fresh table, so a refusal
    // by the first doesn't keep the second from running.
    openTable(image, false);
    openTable(image, true);
}

void fuzzDetails(const uint8_t *data, size_t size)
{
    QVector<DetailsEntry> entries;
    try {
        entries = decodeDetails(bytesOf(data, size));
    } catch (const StreamError &) {
        return;
    }
    // The entries are compared, not the bytes, so the input may spell the same entries differently
    // from encodeDetails. This second decoding is outside the try block: a StreamError here means
    // that encodeDetails wrote something unreadable, and it ends the run.
    if (decodeDetails(encodeDetails(entries)) != entries)
        fail("Details entries change when written and read again");
}

void fuzzResultFile(const uint8_t *data, size_t size)
{
    QByteArray bytes = bytesOf(data, size);
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    // The summary has a try block of its own, so that its refusal doesn't keep the full reader
    // from the same input.
    try {
        ReadImportSummary(file);
    } catch (const StreamError &) {
    }
    // The summary reader has moved the position; the full reader starts at the beginning again.
    file.seek(0);
    try {
        const ResultFileRecord record = readResultFile(file);
        // Only finished records go through the round trip below.
        if (!record.Finished)
            return;
        // Compared as bytes: a damaged file may hold a NaN, which no record equals.
        QByteArray written = encodeResultFile(record);
        QBuffer copy(&written);
        copy.open(QIODevice::ReadOnly);
        if (encodeResultFile(readResultFile(copy)) != written)
            fail("a result file changes when written and read again");
    } catch (const StreamError &) {
    }
}

void fuzzRtfDocument(const uint8_t *data, size_t size)
{
    QTextDocument document;
    // No exception is caught here: the reader has to take whatever bytes come, and the document it
    // leaves must still convert to plain text.
    richtext::readRtf(bytesOf(data, size), document);
    richtext::plainText(document);
}

void fuzzRtfPlainText(const uint8_t *data, size_t size)
{
    richtext::rtfPlainText(bytesOf(data, size));
}

void fuzzIni(const uint8_t *data, size_t size)
{
    IniFile ini = IniFile::fromBytes(bytesOf(data, size));
    for (const QByteArray &section : ini.sections()) {
        // Each key is read as each type, whatever its value looks like, so a text is also tried as
        // a number and as a yes or no.
        for (const QByteArray &key : ini.keys(section)) {
            ini.readString(section, key);
            ini.readInteger(section, key, 0);
            ini.readBool(section, key, false);
            ini.readText(section, key);
        }
    }
    ini.setDeferredWrites(true);
    // The new value must win even when the input already holds this section and key, perhaps more
    // than once.
    if (!ini.writeString("FuzzSection", "FuzzKey", "value") || ini.readString("FuzzSection", "FuzzKey") != "value")
        fail("a value written to the profile is not read back");
    // Comes last, so that the profile is written out with the added value in it.
    ini.toBytes();
}

void fuzzLanguage(const uint8_t *data, size_t size)
{
    // Made once: building widgets costs far more than reading and applying a file, and what an
    // earlier input set is just another starting state.
    static WindowTree *const tree = new WindowTree;
    static MessageRegistry registry(QStringLiteral("UFuzzStrRes"),
                                    {{QStringLiteral("sFirst"), QStringLiteral("Первое")},
                                     {QStringLiteral("sSecond"), QStringLiteral("Второе")}});
    // The registry outlives the input, so its messages are reset here; otherwise those of an
    // earlier input would still be in force. The window tree gets no such reset.
    registry.restoreBuiltIn();
    ui::TTranslateModule module(IniFile::fromBytes(bytesOf(data, size)), {&registry});
    module.translator().addRoot(&tree->module);
    module.translator().Translate(tree->module.objectName());
    for (const QString &name : module.translator().messageNames())
        module.translator().TranslateMessage(name, QStringLiteral("built-in"));
}

void fuzzAliases(const uint8_t *data, size_t size)
{
    const IniFile aliases = IniFile::fromBytes(bytesOf(data, size));
    // Two fixed folders keep the checks below running when the input has no sections. Its section
    // names are added, so that folders the file does mention are checked as well.
    QStringList folders = {QStringLiteral("Demo"), QStringLiteral("Математика")};
    for (const QByteArray &section : aliases.sections())
        folders.append(cp1251::toUnicode(section));
    LoadCategoryNames(aliases, folders);
    for (const QString &folder : std::as_const(folders)) {
        // Each folder is asked for twice, for a learner's group with a name and for an empty group
        // name.
        CategoryAccessAllowed(folder, aliases, true, QStringLiteral("Демо-группа"));
        CategoryAccessAllowed(folder, aliases, true, QString());
    }
}

void fuzzTestJson(const uint8_t *data, size_t size)
{
    const QJsonDocument json = QJsonDocument::fromJson(bytesOf(data, size));
    // Broken JSON gives a null document, which stops here together with arrays.
    if (!json.isObject())
        return;
    try {
        TKVTest test = testFromJson(json.object());
        // What the JSON reader accepts must also be encodable: an exception other than
        // JsonTestError ends the run.
        EncodeTest(test);
    } catch (const JsonTestError &) {
    }
}

void fuzzRestoreArchive(const uint8_t *data, size_t size)
{
    try {
        backup::ReadRestoreArchive(bytesOf(data, size), QStringLiteral("fuzz.zip"));
    } catch (const backup::BackupError &) {
    }
}

void fuzzLiveJson(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    // What was read is written back so that it reads again.
    if (const std::optional<live::Status> status = live::fromJson(bytes); status && !live::fromJson(live::toJson(*status)))
        std::abort();
    // The same bytes are tried as a command too, whether or not they were read as a status. Only
    // readability is checked, not that the second reading equals the first.
    if (const std::optional<live::Command> command = live::commandFromJson(bytes);
        command && !live::commandFromJson(live::toJson(*command)))
        std::abort();
}

const std::vector<Target> &targets()
{
    // Built at the first call and not changed afterwards, so the pointers findTarget returns into
    // it stay valid.
    static const std::vector<Target> all = {
        {"test_load", fuzzTestLoad},
        {"test_header", fuzzTestHeader},
        {"table", fuzzTable},
        {"details", fuzzDetails},
        {"result_file", fuzzResultFile},
        {"rtf_document", fuzzRtfDocument},
        {"rtf_plain", fuzzRtfPlainText},
        {"ini", fuzzIni},
        {"language", fuzzLanguage},
        {"aliases", fuzzAliases},
        {"test_json", fuzzTestJson},
        {"restore_archive", fuzzRestoreArchive},
        {"live_json", fuzzLiveJson},
        {"gift", fuzzGift},
        {"aiken", fuzzAiken},
        {"moodle_xml", fuzzMoodleXml},
        {"qti", fuzzQti},
    };
    return all;
}

const Target *findTarget(const QString &name)
{
    for (const Target &target : targets()) {
        // The name must match exactly, in case too: "ini" finds fuzzIni, "INI" gives a null
        // pointer, which the caller has to check for.
        if (name == QLatin1String(target.name))
            return &target;
    }
    return nullptr;
}

}  // namespace fuzz
