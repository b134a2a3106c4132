/*
 * Fills a combo box with the categories the learner may see and a list with the tests of the
 * chosen one, and ends with the path of one test file. Showing the dialog rebuilds the categories
 * and lists the first one's tests. Each row carries its file's path as item data, and choosing a
 * row copies that path to m_chosenFile. OK and Enter accept only with a selected row, while the
 * open button accepts a picked file without the list. m_folders and the combo box must keep the
 * same order, because the combo index looks up the folder.
 */
#include "tester/CatalogueDialog.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "common/EventLog.h"
#include "common/IniFile.h"
#include "testdoc/Catalogue.h"
#include "testdoc/TestFile.h"
#include "tester/core/Messages.h"
#include "ui/MessageService.h"
#include "ui/TestFileDialogs.h"
#include "ui/TooLargeFile.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FCategories");
// Item data role, on column 0, under which a row keeps the path of its test file.
constexpr int kPathRole = Qt::UserRole;

void log(const QString &text)
{
    LogEvent(kTitle, text);
}

QString pickTestFile(QWidget *parent)
{
    // A cancelled dialog gives an empty string, which BtnOpenClick takes as no choice.
    return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("Test (*.test)"));
}

QString timeText(double timeLimit)
{
    // A limit of 0 or less means there is none, so the column gets a text instead of a duration.
    return timeLimit > 0 ? datetime::formatDuration(timeLimit) : testerText("sTimeNotSet");
}

}  // namespace

// Keeps a reference to options, so they must outlive the dialog. groupName may be empty; the file
// picker is the standard file dialog until setFilePicker replaces it.
TFCategories::TFCategories(const TShowOptions &options, GroupNameLookup groupName, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_groupName(std::move(groupName))
    , m_filePicker(pickTestFile)
    , m_theme(new QComboBox(this))
    , m_tests(new QTreeWidget(this))
    , m_open(new QPushButton(QStringLiteral("Открыть сторонний файл"), this))
    , m_ok(new QPushButton(QStringLiteral("Ok"), this))
    , m_cancel(new QPushButton(QStringLiteral("Отмена"), this))
{
    setObjectName(QStringLiteral("FCategories"));
    setWindowTitle(QStringLiteral("Выбор теста"));
    log(QStringLiteral("CREATE"));

    auto *themeLabel = new QLabel(QStringLiteral("Выбор раздела:"), this);
    themeLabel->setObjectName(QStringLiteral("LTheme"));
    auto *testsLabel = new QLabel(QStringLiteral("Тесты:"), this);
    testsLabel->setObjectName(QStringLiteral("LTests"));
    m_theme->setObjectName(QStringLiteral("ChTheme"));
    m_theme->setEditable(false);
    connect(m_theme, &QComboBox::currentIndexChanged, this, &TFCategories::ChThemeChange);

    m_tests->setObjectName(QStringLiteral("Tests"));
    m_tests->setHeaderLabels({QStringLiteral("Название теста"), QStringLiteral("Вопросов"), QStringLiteral("Время")});
    m_tests->setRootIsDecorated(false);
    m_tests->setUniformRowHeights(true);
    m_tests->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tests->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tests->setAlternatingRowColors(true);
    m_tests->setColumnWidth(0, 260);
    m_tests->setColumnWidth(1, 80);
    m_tests->setColumnWidth(2, 105);
    m_tests->header()->setMinimumSectionSize(60);
    m_tests->setMinimumWidth(180 + 80 + 105);
    connect(m_tests, &QTreeWidget::itemClicked, this, &TFCategories::TestsClick);
    // A row chosen with the arrow keys is chosen as by a click, so Enter starts it; a double click
    // starts it at once.
    connect(m_tests, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The signal also comes when the selection is emptied; m_chosenFile then keeps its last
        // path, and BtnOkClick refuses it for want of a selected row.
        const QList<QTreeWidgetItem *> selected = m_tests->selectedItems();
        if (!selected.isEmpty())
            TestsClick(selected.first());
    });
    connect(m_tests, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        TestsClick(item);
        BtnOkClick();
    });

    m_open->setObjectName(QStringLiteral("BtnOpen"));
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    // Enter is the form's own key (BtnOkClick), not a default button's.
    for (QPushButton *button : {m_open, m_ok, m_cancel})
        button->setAutoDefault(false);
    connect(m_open, &QPushButton::clicked, this, &TFCategories::BtnOpenClick);
    connect(m_ok, &QPushButton::clicked, this, &TFCategories::BtnOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(themeLabel);
    layout->addWidget(m_theme);
    layout->addWidget(testsLabel);
    layout->addWidget(m_tests, 1);
    layout->addLayout(buttons);
    resize(480 + 2 * layout->contentsMargins().left(), 400);
}

