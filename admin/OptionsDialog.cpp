/*
 * Edits the program's settings in place: three paths, the administrator's password and a button
 * that starts the tester with the path now in its field. edit() points m_settings at the caller's
 * options for as long as the dialog runs, and accept() writes through that pointer. Paths and
 * password are handled separately, so a refused password keeps the dialog open but doesn't stop
 * the paths from being saved. File writing, starting the tester and folder picking go through
 * callables that the owner supplies or can replace.
 */
#include "admin/OptionsDialog.h"

#include "admin/DialogParts.h"
#include "admin/core/Access.h"
#include "admin/core/AdminMessages.h"
#include "ui/DialogButtons.h"
#include "ui/MessageService.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFOptions::TFOptions(Saver saver, TesterOptionsLauncher launcher, QWidget *parent)
    : QDialog(parent)
    , m_saver(std::move(saver))
    , m_launcher(std::move(launcher))
    , m_folderPicker([](QWidget *owner, const QString &start) {
        return QFileDialog::getExistingDirectory(owner, QString(), start);
    })
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FOptions"));
    setWindowTitle(QStringLiteral("Настройки"));
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(pathsPage(), QStringLiteral("Пути"));
    m_pages->addTab(securityPage(), QStringLiteral("Зашита"));
    m_pages->addTab(testerPage(), QStringLiteral("Тестер"));
    const ui::DialogButtons buttons = ui::okCancelButtons(this, QStringLiteral("Ок"), QStringLiteral("BtnOk"),
                                                          QStringLiteral("BtnCancel"));
    connect(buttons.ok, &QPushButton::clicked, this, &TFOptions::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons.row);
    setMinimumWidth(460);
}

QLineEdit *TFOptions::addPathRow(QWidget *page, const QString &caption, const QString &name,
                                 const QString &buttonName, std::function<void(QLineEdit *)> browse)
{
    // The cast is unchecked, so the page must already have a QGridLayout when this is called.
    auto *grid = static_cast<QGridLayout *>(page->layout());
    // Each call appends two rows: with a row count of 3 the caption goes into row 3, the field and
    // its button into row 4, and the next call starts at 5.
    const int row = grid->rowCount();
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    auto *button = new QPushButton(QStringLiteral("Обзор..."), page);
    button->setObjectName(buttonName);
    // Qt makes push buttons in a dialog auto-default, so a focused one would take Enter; this
    // leaves Enter to the dialog's own default button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [edit, browse = std::move(browse)] { browse(edit); });
    grid->addWidget(dialogparts::caption(caption, QLatin1Char('L') + name, edit, page), row, 0, 1, 2);
    grid->addWidget(edit, row + 1, 0);
    grid->addWidget(button, row + 1, 1);
    return edit;
}

QWidget *TFOptions::pathsPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TSPaths"));
    auto *grid = new QGridLayout(page);
    m_tester = addPathRow(page, QStringLiteral("Программа проведения тестирования:"), QStringLiteral("ETester"),
                          QStringLiteral("BtnTester"), [this](QLineEdit *edit) { browseProgram(edit); });
    m_creator = addPathRow(page, QStringLiteral("Программа создания тестов:"), QStringLiteral("ECreator"),
                           QStringLiteral("BtnCreator"), [this](QLineEdit *edit) { browseProgram(edit); });
    m_db = addPathRow(page, QStringLiteral("Путь к базе данных:"), QStringLiteral("EDB"), QStringLiteral("BtnDB"),
                      [this](QLineEdit *edit) {
                          // The picker is looked up at the click, so one set after construction is
                          // used as well. A cancelled choice comes back empty and leaves the field
                          // as it was.
                          const QString folder = m_folderPicker(this, edit->text());
                          if (!folder.isEmpty())
                              edit->setText(folder);
                      });
    // The row after the last one takes the spare height, which keeps the path rows together at the
    // top.
    grid->setRowStretch(grid->rowCount(), 1);
    return page;
}

void TFOptions::browseProgram(QLineEdit *edit)
{
    if (const auto path = ui::messages().askOpenFile(admin::adminText("sProgramChoiceTitle"),
                                                     admin::adminText("sProgramFilter"), edit->text()))
        edit->setText(*path);
}

