/*
 * Lets a learner pick a group and a name, checks the password and hands the learner's name and id
 * to the caller. signIn() runs the dialog; each showing reopens the tables and refills the groups,
 * and GroupChange() lists the learners of the chosen one. accept() closes the dialog only when the
 * password matches, leaving the result in m_user. Names are Windows-1251 in the tables and Unicode
 * in the controls, so they are converted on each crossing.
 */
#include "tester/SignInDialog.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "common/EventLog.h"
#include "common/NameOrder.h"
#include "store/DBData.h"
#include "testdoc/Digest.h"
#include "tester/core/LearnerLookup.h"
#include "tester/DatabaseError.h"
#include "tester/NewLearnerDialog.h"
#include "tester/core/Messages.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FDBUserChoise");

void log(const QString &text)
{
    LogEvent(kTitle, text);
}

// Converts before sorting, so that the order is worked out on Unicode text and not on the stored
// bytes.
QStringList sortedNames(const QByteArrayList &names)
{
    QStringList list;
    for (const QByteArray &name : names)
        list.append(cp1251::toUnicode(name));
    names::sortNames(list);
    return list;
}

// The buddy must already have a parent, as the label is created under the same one.
QLabel *label(const QString &text, const QString &name, QWidget *buddy)
{
    auto *result = new QLabel(text, buddy->parentWidget());
    result->setObjectName(name);
    result->setBuddy(buddy);
    return result;
}

}  // namespace

// The registration dialog is created once, as a child of this one, and used again for each new
// learner.
TFDBUsers::TFDBUsers(TDBData &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_newUser(new TFDBNewUser(data, this))
    , m_groups(new QComboBox(this))
    , m_users(new QListWidget(this))
    , m_password(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("Ок"), this))
    , m_cancel(new QPushButton(QStringLiteral("Отмена"), this))
    , m_create(new QPushButton(QStringLiteral("Создать"), this))
{
    setObjectName(QStringLiteral("FDBUsers"));
    setWindowTitle(QStringLiteral("Авторизация"));
    log(QStringLiteral("CREATE"));
    m_groups->setObjectName(QStringLiteral("Groups"));
    m_users->setObjectName(QStringLiteral("Users"));
    // The name the keyboard frames is the name chosen: with one learner in the list, Tab or an
    // arrow key alone would otherwise never select it.
    connect(m_users, &QListWidget::currentItemChanged, this, [](QListWidgetItem *current) {
        // Null when the list is cleared, which GroupChange() does on each change of group.
        if (current)
            current->setSelected(true);
    });
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_create->setObjectName(QStringLiteral("BtnCreate"));
    // Enter signs in, from the password field too. The other two buttons give up auto-default, or
    // they would take over Enter when focused.
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);
    m_create->setAutoDefault(false);
    connect(m_groups, &QComboBox::currentIndexChanged, this, &TFDBUsers::GroupChange);
    connect(m_ok, &QPushButton::clicked, this, &TFDBUsers::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &TFDBUsers::BtnCreateClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_create);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Группа:"), QStringLiteral("LGroup"), m_groups));
    layout->addWidget(m_groups);
    layout->addWidget(label(QStringLiteral("Пользователь:"), QStringLiteral("LUser"), m_users));
    layout->addWidget(m_users, 1);
    layout->addWidget(label(QStringLiteral("Пароль:"), QStringLiteral("LPassword"), m_password));
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    resize(340, 400);
}

TFDBUsers::~TFDBUsers()
{
    log(QStringLiteral("DESTROY"));
}

// Blocks until the dialog closes. m_user is read only after an accepted run, so cancelling gives
// nullopt even if an earlier run succeeded.
std::optional<SignedInUser> TFDBUsers::signIn()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_user;
}

void TFDBUsers::showEvent(QShowEvent *event)
{
    log(QStringLiteral("INIT Form show"));
    log(QStringLiteral("RECONNECT TO DB ") + m_data.DB.DatabasePath());
    // Groups and learners added meanwhile by Admin or another workstation are seen.
    bool loaded = true;
    try {
        TDBData::reopen(m_data.GroupsTable);
        TDBData::reopen(m_data.UsersTable);
    } catch (const EDatabaseError &error) {
        // The lists stay empty; the learner can only cancel.
        showDatabaseError(kTitle, m_data.DB.DatabasePath(), error);
        loaded = false;
    }
    // Clearing and filling the box would emit currentIndexChanged and run GroupChange() on a
    // half-built list. The signals stay blocked to the end of this method, so GroupChange() is
    // called by hand below, once.
    const QSignalBlocker blocker(m_groups);
    m_groups->clear();
    if (loaded)
        m_groups->addItems(sortedNames(learners::groupNames(m_data.GroupsTable)));
    m_users->clear();
    if (m_groups->count() > 0) {
        m_groups->setCurrentIndex(0);
        GroupChange();
    }
    log(QStringLiteral("END INIT Form show"));
    QDialog::showEvent(event);
}

// A negative id means that the group wasn't found; the list of learners then stays empty.
void TFDBUsers::GroupChange()
{
    log(QStringLiteral("INIT Group change"));
    m_users->clear();
    const qint32 id = learners::groupId(m_data.GroupsTable, cp1251::fromUnicode(m_groups->currentText()));
    if (id >= 0)
        m_users->addItems(sortedNames(learners::learnerNames(m_data.UsersTable, id)));
    log(QStringLiteral("END INIT Group change"));
}

void TFDBUsers::accept()
{
    QListWidgetItem *chosen = m_users->currentItem();
    // An item can be current without being selected, and that counts as no choice.
    if (!chosen || !chosen->isSelected()) {
        ui::messages().message(testerText("sChooseUserName"));
        return;
    }
    // Names are unique within a group only: the record is looked for in the chosen group.
    const qint32 groupId = learners::groupId(m_data.GroupsTable, cp1251::fromUnicode(m_groups->currentText()));
    const std::optional<learners::Learner> learner =
        learners::findLearner(m_data.UsersTable, cp1251::fromUnicode(chosen->text()), groupId);
    // The record holds a digest, so the typed password is digested and compared with it.
    // BtnCreateClick() stores the digest of Windows-1251 bytes too; both must keep the same
    // encoding and function, or registered learners couldn't sign in. A missing record gives the
    // same message as a wrong password.
    if (!learner || DigestText(cp1251::fromUnicode(m_password->text())) != learner->Password) {
        ui::messages().message(testerText("sWrongUserPassword"));
        return;
    }
    // Set before the dialog closes, because signIn() reads it as soon as exec() returns.
    m_user = SignedInUser{learner->Name, learner->UserId};
    QDialog::accept();
}

void TFDBUsers::BtnCreateClick()
{
    log(QStringLiteral("INIT Create new user"));
    if (m_newUser->exec() == QDialog::Accepted) {
        // Uses the group chosen in the registration dialog, which may differ from the one selected
        // here. Its texts are already Windows-1251, so no conversion is needed.
        const qint32 groupId = learners::groupId(m_data.GroupsTable, m_newUser->groupName());
        try {
            addLearner(m_data, m_newUser->userName(), DigestText(m_newUser->password()), groupId,
                       datetime::fromQDateTime(QDateTime::currentDateTime()));
        } catch (const EDatabaseError &error) {
            showDatabaseError(kTitle, m_data.DB.DatabasePath(), error);
        }
        // The new learner is listed at once, so they can sign in straight away.
        GroupChange();
    }
    log(QStringLiteral("END INIT Create new user"));
}
