/*
 * Collects the settings for printed variants of a test and writes them to one PDF. The owner gives
 * the test through setDocument before print can do anything; each showing draws a new set number.
 * The print button runs the whole path: check the choices, ask for a file, draw the set from the
 * test and the numbers, write it, then close and hand the file to the opener. A refusal, a
 * cancelled file dialog or a failed write leaves the dialog open with its settings.
 */
#include "workshop/PrintVariantsDialog.h"

#include "common/EventLog.h"
#include "testdoc/KVTest.h"
#include "ui/DialogButtons.h"
#include "ui/MessageService.h"
#include "ui/NamedLabel.h"
#include "workshop/DocumentFiles.h"
#include "workshop/core/Messages.h"
#include "workshop/core/PaperPdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("FPrintVariants");
constexpr int kMostVariants = 99;
// With the largest first number and 99 variants the numbering reaches 9999 + 99 - 1 = 10097, so a
// variant number can have five digits.
constexpr int kHighestFirst = 9999;
// Fits an int and is never negative, so the cast to quint32 in print keeps the value.
constexpr int kHighestSeed = 999999999;
constexpr int kDrawnSeeds = 1000000;  // a drawn set number is short enough to write down

QSpinBox *spinBox(const QString &name, int least, int most, int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(least, most);
    box->setValue(value);
    return box;
}

QCheckBox *checkBox(const QString &name, const QString &caption, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

}  // namespace

// The folder and the opener get working defaults here, which setFolder and setFileOpener can
// replace. The set number 1 is only a start value, as showEvent overwrites it.
TFPrintVariants::TFPrintVariants(QWidget *parent)
    : QDialog(parent)
    , m_folder(documentsFolder())
    , m_open(openWithDesktop)
    , m_count(spinBox(QStringLiteral("SEVariants"), 1, kMostVariants, 2, this))
    , m_first(spinBox(QStringLiteral("SEFirst"), 1, kHighestFirst, 1, this))
    , m_seed(spinBox(QStringLiteral("SESeed"), 0, kHighestSeed, 1, this))
    , m_questions(checkBox(QStringLiteral("CBVariants"), QStringLiteral("Варианты"), true, this))
    , m_sheets(checkBox(QStringLiteral("CBSheets"), QStringLiteral("Бланки ответов"), false, this))
    , m_key(checkBox(QStringLiteral("CBKey"), QStringLiteral("Ответы с таблицей оценок"), true, this))
    , m_duplex(checkBox(QStringLiteral("CBDuplex"), QStringLiteral("Для печати с двух сторон"), true, this))
    , m_paper(new QComboBox(this))
{
    setObjectName(kForm);
    LogEvent(kForm, QStringLiteral("CREATE"));
    setWindowTitle(QStringLiteral("Печать вариантов"));

    m_seed->setToolTip(QStringLiteral("С тем же номером набора получаются те же варианты"));
    m_paper->setObjectName(QStringLiteral("CBPaper"));
    // The page size id travels as the item's data and print casts it back, so the order and
    // captions of the entries can change freely.
    m_paper->addItem(QStringLiteral("A4"), int(QPageSize::A4));
    m_paper->addItem(QStringLiteral("Letter"), int(QPageSize::Letter));

    auto *fields = new QFormLayout;
    fields->addRow(ui::namedLabel(QStringLiteral("LVariants"), QStringLiteral("Число вариантов:"), this), m_count);
    fields->addRow(ui::namedLabel(QStringLiteral("LFirst"), QStringLiteral("Номер первого варианта:"), this), m_first);
    fields->addRow(ui::namedLabel(QStringLiteral("LSeed"), QStringLiteral("Номер набора:"), this), m_seed);
    fields->addRow(ui::namedLabel(QStringLiteral("LPaper"), QStringLiteral("Размер бумаги:"), this), m_paper);

    auto *parts = new QGroupBox(QStringLiteral("Печатать"), this);
    parts->setObjectName(QStringLiteral("GBParts"));
    auto *partsLayout = new QVBoxLayout(parts);
    partsLayout->addWidget(m_questions);
    partsLayout->addWidget(m_sheets);
    partsLayout->addWidget(m_key);
    m_duplex->setToolTip(QStringLiteral("Каждый вариант и бланк дополняется пустой страницей до чётного числа страниц"));

    const ui::DialogButtons buttons =
        ui::okCancelButtons(this, QStringLiteral("Сохранить PDF..."), QStringLiteral("BtnPrint"), QStringLiteral("BtnCancel"));
    // Connected to print and not to accept: print itself accepts once the file is written.
    connect(buttons.ok, &QPushButton::clicked, this, &TFPrintVariants::print);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(parts);
    layout->addWidget(m_duplex);
    layout->addLayout(buttons.row);
}

