/*
 * Lets the author choose one of the question kinds from a list and shows a hint for the chosen
 * one. Row numbers, hint indexes and TQuestionKind values are the same numbers, so the list can't
 * be reordered or sorted on its own. Clicks and row changes lead to showKindHint; the OK button
 * leads to confirm, which closes the dialog only with a kind selected. The caller then reads
 * selectedKind.
 */
#include "workshop/NewQuestionDialog.h"

#include "common/EventLog.h"
#include "testdoc/KVTest.h"
#include "ui/DialogButtons.h"
#include "workshop/core/Messages.h"
#include "ui/NamedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FNewQ");

// In the order of TQuestionKind.
const QStringList &kindNames()
{
    static const QStringList names{
        QStringLiteral("Один вариант ответа"), QStringLiteral("Множественный выбор"),
        QStringLiteral("Сопоставление"), QStringLiteral("Самостоятельный ответ"),
        QStringLiteral("Последовательность действий")};
    return names;
}

const char *const kKindHints[kQuestionKindCount] = {"sNewQuestion0", "sNewQuestion1", "sNewQuestion2",
                                                    "sNewQuestion3", "sNewQuestion4"};

}  // namespace

TFNewQ::TFNewQ(QWidget *parent)
    : QDialog(parent), m_kinds(new QListWidget(this)), m_hint(new QLabel(this))
{
    setObjectName(kTitle);
    setWindowTitle(QStringLiteral("Новый вопрос"));
    LogEvent(kTitle, QStringLiteral("CREATE"));

    QLabel *prompt = ui::namedLabel(QStringLiteral("LKind"), QStringLiteral("Выберите тип вопроса:"), this);
    m_kinds->setObjectName(QStringLiteral("MList"));
    m_kinds->addItems(kindNames());
    m_kinds->setSelectionMode(QAbstractItemView::SingleSelection);
    // Set before the signals are connected, so the general prompt stays in the hint until the
    // author picks something.
    m_kinds->setCurrentRow(qkRadio);
    prompt->setBuddy(m_kinds);

    m_hint->setObjectName(QStringLiteral("MHint"));
    m_hint->setText(QStringLiteral("Выберите тип вопроса."));
    m_hint->setWordWrap(true);
    m_hint->setFrameShape(QFrame::StyledPanel);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->setMinimumHeight(m_hint->fontMetrics().lineSpacing() * 3 + 8);

    const ui::DialogButtons dialogButtons =
        ui::okCancelButtons(this, QStringLiteral("ОК"), QStringLiteral("BtnOk"), QStringLiteral("BtnCancel"));
    QPushButton *ok = dialogButtons.ok;
    QHBoxLayout *buttons = dialogButtons.row;

    // Clicking the row that is already current gives no currentRowChanged, so without this the
    // preselected kind would never show its hint on a click.
    connect(m_kinds, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showKindHint(m_kinds->row(item)); });
    connect(m_kinds, &QListWidget::currentRowChanged, this, &TFNewQ::showKindHint);
    connect(ok, &QPushButton::clicked, this, &TFNewQ::confirm);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_kinds);
    layout->addWidget(m_hint);
    layout->addLayout(buttons);
    resize(340, 300);
}

TFNewQ::~TFNewQ()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

int TFNewQ::selectedKind() const
{
    // Asks for the selection, not the current row: Ctrl+click can deselect an item that stays
    // current.
    const QList<QListWidgetItem *> selected = m_kinds->selectedItems();
    return selected.isEmpty() ? -1 : m_kinds->row(selected.first());
}

void TFNewQ::showKindHint(int kind)
{
    // currentRowChanged sends -1 when no row is current; the old hint then stays.
    if (kind >= 0 && kind < kQuestionKindCount)
        m_hint->setText(creatorText(kKindHints[kind]));
}

void TFNewQ::confirm()
{
    // The hint label carries the refusal and the dialog stays open, so callers that see it
    // accepted get a valid kind.
    if (selectedKind() < 0) {
        m_hint->setText(creatorText("sNewQuestionBlank"));
        return;
    }
    accept();
}