QWidget *TFOptions::securityPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TSSecurity"));
    auto *layout = new QVBoxLayout(page);
    // Captures the local layout and page by reference, which is fine because it is called only
    // inside this method; the connected lambda outlives it and captures just this.
    const auto addPassword = [&](const QString &caption, const QString &name) {
        QLineEdit *edit = dialogparts::passwordEdit(name, page);
        layout->addWidget(dialogparts::caption(caption, QLatin1Char('L') + name, edit, page));
        layout->addWidget(edit);
        // textEdited reports the user's typing but not clear() or setText(), so emptying the
        // fields in edit() doesn't count as an edit.
        connect(edit, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
        return edit;
    };
    m_oldPass = addPassword(QStringLiteral("Старый пароль"), QStringLiteral("OldPass"));
    m_newPass = addPassword(QStringLiteral("Новый пароль"), QStringLiteral("NewPass"));
    m_newPass2 = addPassword(QStringLiteral("Подтверждение пароля"), QStringLiteral("NewPass2"));
    auto *note = new QPlainTextEdit(page);
    note->setObjectName(QStringLiteral("Memo1"));
    note->setReadOnly(true);
    note->setPlainText(QStringLiteral("Замечание: \n\nЕсли вы хотите снять пароль с \nпрограммы оставьте поля \n"
                                      "\"Новый пароль\" и \n\"Подтверждение пароля\" \nпустыми."));
    // The height follows the font: the note has seven lines and gets eight line heights plus 8
    // pixels. A longer text needs a larger factor.
    note->setFixedHeight(note->fontMetrics().lineSpacing() * 8 + 8);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

QWidget *TFOptions::testerPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TSTester"));
    auto *button = new QPushButton(QStringLiteral("Редактировать настройки тестера..."), page);
    button->setObjectName(QStringLiteral("TesterEditBtn"));
    button->setAutoDefault(false);
    // The path as it stands in the field, saved or not.
    connect(button, &QPushButton::clicked, this, [this] { m_launcher(m_tester->text()); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

bool TFOptions::edit(admin::TShowOptions &options)
{
    // accept() and applyPassword() dereference this pointer without a check, so they may run only
    // while exec() below is active.
    m_settings = &options;
    m_db->setText(options.DBDir);
    m_creator->setText(options.Creator);
    m_tester->setText(options.Tester);
    for (QLineEdit *edit : {m_oldPass, m_newPass, m_newPass2})
        edit->clear();
    // The old password can be typed only when there is one to replace.
    m_oldPass->setEnabled(admin::passwordSet(options.Hash));
    m_passwordEdited = false;
    m_pages->setCurrentIndex(0);
    const bool confirmed = exec() == QDialog::Accepted;
    m_settings = nullptr;
    return confirmed;
}

bool TFOptions::applyPassword()
{
    const admin::PasswordFields fields{m_oldPass->text(), m_newPass->text(), m_newPass2->text(), m_passwordEdited};
    const char *refusal = nullptr;
    // Unchanged counts as success, so "Ок" with untouched password fields still closes the dialog.
    // An outcome added later needs its own case, or refusal would still be null at the message
    // below.
    switch (admin::applyPasswordChange(m_settings->Hash, fields)) {
    case admin::PasswordChange::Unchanged:
    case admin::PasswordChange::Changed:
        return true;
    case admin::PasswordChange::OldPasswordWrong:
        refusal = "sIncorrectOldPassword";
        break;
    case admin::PasswordChange::ConfirmationDiffers:
        refusal = "sIncorrectPasswordQ";
        break;
    }
    ui::messages().show(ui::Icon::Information, admin::adminText(refusal), admin::adminText("sIncorrectPassword"));
    return false;
}

void TFOptions::accept()
{
    admin::TShowOptions &options = *m_settings;
    options.DBDir = m_db->text();
    options.Creator = m_creator->text();
    options.Tester = m_tester->text();
    // Taken before applyPassword(), which may replace the hash in the same options object.
    const QByteArray hashBefore = options.Hash;
    const bool passwordTaken = applyPassword();
    try {
        // Runs whatever applyPassword() returned. If it throws, the dialog stays open with its
        // fields intact, and the next "Ок" checks the password against the restored hash.
        m_saver();
    } catch (const std::exception &error) {
        // A password that is not in the file must not guard this run either.
        options.Hash = hashBefore;
        ui::messages().error(QString::fromUtf8(error.what()));
        return;
    }
    if (passwordTaken)
        QDialog::accept();
}
