/*
 * Edits a test's general settings in a modal dialog. edit() copies the test into the controls,
 * runs the dialog and copies the controls back only when it was accepted, so cancelling leaves the
 * test untouched. The test holds its texts in Windows-1251 and the controls hold Unicode, so
 * fill() and store() convert in opposite directions. The two must stay in step: a setting added to
 * one needs its counterpart in the other.
 */
#include "workshop/GeneralOptionsDialog.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "ui/DialogButtons.h"
#include "ui/NamedLabel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FGeneralOpt");

QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

// The last four controls are created without a parent; they become children of the group box when
// its layout takes them in.
TFGeneralOpt::TFGeneralOpt(QWidget *parent)
    : QDialog(parent)
    , m_name(lineEdit(QStringLiteral("OptName"), this))
    , m_author(lineEdit(QStringLiteral("OptAuthor"), this))
    , m_allowEducation(checkBox(QStringLiteral("AllowEducationMode"), QStringLiteral("Разрешить режим обучения"), this))
    , m_allowSkip(checkBox(QStringLiteral("AllowPropusk"), QStringLiteral("Разрешить пропуск вопросов"), this))
    , m_showWelcome(checkBox(QStringLiteral("AllowWelcomeScreen"), QStringLiteral("Показывать приветствие"), this))
    , m_markCaption(lineEdit(QStringLiteral("YourMark"), this))
    , m_askCount(new QSpinBox)
    , m_questionCount(new QLabel)
    , m_shuffleQuestions(new QCheckBox(QStringLiteral("Перемешать вопросы")))
    , m_shuffleAnswers(new QCheckBox(QStringLiteral("Перемешать варианты ответов")))
{
    setObjectName(kTitle);
    setWindowTitle(QStringLiteral("Основные настройки теста"));
    LogEvent(kTitle, QStringLiteral("CREATE"));
    // Stops typing at the same limit that store() applies. Windows-1251 uses one byte for a
    // character, so the character count here fits a limit on the encoded text.
    m_name->setMaxLength(int(kNameLength));

    auto *fields = new QFormLayout;
    fields->addRow(ui::namedLabel(QStringLiteral("LName"), QStringLiteral("Название теста:"), this), m_name);
    fields->addRow(ui::namedLabel(QStringLiteral("LAuthor"), QStringLiteral("Автор теста:"), this), m_author);
    fields->addRow(ui::namedLabel(QStringLiteral("LMarkCaption"), QStringLiteral("Строка перед оценкой (\"Ваша оценка:\"):"), this), m_markCaption);

    // The number is only stepped by the arrows: its text can't be typed.
    m_askCount->setObjectName(QStringLiteral("UpDown"));
    // The spin box does not expose its inner line edit publicly, so it is looked up as a child.
    // Making that edit read-only, rather than the spin box, leaves the arrows working.
    auto *shownCount = m_askCount->findChild<QLineEdit *>();
    shownCount->setObjectName(QStringLiteral("OptShow"));
    shownCount->setReadOnly(true);
    m_askCount->setMinimumWidth(70);
    m_questionCount->setObjectName(QStringLiteral("LCount"));
    m_shuffleQuestions->setObjectName(QStringLiteral("OptShuffle"));
    m_shuffleAnswers->setObjectName(QStringLiteral("OptShuffleQuestion"));
    auto *show = new QGroupBox(QStringLiteral("Параметры показа"), this);
    show->setObjectName(QStringLiteral("GroupShow"));
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(ui::namedLabel(QStringLiteral("LShow"), QStringLiteral("Показывать вопросов:"), show));
    countRow->addWidget(m_askCount);
    countRow->addWidget(ui::namedLabel(QStringLiteral("LOf"), QStringLiteral("(из"), show));
    // The total has a label of its own between the two brackets, so fill() replaces just the
    // number and the row reads like "5 (из 20)".
    countRow->addWidget(m_questionCount);
    countRow->addWidget(new QLabel(QStringLiteral(")"), show));
    countRow->addStretch();
    auto *showLayout = new QVBoxLayout(show);
    showLayout->addLayout(countRow);
    showLayout->addWidget(m_shuffleQuestions);
    showLayout->addWidget(m_shuffleAnswers);

    const ui::DialogButtons dialogButtons =
        ui::okCancelButtons(this, QStringLiteral("ОК"), QStringLiteral("BtnOk"), QStringLiteral("BtnCancel"));
    QPushButton *ok = dialogButtons.ok;
    QHBoxLayout *buttons = dialogButtons.row;
    // OK only closes the dialog as accepted; the values are written by edit() once exec() returns.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_allowEducation);
    layout->addWidget(m_allowSkip);
    layout->addWidget(m_showWelcome);
    layout->addWidget(show);
    layout->addLayout(buttons);
    setMinimumWidth(440);
}

TFGeneralOpt::~TFGeneralOpt()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

bool TFGeneralOpt::edit(TKVTest &test)
{
    fill(test);
    // The same dialog object can be shown again, so the focus is put back on the name each time.
    m_name->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    store(test);
    return true;
}

void TFGeneralOpt::fill(const TKVTest &test)
{
    const TTestDetails &d = test.Header.Details;
    m_name->setText(cp1251::toUnicode(d.Name));
    m_author->setText(cp1251::toUnicode(d.Author));
    m_allowEducation->setChecked(test.Header.Security.AllowEducation);
    m_allowSkip->setChecked(d.AllowSkip);
    m_showWelcome->setChecked(d.ShowWelcome);
    m_markCaption->setText(cp1251::toUnicode(d.MarkCaption));
    m_questionCount->setText(QString::number(d.QuestionCount));
    // The range has to be set before the value, because a spin box clamps to its current range.
    // With the default 0 to 99, an AskCount of 120 out of 150 questions would end up as 99. A
    // count above the total is clamped too: 30 out of 20 shows 20, and OK then stores 20.
    m_askCount->setRange(0, d.QuestionCount);
    m_askCount->setValue(d.AskCount);
    m_shuffleQuestions->setChecked(d.ShuffleQuestions);
    m_shuffleAnswers->setChecked(d.ShuffleAnswers);
}

// Writes back what the controls hold. QuestionCount is left alone, since the dialog only displays
// it.
void TFGeneralOpt::store(TKVTest &test) const
{
    TTestDetails &d = test.Header.Details;
    // The name is the one text passed through a length limit here; the author and the mark caption
    // are stored as typed, apart from the encoding.
    d.Name = shortText(cp1251::fromUnicode(m_name->text()), kNameLength);
    d.Author = cp1251::fromUnicode(m_author->text());
    test.Header.Security.AllowEducation = m_allowEducation->isChecked();
    d.AllowSkip = m_allowSkip->isChecked();
    d.ShowWelcome = m_showWelcome->isChecked();
    d.MarkCaption = cp1251::fromUnicode(m_markCaption->text());
    // The range set by fill() keeps this between 0 and the question count, so store() depends on
    // fill() having run for the same test.
    d.AskCount = quint16(m_askCount->value());
    d.ShuffleQuestions = m_shuffleQuestions->isChecked();
    d.ShuffleAnswers = m_shuffleAnswers->isChecked();
}
