/*
 * Edits one learner's group, name, password and, for an existing learner, extra test time. ask()
 * fills the widgets for the given mode and runs the dialog modally; accept() gathers them into
 * Fields and closes only when the caller's handler takes them. showExtraTime() and extraTime() are
 * a pair that translate between the stored record and the kind, amount and note widgets, so a
 * change to one needs the matching change in the other.
 */
#include "admin/NewUserDialog.h"

#include "admin/DialogParts.h"
#include "ui/DialogButtons.h"
#include "admin/core/AdminMessages.h"
#include "common/Cp1251.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them, so m_extraBox has to stay
// declared ahead of the three widgets that take it as their parent.
TFDBNewUser::TFDBNewUser(QWidget *parent)
    : QDialog(parent)
    , m_group(dialogparts::groupChoice(this))
    , m_fio(new QLineEdit(this))
    , m_pass1(dialogparts::passwordEdit(QStringLiteral("Pass1"), this))
    , m_pass2(dialogparts::passwordEdit(QStringLiteral("Pass2"), this))
    , m_removeHint(new QLabel(admin::adminText("sEmptyPasswordHint"), this))
    , m_extraBox(new QGroupBox(QStringLiteral("Дополнительное время"), this))
    , m_extraKind(new QComboBox(m_extraBox))
    , m_extraAmount(new QSpinBox(m_extraBox))
    , m_extraNote(new QLineEdit(m_extraBox))
{
    setObjectName(QStringLiteral("FDBNewUser"));
    setWindowTitle(QStringLiteral("Новый пользователь"));
    m_fio->setObjectName(QStringLiteral("Fio"));
    m_removeHint->setObjectName(QStringLiteral("LPasswordHint"));
    m_removeHint->setWordWrap(true);
    QFont small = m_removeHint->font();
    small.setItalic(true);
    m_removeHint->setFont(small);
    // Enter anywhere presses "&Ok" (the default button), Esc cancels.
    const ui::DialogButtons buttons = ui::okCancelButtons(this, QStringLiteral("&Ok"), QStringLiteral("BtnOk"),
                                                          QStringLiteral("BtnCancel"));
    buttons.cancel->setText(QStringLiteral("Отм&ена"));
    connect(buttons.ok, &QPushButton::clicked, this, &TFDBNewUser::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dialogparts::caption(QStringLiteral("Группа:"), QStringLiteral("LGroup"), m_group, this));
    layout->addWidget(m_group);
    layout->addWidget(dialogparts::caption(QStringLiteral("Фамилия, имя:"), QStringLiteral("LFio"), m_fio, this));
    layout->addWidget(m_fio);
    layout->addWidget(dialogparts::caption(QStringLiteral("Пароль:"), QStringLiteral("LPass1"), m_pass1, this));
    layout->addWidget(m_pass1);
    layout->addWidget(dialogparts::caption(QStringLiteral("Подтверждение пароля:"), QStringLiteral("LPass2"), m_pass2, this));
    layout->addWidget(m_pass2);
    layout->addWidget(m_removeHint);
    layout->addWidget(buildExtraTime());
    layout->addSpacing(6);
    layout->addLayout(buttons.row);
    setMinimumWidth(360);
}

QWidget *TFDBNewUser::buildExtraTime()
{
    m_extraBox->setObjectName(QStringLiteral("GBExtraTime"));
    m_extraKind->setObjectName(QStringLiteral("ExtraKind"));
    m_extraKind->addItems({QStringLiteral("нет"), QStringLiteral("процентов от времени теста"),
                           QStringLiteral("минут")});
    m_extraAmount->setObjectName(QStringLiteral("ExtraAmount"));
    // One range serves both percent and minutes. Zero can't be entered, as "no extra time" is
    // expressed by the kind, and setValue() pulls anything outside 1 to 1000 to the nearest end.
    m_extraAmount->setRange(1, 1000);
    m_extraNote->setObjectName(QStringLiteral("ExtraNote"));
    m_extraNote->setMaxLength(255);
    // Index 0 means no extra time, so the amount and the note are then greyed out but keep their
    // contents.
    connect(m_extraKind, &QComboBox::currentIndexChanged, this, [this](int kind) {
        m_extraAmount->setEnabled(kind != 0);
        m_extraNote->setEnabled(kind != 0);
    });
    auto *grid = new QGridLayout(m_extraBox);
    grid->addWidget(m_extraAmount, 0, 0);
    grid->addWidget(m_extraKind, 0, 1);
    grid->addWidget(dialogparts::caption(QStringLiteral("Кем утверждено:"), QStringLiteral("LExtraNote"), m_extraNote, m_extraBox), 1, 0, 1, 2);
    grid->addWidget(m_extraNote, 2, 0, 1, 2);
    return m_extraBox;
}

void TFDBNewUser::showExtraTime(const std::optional<learnertime::ExtraTime> &extra)
{
    // The percentage decides the kind: a record of 25 percent and 0 minutes gives index 1 with 25,
    // one of 0 percent and 15 minutes gives index 2 with 15. Without a record the amount starts at
    // 50, ready for when a kind is picked.
    m_extraKind->setCurrentIndex(!extra ? 0 : extra->percent ? 1 : 2);
    m_extraAmount->setValue(!extra ? 50 : extra->percent ? extra->percent : extra->minutes);
    m_extraNote->setText(extra ? cp1251::toUnicode(extra->note) : QString());
    // Set directly as well, because currentIndexChanged is not emitted when the index stays the
    // same, as on a first showing with no extra time.
    m_extraAmount->setEnabled(extra.has_value());
    m_extraNote->setEnabled(extra.has_value());
}

std::optional<learnertime::ExtraTime> TFDBNewUser::extraTime() const
{
    const int kind = m_extraKind->currentIndex();
    if (kind == 0)
        return std::nullopt;
    const int amount = m_extraAmount->value();
    // Only the field for the chosen kind is filled: 30 with index 1 becomes 30 percent and 0
    // minutes, with index 2 it becomes 0 and 30.
    return learnertime::ExtraTime{kind == 1 ? amount : 0, kind == 2 ? amount : 0,
                                  cp1251::fromUnicode(m_extraNote->text().trimmed())};
}

bool TFDBNewUser::ask(Mode mode, const QStringList &groups, const QString &group, const QString &fio,
                      dialogparts::Submit<Fields> submit, const std::optional<learnertime::ExtraTime> &extra)
{
    m_mode = mode;
    m_submit = std::move(submit);
    dialogparts::fillGroupChoice(m_group, groups, group);
    m_fio->setText(fio);
    m_pass1->clear();
    m_pass2->clear();
    // Editing always writes the password fields, so empty ones take the password away.
    m_removeHint->setVisible(mode == Mode::Editing);
    // A new learner has no number yet to keep the extra time under.
    m_extraBox->setVisible(mode == Mode::Editing);
    // Done in adding mode too, although the box is hidden: accept() reads these widgets in both
    // modes, and values left from an earlier edit would otherwise go out with a new learner.
    showExtraTime(extra);
    // Comes after the visibility changes, since the hint and the box alter the height needed.
    adjustSize();
    m_fio->setFocus();
    const bool confirmed = exec() == QDialog::Accepted;
    m_mode = Mode::Adding;
    m_submit = {};
    return confirmed;
}

void TFDBNewUser::accept()
{
    // Both passwords are passed on as typed; comparing them is left to the handler.
    if (dialogparts::accepted(
            m_submit(Fields{m_group->currentIndex(), m_fio->text(), m_pass1->text(), m_pass2->text(), extraTime()})))
        QDialog::accept();
}
