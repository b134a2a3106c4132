/*
 * Exports a test as an RTF document. The user picks one of two ways to choose the questions, and
 * the export button then runs the whole sequence: ask for a path, lay out the questions, write the
 * file, open it. The test, the starting folder and the function that opens the result are held as
 * members, so the caller can set them before the dialog is used. A successful export also changes
 * the folder offered next time.
 */
#include "workshop/ExportDialog.h"

#include "common/EventLog.h"
#include "testdoc/KVTest.h"
#include "ui/MessageService.h"
#include "workshop/DocumentFiles.h"
#include "workshop/core/Messages.h"
#include "workshop/core/PaperExport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("FExport");
const QString kFirstHint = QStringLiteral("Настройка экспорта указывает какие \n"
                                          "вопросы включать в конечный тест.\n"
                                          "\n"
                                          "Оформление - способ подачи материала.");

}  // namespace

TFExport::TFExport(QWidget *parent)
    : QDialog(parent)
    , m_folder(documentsFolder())
    , m_open(openWithDesktop)
{
    setObjectName(kForm);
    LogEvent(kForm, QStringLiteral("CREATE"));
    setWindowTitle(QStringLiteral("Экспорт теста"));

    auto *optionsBox = new QGroupBox(QStringLiteral("Настройки экспорта"), this);
    optionsBox->setObjectName(QStringLiteral("ExportOptions"));
    auto *optionsLayout = new QVBoxLayout(optionsBox);
    m_options = new QButtonGroup(this);
    const QStringList items{QStringLiteral("Экспорт всех вопросов"), QStringLiteral("Экспорт согласно настройкам показа")};
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], optionsBox);
        button->setObjectName(QStringLiteral("ExportOptions%1").arg(i));
        // The index doubles as the button's id: 0 exports every question, 1 follows the test's
        // display settings. optionChosen and exportTest rely on these numbers, so the order of the
        // items matters.
        m_options->addButton(button, i);
        optionsLayout->addWidget(button);
    }
    connect(m_options, &QButtonGroup::idClicked, this, &TFExport::optionChosen);

    m_hint = new QPlainTextEdit(this);
    m_hint->setObjectName(QStringLiteral("MHint"));
    m_hint->setReadOnly(true);
    m_hint->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hint->setPlainText(kFirstHint);
    m_hint->setFixedHeight(110);

    m_answerKey = new QCheckBox(QStringLiteral("Ответы в конце документа"), this);
    m_answerKey->setObjectName(QStringLiteral("CBAnswerKey"));

    auto *exportButton = new QPushButton(QStringLiteral("Экспорт"), this);
    exportButton->setObjectName(QStringLiteral("BtnExport"));
    connect(exportButton, &QPushButton::clicked, this, &TFExport::exportTest);

    auto *notice = new QLabel(QStringLiteral("Функция находится в стадии тестирования. Возможна некорректная работа."), this);
    notice->setObjectName(QStringLiteral("LNotice"));
    notice->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(optionsBox);
    layout->addWidget(m_hint);
    layout->addWidget(m_answerKey);
    layout->addWidget(exportButton, 0, Qt::AlignRight);
    layout->addWidget(notice);
    setFixedWidth(380);
}

TFExport::~TFExport()
{
    LogEvent(kForm, QStringLiteral("DESTROY"));
}

// Only the pointer is kept, so the test must stay alive while the dialog may export it. With null,
// exportTest stops before asking for a path.
void TFExport::setDocument(TKVTest *test)
{
    m_test = test;
}

void TFExport::setExportFolder(const QString &folder)
{
    m_folder = folder;
}

void TFExport::setFileOpener(FileOpener opener)
{
    m_open = std::move(opener);
}

void TFExport::optionChosen(int id)
{
    m_hint->setPlainText(creatorText(id == 0 ? "sExportFull" : "sExportSmart"));
}

// Dereferences the test without checking it; exportTest calls this only after its own null check.
QString TFExport::suggestedPath() const
{
    return QDir(m_folder).filePath(documentBaseName(*m_test) + QStringLiteral(".rtf"));
}

void TFExport::exportTest()
{
    // No option is preselected, so checkedId() is -1 until the user picks one.
    const int option = m_options->checkedId();
    if (option < 0) {
        ui::messages().message(creatorText("sChooseExportKind"));
        return;
    }
    if (!m_test)
        return;
    const std::optional<QString> path = ui::messages().askSaveFile(
        creatorText("sExportTitle"), creatorText("sExportFilter"), QStringLiteral("rtf"),
        suggestedPath());
    // No path means the user gave up the save dialog; nothing has been written yet.
    if (!path)
        return;
    const RandomSource random = systemRandomSource();
    // Option 0 lays out the questions in the order exportAllOrder gives; the other draws a
    // variant, so two exports of the same test may differ.
    const QVector<PaperQuestion> questions = option == 0
                                                 ? layoutPaperQuestions(*m_test, exportAllOrder(*m_test), random, false)
                                                 : drawPaperVariant(*m_test, random);
    QSaveFile file(*path);
    const QByteArray rtf = buildExportRtf(*m_test, questions, m_answerKey->isChecked());
    // QSaveFile writes to a temporary file and replaces the target only on commit(). If opening, a
    // short write or the commit fails, a document already at that path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit()) {
        ui::messages().error(creatorText("sExportWriteError").arg(QDir::toNativeSeparators(*path), file.errorString()));
        return;
    }
    // Reached only after a successful write: saving to "/home/u/tests/a.rtf" makes the next dialog
    // start in "/home/u/tests".
    m_folder = QFileInfo(*path).path();
    // The document is already saved here, so a failure to open it is reported as information, not
    // as an error.
    if (!m_open(*path))
        ui::messages().information(creatorText("sExportNoViewer").arg(QDir::toNativeSeparators(*path)));
}
