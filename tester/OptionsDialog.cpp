/*
 * Edits a TShowOptions in a tabbed dialog and writes it to the settings file. The constructor
 * builds the pages, which create the controls, and then fillControls() copies the caller's
 * settings into them. Check boxes are tied to Boolean settings by object name through
 * flagControls(); the text and list settings reach their controls through member pointers.
 * BtnSaveClick() gathers the controls into a copy, checks and saves it, and only then replaces the
 * caller's object, so a refused or failed save leaves that object as it was.
 */
#include "tester/OptionsDialog.h"

#include "common/EventLog.h"
#include "tester/core/Messages.h"
#include "ui/ColorScheme.h"
#include "ui/LanguageChoice.h"
#include "ui/MessageService.h"
#include "ui/NamedLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FOptionsDlg");

void log(const QString &text)
{
    LogEvent(kTitle, text);
}

// The default FolderPicker. It wraps getExistingDirectory() because that function has a further
// parameter, whose default value can't be used in a call through std::function.
QString pickFolder(QWidget *parent, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, QString(), start);
}

// Folder settings are prefixes that file names are appended to.
QString asFolderPrefix(const QString &folder)
{
    // No second slash is added: "D:/Tests" becomes "D:/Tests/", while "D:/" stays as it is. An
    // empty string would become "/", so the caller sorts out a cancelled choice first.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The pairs of a Boolean setting and the name of its check box.
using Flag = bool TShowOptions::*;
// One table serves both loading and saving, so the two can't drift apart. Each name must match an
// addCheck() call in a page builder, because both loops rely on findChild() finding the box. A new
// Boolean setting needs a row here and a check box there.
const QVector<QPair<Flag, QString>> &flagControls()
{
    static const QVector<QPair<Flag, QString>> pairs = {
        {&TShowOptions::Time, QStringLiteral("Time")},
        {&TShowOptions::Indicators, QStringLiteral("Indicators")},
        {&TShowOptions::CurrentQuestion, QStringLiteral("CurrentQuestion")},
        {&TShowOptions::StripAccess, QStringLiteral("StripAccess")},
        {&TShowOptions::Header, QStringLiteral("Header")},
        {&TShowOptions::OpenLeftFile, QStringLiteral("OpenLeftFile")},
        {&TShowOptions::AllowParamStrChange, QStringLiteral("AllowParamStrChange")},
        {&TShowOptions::Results, QStringLiteral("Results")},
        {&TShowOptions::ShowBallsPercRez, QStringLiteral("ShowBallsPercRez")},
        {&TShowOptions::ShowTrueFalseRez, QStringLiteral("ShowTrueFalseRez")},
        {&TShowOptions::RetestAllow, QStringLiteral("RetestAllow")},
        {&TShowOptions::Restart, QStringLiteral("Restart")},
    };
    return pairs;
}

}  // namespace

// Keeps a reference to the caller's options, which must therefore outlive the dialog; a successful
// save writes the new values through it.
TFOptionsDlg::TFOptionsDlg(TShowOptions &options, QString settingsFile, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_settingsFile(std::move(settingsFile))
    , m_folderPicker(pickFolder)
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FOptionsDlg"));
    setWindowTitle(QStringLiteral("Настройки тестера"));
    log(QStringLiteral("CREATE"));
    log(QStringLiteral("INIT"));
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // The page builders also set m_theme, m_language, m_dbDir, m_testDir and m_retestKey, so all
    // three must run before fillControls(). The pages are created without a parent; addTab() gives
    // them one.
    m_pages->addTab(testingPage(), QStringLiteral("Тестирование"));
    m_pages->addTab(pathsPage(), QStringLiteral("Пути"));
    m_pages->addTab(resultsPage(), QStringLiteral("Результаты тестирования"));
    m_pages->setCurrentIndex(2);

    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    // Without this, Enter in a text field would press the button, since buttons in a QDialog are
    // auto-default.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TFOptionsDlg::BtnSaveClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    fillControls();
    log(QStringLiteral("END INIT"));
}

TFOptionsDlg::~TFOptionsDlg()
{
    log(QStringLiteral("DESTROY"));
}