TFCategories::~TFCategories()
{
    log(QStringLiteral("DESTROY"));
}

// Refills at each show event, so options or folders changed since the last one are picked up.
void TFCategories::showEvent(QShowEvent *event)
{
    log(QStringLiteral("INIT Generate questions list"));
    m_open->setVisible(m_options.OpenLeftFile);
    fillCategories();
    log(QStringLiteral("END INIT Generate questions list"));
    QDialog::showEvent(event);
}

void TFCategories::fillCategories()
{
    const QString &root = m_options.TestDir;
    const IniFile aliases(catalogue::aliasesPath(root));
    ui::reportTooLarge(aliases);
    m_folders.clear();
    for (const QString &folder : catalogue::categoryFolders(root)) {
        // When access isn't restricted, or no lookup was given, the check gets an empty group.
        const QString group = m_options.StripAccess && m_groupName ? m_groupName() : QString();
        if (CategoryAccessAllowed(folder, aliases, m_options.StripAccess, group))
            m_folders.append(folder);
    }
    // Adding the first item makes it current and would already call ChThemeChange. With the
    // signals blocked, the tests are listed once, by the direct call below.
    const QSignalBlocker blocker(m_theme);
    m_theme->clear();
    m_theme->addItems(LoadCategoryNames(root, m_folders));
    m_tests->clear();
    if (m_theme->count() > 0) {
        m_theme->setCurrentIndex(0);
        ChThemeChange(0);
    }
}

void TFCategories::ChThemeChange(int index)
{
    // An emptied combo box reports index -1, which has no folder.
    if (index < 0 || index >= m_folders.size())
        return;
    const QString &folder = m_folders[index];
    log(QStringLiteral("Change theme to ") + m_options.TestDir + folder);
    m_tests->clear();
    for (const QString &path : catalogue::categoryTests(m_options.TestDir, folder)) {
        if (!addTest(path))
            break;
    }
}

// Reads just the header of the test, enough for the three columns, and adds a row for it.
bool TFCategories::addTest(const QString &path)
{
    // A listed file that doesn't exist is skipped without a message, and the rest of the category
    // is still listed.
    if (!QFileInfo::exists(path))
        return true;
    TKVTest test;
    ui::TestFileDialogs dialogs;
    try {
        PeekTestHeader(test, path, dialogs);
    } catch (const TestFileError &error) {
        ui::messages().error(error.message());
        return false;
    }
    const TTestDetails &details = test.Header.Details;
    // A test that asks 10 of its 40 questions shows 10; with AskCount 0 it shows 40.
    const int count = details.AskCount > 0 ? details.AskCount : details.QuestionCount;
    auto *row = new QTreeWidgetItem(m_tests, {cp1251::toUnicode(details.Name), QString::number(count),
                                              timeText(details.TimeLimit)});
    row->setData(0, kPathRole, path);
    // Makes the row current without selecting it, so no selection signal comes and m_chosenFile
    // stays as it was. Each new row takes this over, so the last one ends up current.
    m_tests->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    log(QStringLiteral("Add test in list (") + path + QLatin1Char(')'));
    return true;
}

void TFCategories::TestsClick(QTreeWidgetItem *item)
{
    if (item)
        m_chosenFile = item->data(0, kPathRole).toString();
}

void TFCategories::BtnOkClick()
{
    // After a change of category m_chosenFile may still hold a path from the old list, so the path
    // alone isn't enough: a row must be selected too.
    if (m_tests->topLevelItemCount() > 0 && !m_tests->selectedItems().isEmpty() && !m_chosenFile.isEmpty())
        accept();
}

void TFCategories::BtnOpenClick()
{
    const QString path = m_filePicker(this);
    if (path.isEmpty())
        return;
    // Overwrites the path of a row chosen earlier, since the caller reads this one field for both
    // ways of choosing.
    m_chosenFile = path;
    accept();
}

void TFCategories::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The list's focused row, which a new list has without a selection, is the one Enter
        // starts when the list has the keyboard: Down on its last row would move nowhere.
        if (m_tests->hasFocus() && m_tests->currentItem() && m_tests->selectedItems().isEmpty())
            m_tests->currentItem()->setSelected(true);
        // Selecting the row above has already run TestsClick through itemSelectionChanged, so
        // m_chosenFile is set by now. Other keys go to QDialog, where Escape rejects.
        return BtnOkClick();
    }
    QDialog::keyPressEvent(event);
}
