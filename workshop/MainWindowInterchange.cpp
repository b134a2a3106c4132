// The main window's part that brings questions in from other systems' files and writes the
// test out for them; the formats themselves are the interchange library's.
#include "workshop/MainWindow.h"

#include "common/Cp1251.h"
#include "common/Format.h"
#include "interchange/Interchange.h"
#include "ui/MessageService.h"
#include "workshop/ImportSummaryDialog.h"
#include "workshop/core/ImportMessages.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>

namespace {

// The values index kExports, so both must stay in the same order: QtiPackage is 1 and kExports[1]
// is the zip entry. exportForOtherSystem picks the writer by this number and the dialog texts by
// the table.
enum ExportFormat { MoodleXml, QtiPackage, Gift };

// One menu entry of an export: its action name, the caption shown, and the filter and file suffix
// handed to the save dialog.
struct ExportChoice {
    const char *action;
    const char *caption;
    const char *filter;  // message name
    const char *suffix;
};

const ExportChoice kExports[] = {
    {"AExportMoodle", "Moodle XML...", "sExportMoodleFilter", "xml"},
    {"AExportQti", "Пакет IMS QTI 2.1...", "sExportQtiFilter", "zip"},
    {"AExportGift", "GIFT...", "sExportGiftFilter", "txt"},
};

// The question kinds as the editor's menu names them.
QStringList kindNames(const TFMain &window)
{
    // Taken from the menu actions, so these have to exist before an import or export is run. The
    // ampersand that marks the access key is dropped, as the names go into plain text.
    QStringList names;
    for (const char *kind : {"ASingleNew", "AFewNew", "ACompareNew", "AEnterNew", "ASortNew"})
        names.append(window.action(kind)->text().remove(QLatin1Char('&')));
    return names;
}

}  // namespace

// Needs the actions AExport and ARunTest to be in the menu already: Qt appends to the end when the
// action to insert before isn't there. The summary dialog is made here too, and importQuestions
// uses it without a check.
void TFMain::createInterchangeActions(QMenu *file)
{
    QAction *import = makeAction("AImportQuestions", QStringLiteral("Импорт вопросов..."),
                                 QStringLiteral("Добавить вопросы из файлов Moodle XML, IMS QTI, GIFT или Aiken"));
    connect(import, &QAction::triggered, this, &TFMain::importQuestions);
    file->insertAction(action("AExport"), import);

    auto *exports = new QMenu(QStringLiteral("Экспорт для других систем"), this);
    exports->setObjectName(QStringLiteral("MExportOther"));
    for (int format = 0; format < int(std::size(kExports)); ++format) {
        QAction *a = makeAction(kExports[format].action, QString::fromUtf8(kExports[format].caption), {});
        // The number is captured by value, because the loop variable is gone by the time the
        // action is triggered.
        connect(a, &QAction::triggered, this, [this, format] { exportForOtherSystem(format); });
        exports->addAction(a);
    }
    file->insertMenu(action("ARunTest"), exports);
    m_importSummary = new TFImportSummary(this);
}

// Reads the chosen file, shows a summary of what it would add, and replaces m_test only after the
// author has agreed. Up to that assignment each way out, cancelled or failed, leaves m_test as it
// was stored.
void TFMain::importQuestions()
{
    StoreQuestion(m_currentIndex);
    const std::optional<QString> path =
        ui::messages().askOpenFile(interchangeText("sImportTitle"), interchangeText("sImportFilter"), QString());
    if (!path)
        return;
    QFile file(*path);
    const QString fileName = QFileInfo(*path).fileName();
    // The two checks here throw the same error type as the library, so a single handler turns each
    // refusal into a message.
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw interchange::ImportError(interchange::ImportError::Unreadable, file.errorString());
        // Checked before readAll, so an oversized file isn't pulled into memory. The shift turns
        // bytes into mebibytes for the message: 3145728 >> 20 is 3.
        if (file.size() > interchange::kMaxInputBytes)
            throw interchange::ImportError(interchange::ImportError::TooLarge, QString::number(interchange::kMaxInputBytes >> 20));
        interchange::ImportOptions options = importOptions();
        options.folder = QFileInfo(*path).absolutePath();
        const interchange::ImportResult result = interchange::readQuestions(file.readAll(), options);
        // Built beside the open test, which changes only when the author agrees.
        TKVTest added = m_test;
        const interchange::Report report = interchange::appendQuestions(added, result);
        const TFImportSummary::Choice choice = m_importSummary->ask(fileName, report, kindNames(*this));
        if (choice == TFImportSummary::Choice::Cancel)
            return;
        // Index of the first imported question, taken while m_test still has its old size: with 12
        // questions, numbered 0 to 11, the import starts at 12. A new test starts at 0.
        const int first = choice == TFImportSummary::Choice::AddToTest ? int(m_test.Questions.QuestionTable.size()) : 0;
        if (choice == TFImportSummary::Choice::NewTest) {
            if (!QuerySave())
                return;
            // The copy already holds the old questions followed by the imported ones. It is reset
            // and filled again from the same result; the report the author saw came from the first
            // filling.
            ResetTest(added);
            // The test is named after the file without its last suffix: "algebra.v2.xml" gives
            // "algebra.v2", then cut to kNameLength.
            added.Header.Details.Name = shortText(cp1251::fromUnicode(QFileInfo(*path).completeBaseName()), kNameLength);
            interchange::appendQuestions(added, result);
        }
        m_test = std::move(added);
        m_modified = true;
        if (choice == TFImportSummary::Choice::NewTest)
            setDocumentCaption();
        m_currentIndex = first;
        ShowQuestion(m_currentIndex);
    } catch (const interchange::ImportError &error) {
        ui::messages().error(importRefusalText(fileName, error));
    }
}

void TFMain::exportForOtherSystem(int format)
{
    // Done before m_test is read below, so that the question on screen goes out as it now stands.
    StoreQuestion(m_currentIndex);
    const ExportChoice &choice = kExports[format];
    const std::optional<QString> path = ui::messages().askSaveFile(
        action(choice.action)->text().remove(QStringLiteral("...")), interchangeText(choice.filter),
        QLatin1String(choice.suffix), QString());
    if (!path)
        return;
    const QVector<interchange::Question> questions = interchange::exportQuestions(m_test);
    interchange::Report report;
    // The writer also fills the report, so the report is read only after this. A number other than
    // the first two formats ends in the GIFT writer.
    const QByteArray bytes = format == MoodleXml    ? interchange::writeMoodleXml(questions, report)
                             : format == QtiPackage ? interchange::writeQtiPackage(questions, cp1251::toUnicode(m_test.Header.Details.Name), report)
                                                    : interchange::writeGift(questions, report);
    QSaveFile out(*path);
    // The order matters: each step runs only if the one before succeeded. QSaveFile puts the bytes
    // in a temporary file and replaces the target on commit, so a failed export leaves an existing
    // file intact.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        ui::messages().error(formatMessage(interchangeText("sExportFailed"), {*path, out.errorString()}));
        return;
    }
    QString text = formatMessage(interchangeText("sExportDone"), {QString::number(report.total()), countsText(report, kindNames(*this))});
    if (!report.notes.isEmpty()) {
        text += QStringLiteral("\n\n") + interchangeText("sExportLosses");
        for (const interchange::Note &note : report.notes)
            text += QLatin1Char('\n') + noteText(note);
    }
    ui::messages().information(text);
}