// The page must already have its layout, since the box is appended to it. The object name is the
// key by which loading and saving find the box again.
QCheckBox *TFOptionsDlg::addCheck(QWidget *page, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, page);
    box->setObjectName(name);
    page->layout()->addWidget(box);
    return box;
}

QLineEdit *TFOptionsDlg::addFolderField(QWidget *page, const QString &name, const QString &caption)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    auto *pick = new QToolButton(page);
    pick->setObjectName(QStringLiteral("Pick") + name);
    pick->setText(QStringLiteral("..."));
    // The picker is read from the member at each click, so one set after construction is used. It
    // starts at the folder now in the field.
    connect(pick, &QToolButton::clicked, this, [this, edit] {
        const QString folder = m_folderPicker(this, edit->text());
        if (!folder.isEmpty())
            edit->setText(asFolderPrefix(folder));
    });
    QLabel *label = ui::namedLabel(QStringLiteral("L") + name, caption, page);
    label->setBuddy(edit);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit, 1);
    row->addWidget(pick);
    // QLayout has no addLayout(), hence the cast. It holds because each page builder installs a
    // QVBoxLayout before adding anything.
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    return edit;
}

QWidget *TFOptionsDlg::testingPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabTesting"));
    new QVBoxLayout(page);
    addCheck(page, QStringLiteral("Time"), QStringLiteral("Показывать время тестирования"));
    addCheck(page, QStringLiteral("Indicators"), QStringLiteral("Показывать индикаторы правильности"));
    addCheck(page, QStringLiteral("CurrentQuestion"),
             QStringLiteral("Показывать номер текущего вопроса и количество вопросов"));
    addCheck(page, QStringLiteral("StripAccess"), QStringLiteral("Ограничение доступа к категориям тестов"));
    // Kept for the settings file and language files; the header is always shown.
    addCheck(page, QStringLiteral("Header"), QStringLiteral("Показывать заголовок"))->hide();
    auto *themeLabel = new QLabel(QStringLiteral("Стиль отображения:"), page);
    themeLabel->setObjectName(QStringLiteral("LTheme"));
    m_theme = new QComboBox(page);
    m_theme->setObjectName(QStringLiteral("Theme"));
    // Editable, so that setCurrentText() can show a stored theme that isn't in the list. A
    // list-only box would ignore the unknown name, and saving would replace it with the entry
    // shown.
    m_theme->setEditable(true);
    m_theme->addItems(ui::ColorScheme::names());
    themeLabel->setBuddy(m_theme);
    page->layout()->addWidget(themeLabel);
    page->layout()->addWidget(m_theme);
    QLabel *languageLabel = ui::namedLabel(QStringLiteral("LLanguage"), QStringLiteral("Язык интерфейса:"), page);
    m_language = new QComboBox(page);
    m_language->setObjectName(QStringLiteral("Language"));
    languageLabel->setBuddy(m_language);
    page->layout()->addWidget(languageLabel);
    page->layout()->addWidget(m_language);
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
    return page;
}

QWidget *TFOptionsDlg::pathsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPaths"));
    new QVBoxLayout(page);
    m_dbDir = addFolderField(page, QStringLiteral("DBDir"), QStringLiteral("База:"));
    m_testDir = addFolderField(page, QStringLiteral("TestDir"), QStringLiteral("Тесты:"));
    addCheck(page, QStringLiteral("OpenLeftFile"), QStringLiteral("Возможность открывать сторонний файл (не из папки тестов)"));
    addCheck(page, QStringLiteral("AllowParamStrChange"),
             QStringLiteral("Возможность смены параметров через коммандную строку"));
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
    return page;
}

