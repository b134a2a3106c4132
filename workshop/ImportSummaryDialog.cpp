/*
 * Shows what an import brings and returns the author's decision as one value. The constructor
 * builds the widgets once with empty labels; ask() then fills them, runs the dialog modally and
 * reads the choice that the button handlers left in m_choice. The same object can be asked again,
 * so ask() replaces the old texts and notes and resets the choice before it shows anything.
 */
#include "workshop/ImportSummaryDialog.h"

#include "common/EventLog.h"
#include "interchange/Interchange.h"
#include "ui/LanguageChoice.h"
#include "workshop/core/ImportMessages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("FImportSummary");

QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

TFImportSummary::TFImportSummary(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Импорт вопросов"));
    LogEvent(kForm, QStringLiteral("CREATE"));

    m_file = namedLabel(QStringLiteral("LFileName"), {}, this);
    ui::markUntranslated(m_file);
    m_counts = namedLabel(QStringLiteral("LCounts"), {}, this);
    m_counts->setWordWrap(true);
    ui::markUntranslated(m_counts);
    auto *form = new QFormLayout;
    form->addRow(namedLabel(QStringLiteral("LFile"), QStringLiteral("Файл:"), this), m_file);
    form->addRow(namedLabel(QStringLiteral("LQuestions"), QStringLiteral("Вопросы:"), this), m_counts);

    m_notes = new QListWidget(this);
    m_notes->setObjectName(QStringLiteral("LBNotes"));
    ui::markUntranslated(m_notes);
    m_notes->setWordWrap(true);
    auto *notesLabel = namedLabel(QStringLiteral("LNotes"), QStringLiteral("Пропущенные и измененные вопросы:"), this);
    notesLabel->setBuddy(m_notes);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *add = buttons->addButton(QStringLiteral("Добавить в тест"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("BtnAdd"));
    add->setDefault(true);
    QPushButton *newTest = buttons->addButton(QStringLiteral("В новый тест"), QDialogButtonBox::AcceptRole);
    newTest->setObjectName(QStringLiteral("BtnNewTest"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    // Both add buttons have the accept role, so the role alone can't tell them apart. Each one's
    // own click handler records its choice before accept() ends the modal loop; from the button
    // box itself only rejected is connected.
    connect(add, &QPushButton::clicked, this, [this] {
        m_choice = Choice::AddToTest;
        accept();
    });
    connect(newTest, &QPushButton::clicked, this, [this] {
        m_choice = Choice::NewTest;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(notesLabel);
    layout->addWidget(m_notes, 1);
    layout->addWidget(buttons);
    resize(560, 380);
}

TFImportSummary::~TFImportSummary()
{
    LogEvent(kForm, QStringLiteral("DESTROY"));
}

TFImportSummary::Choice TFImportSummary::ask(const QString &fileName, const interchange::Report &report,
                                             const QStringList &kindNames)
{
    m_file->setText(fileName);
    m_counts->setText(countsText(report, kindNames));
    m_notes->clear();
    for (const interchange::Note &note : report.notes) {
        // Giving the list as parent appends the item and hands it to the list, which deletes it at
        // the next clear().
        auto *item = new QListWidgetItem(noteText(note), m_notes);
        // Skipped questions take the palette's disabled text colour, which sets them apart from
        // the other notes.
        if (interchange::isSkip(note.kind))
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    // Forgets the answer of an earlier call.
    m_choice = Choice::Cancel;
    exec();
    // Esc or the window's close button ends the dialog without either add handler running, so a
    // result other than Accepted counts as Cancel.
    return result() == QDialog::Accepted ? m_choice : Choice::Cancel;
}
