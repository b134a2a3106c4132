/*
 * Collects a group, a name and a twice-typed password for a new learner, and closes with
 * acceptance only when they pass its checks. Showing the dialog reopens the groups table and fills
 * the list from it. Accepting reopens both tables, so the duplicate check runs on current data.
 * The dialog itself stores no learner: the entered values are available through its accessors as
 * CP1251 bytes.
 */
#include "tester/NewLearnerDialog.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "store/DBData.h"
#include "tester/DatabaseError.h"
#include "tester/core/LearnerLookup.h"
#include "tester/core/Messages.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FDBNewUser");

void log(const QString &text)
{
    LogEvent(kTitle, text);
}

QGroupBox *frame(const QString &caption, const QString &name, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    // Constructing the layout with the box as parent installs it, so callers can add widgets
    // through layout() at once.
    new QVBoxLayout(box);
    return box;
}

QLineEdit *passwordField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Only the display is masked; text() still returns what was typed, which the confirmation
    // check relies on.
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

}  // namespace

TFDBNewUser::TFDBNewUser(TDBData &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_group(new QComboBox(this))
    , m_name(new QLineEdit(this))
    , m_password(passwordField(QStringLiteral("Password"), this))
    , m_confirm(passwordField(QStringLiteral("Confirm"), this))
    , m_ok(new QPushButton(QStringLiteral("&Ok"), this))
    , m_cancel(new QPushButton(QStringLiteral("Отм&ена"), this))
{
    setObjectName(QStringLiteral("FDBNewUser"));
    setWindowTitle(QStringLiteral("Новый пользователь"));
    log(QStringLiteral("CREATE"));
    m_group->setObjectName(QStringLiteral("Groups"));
    m_name->setObjectName(QStringLiteral("UserName"));
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_ok->setDefault(true);
    // Keeps Cancel from becoming the default button when it gets the focus, so Enter stays with
    // Ok.
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFDBNewUser::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    QGroupBox *groupFrame = frame(QStringLiteral("Группа:"), QStringLiteral("GBGroup"), this);
    // Adding the field to this layout moves it from the dialog, its first parent, into the frame.
    groupFrame->layout()->addWidget(m_group);
    QGroupBox *nameFrame = frame(QStringLiteral("Фамилия, имя:"), QStringLiteral("GBName"), this);
    nameFrame->layout()->addWidget(m_name);
    QGroupBox *passwordFrame = frame(QStringLiteral("Пароль:"), QStringLiteral("GBPassword"), this);
    passwordFrame->layout()->addWidget(m_password);
    auto *confirmLabel = new QLabel(QStringLiteral("Подтверждение пароля:"), passwordFrame);
    confirmLabel->setObjectName(QStringLiteral("LConfirm"));
    confirmLabel->setBuddy(m_confirm);
    passwordFrame->layout()->addWidget(confirmLabel);
    passwordFrame->layout()->addWidget(m_confirm);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(groupFrame);
    layout->addWidget(nameFrame);
    layout->addWidget(passwordFrame);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

TFDBNewUser::~TFDBNewUser()
{
    log(QStringLiteral("DESTROY"));
}

QByteArray TFDBNewUser::userName() const
{
    return cp1251::fromUnicode(m_name->text());
}

QByteArray TFDBNewUser::password() const
{
    return cp1251::fromUnicode(m_password->text());
}

QByteArray TFDBNewUser::groupName() const
{
    return cp1251::fromUnicode(m_group->currentText());
}

// Runs on each show, so a reused dialog gets a fresh group list and starts again at the first
// group. If the table can't be reopened, the error is reported and the dialog still appears, with
// an empty list.
void TFDBNewUser::showEvent(QShowEvent *event)
{
    log(QStringLiteral("RECONNECT TO DB ") + m_data.DB.DatabasePath());
    m_group->clear();
    try {
        TDBData::reopen(m_data.GroupsTable);
        log(QStringLiteral("Creating user's groups list"));
        fillGroups();
    } catch (const EDatabaseError &error) {
        showDatabaseError(kTitle, m_data.DB.DatabasePath(), error);
    }
    m_name->setFocus();
    QDialog::showEvent(event);
}

void TFDBNewUser::fillGroups()
{
    m_group->clear();
    for (const QByteArray &name : learners::groupNames(m_data.GroupsTable))
        m_group->addItem(cp1251::toUnicode(name));
    // With no groups the combo box keeps index -1, and groupName() returns an empty string.
    if (m_group->count() > 0)
        m_group->setCurrentIndex(0);
}

// The name is looked up only within the chosen group, so the same name may exist in another one.
// It reads the tables as they are, so accept() reopens them first.
bool TFDBNewUser::nameTakenInGroup() const
{
    const qint32 groupId = learners::groupId(m_data.GroupsTable, groupName());
    return learners::findLearner(m_data.UsersTable, userName(), groupId).has_value();
}

// Each failed check shows its message and returns without calling the base method, which leaves
// the dialog open with the input intact. The empty name is tested first because that needs no
// database access.
void TFDBNewUser::accept()
{
    if (m_name->text().isEmpty()) {
        ui::messages().message(testerText("sNoUserName"));
        return;
    }
    // Another workstation or Admin may have changed the tables since the dialog opened.
    try {
        TDBData::reopen(m_data.GroupsTable);
        TDBData::reopen(m_data.UsersTable);
    } catch (const EDatabaseError &error) {
        showDatabaseError(kTitle, m_data.DB.DatabasePath(), error);
        return;
    }
    if (nameTakenInGroup()) {
        ui::messages().message(testerText("sUserExists"));
        return;
    }
    if (m_password->text() != m_confirm->text()) {
        ui::messages().message(testerText("sUserPasswordsDiffer"));
        return;
    }
    // Only this call closes the dialog with the Accepted result, so it must stay behind every
    // check.
    QDialog::accept();
}