QWidget *TFOptionsDlg::resultsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabResults"));
    new QVBoxLayout(page);
    addCheck(page, QStringLiteral("Results"), QStringLiteral("Показывать результаты ученику"));
    addCheck(page, QStringLiteral("ShowBallsPercRez"), QStringLiteral("Показывать баллы и их процентное соотношение"));
    addCheck(page, QStringLiteral("ShowTrueFalseRez"), QStringLiteral("Показывать количество верных и неверных ответов"));
    addCheck(page, QStringLiteral("RetestAllow"), QStringLiteral("Повторный запуск тестов без ведома преподавателя"));

    auto *keyLabel = new QLabel(QStringLiteral("Код разблокировки:"), page);
    keyLabel->setObjectName(QStringLiteral("LRetestKey"));
    m_retestKey = new QLineEdit(page);
    m_retestKey->setObjectName(QStringLiteral("RetestKey"));
    // The code is masked against onlookers; the teacher can reveal it to check it.
    m_retestKey->setEchoMode(QLineEdit::Password);
    auto *reveal = new QToolButton(page);
    reveal->setObjectName(QStringLiteral("ShowRetestKey"));
    reveal->setText(QStringLiteral("Показать"));
    reveal->setCheckable(true);
    // The echo mode changes only the display: text() gives the real characters in both modes, so
    // saving doesn't depend on it.
    connect(reveal, &QToolButton::toggled, m_retestKey, [this](bool shown) {
        m_retestKey->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    keyLabel->setBuddy(m_retestKey);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(keyLabel);
    keyRow->addWidget(m_retestKey, 1);
    keyRow->addWidget(reveal);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(keyRow);

    auto *explanation = new QLabel(QStringLiteral("При попытке второй раз пройти тест будет выдан звуковой сигнал. "
                                                  "Тестирование можно будет начать только после ввода преподавателем "
                                                  "\"кода разблокировки\""),
                                   page);
    explanation->setObjectName(QStringLiteral("LRetestHint"));
    explanation->setWordWrap(true);
    page->layout()->addWidget(explanation);
    addCheck(page, QStringLiteral("Restart"), QStringLiteral("Перезапускать тестер после вывода оценки"));
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
    return page;
}

// Runs the filling again for another folder, after the constructor has done it for the settings
// file's own. It passes the stored language, not the one picked in the box, so call it before the
// dialog is shown.
void TFOptionsDlg::setLanguagesFolder(const QString &folder)
{
    ui::fillLanguageChoice(m_language, folder, m_options.Language);
}

void TFOptionsDlg::fillControls()
{
    for (const auto &[flag, name] : flagControls())
        findChild<QCheckBox *>(name)->setChecked(m_options.*flag);
    m_theme->setCurrentText(m_options.Theme);
    // absolutePath() gives no trailing slash, so one is added: "/opt/tester/options.ini" leads to
    // "/opt/tester/".
    ui::fillLanguageChoice(m_language, QFileInfo(m_settingsFile).absolutePath() + QLatin1Char('/'), m_options.Language);
    m_dbDir->setText(m_options.DBDir);
    m_testDir->setText(m_options.TestDir);
    m_retestKey->setText(m_options.RetestKey);
}

// Each failure shows a message and returns with the dialog still open and the input kept, to be
// corrected or abandoned.
void TFOptionsDlg::BtnSaveClick()
{
    log(QStringLiteral("SAVE"));
    // Starting from a copy carries along the settings that have no control; a fresh TShowOptions
    // would write its defaults over them.
    TShowOptions edited = m_options;
    for (const auto &[flag, name] : flagControls())
        edited.*flag = findChild<QCheckBox *>(name)->isChecked();
    edited.Theme = m_theme->currentText();
    // Taken from the item's data, not its visible text; with nothing selected this is an empty
    // string.
    edited.Language = m_language->currentData().toString();
    edited.DBDir = m_dbDir->text();
    edited.TestDir = m_testDir->text();
    edited.RetestKey = m_retestKey->text();
    // A code the file can't hold would read back otherwise, or empty, and let any retake start.
    if (const QString problem = RetestKeyProblem(edited.RetestKey); !problem.isEmpty()) {
        ui::messages().error(problem);
        // The field's parent is the page it sits on, so this brings up the right tab before the
        // field takes the focus.
        m_pages->setCurrentWidget(m_retestKey->parentWidget());
        m_retestKey->setFocus();
        return;
    }
    if (!SaveOptions(edited, m_settingsFile)) {
        ui::messages().error(testerText("sSettingsNotWritten") + m_settingsFile);
        return;
    }
    // Compared before the assignment below, after which the two would be equal.
    const bool languageChanged = edited.Language != m_options.Language;
    m_options = edited;
    // The windows were translated at start; the new language shows from the next one.
    if (languageChanged)
        ui::messages().information(testerText("sLanguageNextStart"));
    accept();
}