TFPrintVariants::~TFPrintVariants()
{
    LogEvent(kForm, QStringLiteral("DESTROY"));
}

void TFPrintVariants::setDocument(const TKVTest *test)
{
    // Only the pointer is kept, so the test must stay alive while the dialog can print. Null turns
    // print into a no-op.
    m_test = test;
}

void TFPrintVariants::setFolder(const QString &folder)
{
    m_folder = folder;
}

void TFPrintVariants::setFileOpener(FileOpener opener)
{
    m_open = std::move(opener);
}

// Every showing offers a new set; the teacher types an earlier number to print that set again.
void TFPrintVariants::showEvent(QShowEvent *event)
{
    // The upper bound is excluded, so drawn numbers run from 1 to 999999. The box itself takes up
    // to 999999999 for typed ones.
    m_seed->setValue(int(QRandomGenerator::global()->bounded(1, kDrawnSeeds)));
    QDialog::showEvent(event);
}

// Joins the ticked boxes into one set of flags: variants and key give PaperQuestions | PaperKey.
// Zero means nothing is ticked, which print refuses.
int TFPrintVariants::chosenParts() const
{
    return (m_questions->isChecked() ? PaperQuestions : 0) | (m_sheets->isChecked() ? PaperSheets : 0)
           | (m_key->isChecked() ? PaperKey : 0);
}

// Reads the test without a check; print calls it only after making sure there is one.
QString TFPrintVariants::suggestedPath() const
{
    return QDir(m_folder).filePath(documentBaseName(*m_test) + QStringLiteral(".pdf"));
}

void TFPrintVariants::print()
{
    if (!m_test)
        return;
    // Both refusals come before the file dialog, so the author isn't asked for a name in vain.
    if (chosenParts() == 0) {
        ui::messages().message(creatorText("sPaperNothingChosen"));
        return;
    }
    if (m_test->Questions.QuestionTable.isEmpty()) {
        ui::messages().message(creatorText("sPaperNoQuestions"));
        return;
    }
    const std::optional<QString> path = ui::messages().askSaveFile(
        creatorText("sPaperPrintTitle"), creatorText("sPaperPrintFilter"), QStringLiteral("pdf"), suggestedPath());
    if (!path)
        return;
    LogEvent(kForm, QStringLiteral("Print %1 variants from %2, set %3")
                        .arg(m_count->value()).arg(m_first->value()).arg(m_seed->value()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The same test, first number, count and set number are all that goes into the draw; paper
    // size and duplex affect only the PDF.
    const PaperSet set = drawPaperSet(*m_test, m_first->value(), m_count->value(), quint32(m_seed->value()));
    QSaveFile file(*path);
    const bool opened = file.open(QIODevice::WriteOnly);
    if (opened)
        writePaperPdf(*m_test, set,
                      {chosenParts(), QPageSize::PageSizeId(m_paper->currentData().toInt()), m_duplex->isChecked()}, file);
    // Commit runs only on an opened file and returns false after a write error too, so this one
    // flag covers opening, writing and replacing the target.
    const bool written = opened && file.commit();
    // Restored before the error box or the viewer can appear, so neither comes up under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!written) {
        ui::messages().error(creatorText("sExportWriteError").arg(QDir::toNativeSeparators(*path), file.errorString()));
        return;
    }
    // Remembered only after a successful write; the next suggested path starts in this folder.
    m_folder = QFileInfo(*path).path();
    accept();
    // The PDF is already saved and the dialog accepted, so a missing viewer is only worth a
    // notice.
    if (!m_open(*path))
        ui::messages().information(creatorText("sPaperNoViewer").arg(QDir::toNativeSeparators(*path)));
}
