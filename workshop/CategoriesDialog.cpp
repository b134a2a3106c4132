/*
 * Shows the catalogue's categories beside the tests of the one chosen and changes both directly on
 * disk. Each show rereads the categories through reload, so setRoot has to come first; a selected
 * category then fills the test list, and a selected test swaps the category buttons for the test
 * buttons. Commands take their target from the current selection, change files or the aliases
 * file, and refill the list concerned. A category has a folder name, used for paths and sections,
 * and a display name, shown in the list; m_folders and m_names hold them in the same order.
 */
#include "workshop/CategoriesDialog.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "testdoc/Catalogue.h"
#include "ui/MessageService.h"
#include "ui/TooLargeFile.h"
#include "workshop/CatRightsDialog.h"
#include "workshop/TestFileFilters.h"
#include "workshop/core/Messages.h"
#include "ui/NamedLabel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("FCategories");
// In this section each key is a folder name and its value the display name, as renameCategory
// writes them.
const QByteArray kAliasesSection = "Aliases";

QPushButton *addButton(QWidget *panel, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, panel);
    button->setObjectName(QString::fromLatin1(name));
    // Enter belongs to "Ок" wherever the focus is.
    button->setAutoDefault(false);
    // The panel must come from buttonPanel or have a layout of its own, since layout() is null for
    // a bare widget.
    panel->layout()->addWidget(button);
    return button;
}

QWidget *buttonPanel(QWidget *parent, const char *name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

// Removes a folder with everything in it. Read-only files and folders are made writable first
// so that they can go; a symbolic link is removed itself, never what it points to.
void removeFolderTree(const QString &path)
{
    // Listing a folder needs read permission and removing its entries needs write and execute
    // permission, so the folder itself is opened up before it is listed.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadOwner);
    const QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // isDir() follows links and is true for a link to a folder, so only the second test keeps
        // the recursion from leaving the tree.
        if (entry.isDir() && !entry.isSymLink()) {
            removeFolderTree(entry.filePath());
        } else {
            // Setting permissions through a link would change the file it points to, so links skip
            // this step.
            if (!entry.isSymLink())
                QFile::setPermissions(entry.filePath(), entry.permissions() | QFileDevice::WriteOwner);
            QFile::remove(entry.filePath());
        }
    }
    // rmdir takes only an empty folder, so it comes after the entries. If one of them couldn't be
    // removed, the folder stays with what is left in it.
    QDir().rmdir(path);
}

// Copies a file over the target through a scratch copy, so a failed copy keeps the old target.
void copyOver(const QString &source, const QString &target)
{
    // Canonical paths have their links resolved, so choosing the very file that already lies in
    // the category leaves it alone, however its path was written.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return;
    const QString scratch = target + QStringLiteral(".~copy");
    // QFile::copy refuses an existing destination, so a scratch file left by an interrupted copy
    // would block this one.
    QFile::remove(scratch);
    if (!QFile::copy(source, scratch))
        return;
    if (QFile::exists(target))
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    // QFile::rename doesn't replace an existing file, so the old target has to go first. By now
    // the new content is complete in the scratch file beside it.
    if (!QFile::exists(target) || QFile::remove(target)) {
        if (QFile::rename(scratch, target))
            return;
    }
    QFile::remove(scratch);
}

}  // namespace

TFCategories::TFCategories(CategoryHost &host, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(kForm);
    LogEvent(kForm, QStringLiteral("CREATE"));
    setWindowTitle(QStringLiteral("Категории тестов"));

    m_categories = new QListWidget(this);
    m_categories->setObjectName(QStringLiteral("LBCategories"));
    m_tests = new QListWidget(this);
    m_tests->setObjectName(QStringLiteral("ListBox2"));
    for (QListWidget *list : {m_categories, m_tests})
        list->setMinimumSize(220, 260);
    QLabel *categoriesLabel = ui::namedLabel(QStringLiteral("LCategories"), QStringLiteral("Категории:"), this);
    categoriesLabel->setBuddy(m_categories);
    QLabel *testsLabel = ui::namedLabel(QStringLiteral("LTests"), QStringLiteral("Тесты:"), this);
    testsLabel->setBuddy(m_tests);

    m_categoryPanel = buttonPanel(this, "Panel1");
    connect(addButton(m_categoryPanel, "BtnCreateCat", QStringLiteral("Создать")), &QPushButton::clicked, this,
            &TFCategories::createCategory);
    connect(addButton(m_categoryPanel, "BtnEditCat", QStringLiteral("Изменить")), &QPushButton::clicked, this,
            &TFCategories::renameCategory);
    connect(addButton(m_categoryPanel, "BtnDelCat", QStringLiteral("Удалить")), &QPushButton::clicked, this,
            &TFCategories::deleteCategory);
    connect(addButton(m_categoryPanel, "BtnRightsCat", QStringLiteral("Права")), &QPushButton::clicked, this,
            &TFCategories::editRights);
    connect(addButton(m_categoryPanel, "BtnAddTest", QStringLiteral("Добавить")), &QPushButton::clicked, this,
            &TFCategories::addTest);
    // The cast holds because buttonPanel gives its panels a QVBoxLayout; plain QLayout has no
    // addStretch.
    static_cast<QVBoxLayout *>(m_categoryPanel->layout())->addStretch();

    m_testPanel = buttonPanel(this, "Panel2");
    connect(addButton(m_testPanel, "BtnAddTest2", QStringLiteral("Добавить")), &QPushButton::clicked, this,
            &TFCategories::addTest);
    connect(addButton(m_testPanel, "BtnEditTest", QStringLiteral("Изменить")), &QPushButton::clicked, this,
            &TFCategories::editTest);
    connect(addButton(m_testPanel, "BtnDelTest", QStringLiteral("Удалить")), &QPushButton::clicked, this,
            &TFCategories::deleteTest);
    static_cast<QVBoxLayout *>(m_testPanel->layout())->addStretch();
    // One of the two panels is visible at a time: categoryClicked brings back the first,
    // testClicked the second.
    m_testPanel->hide();

    auto *ok = new QPushButton(QStringLiteral("Ок"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *panels = new QVBoxLayout;
    panels->addWidget(m_categoryPanel);
    panels->addWidget(m_testPanel);
    panels->addStretch();
    panels->addWidget(ok);

    auto *grid = new QGridLayout(this);
    grid->addWidget(categoriesLabel, 0, 0);
    grid->addWidget(testsLabel, 0, 1);
    grid->addWidget(m_categories, 1, 0);
    grid->addWidget(m_tests, 1, 1);
    grid->addLayout(panels, 1, 2);
    // The dialog keeps the size its layout asks for and follows it when the panels are swapped;
    // the author can't resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // This signal also covers selection by keyboard. A click that moves the selection reaches the
    // slot through both connections, which merely fills the test list twice.
    connect(m_categories, &QListWidget::itemSelectionChanged, this, &TFCategories::categoryClicked);
    // A click on the category already selected brings its tests back after a test was chosen.
    connect(m_categories, &QListWidget::itemClicked, this, &TFCategories::categoryClicked);
    connect(m_tests, &QListWidget::itemSelectionChanged, this, &TFCategories::testClicked);

    // One rights dialog is kept for all categories, so editRights has to call setCategory before
    // each run.
    m_rights = new TFCatRights(this);
}

TFCategories::~TFCategories()
{
    LogEvent(kForm, QStringLiteral("DESTROY"));
}

void TFCategories::setRoot(const QString &root)
{
    m_root = root;
}

void TFCategories::showEvent(QShowEvent *event)
{
    // Reading at show time picks up a root set since the last show and folders changed meanwhile
    // by other means.
    reload();
    QDialog::showEvent(event);
}

void TFCategories::reload()
{
    m_folders = catalogue::categoryFolders(m_root);
    ui::reportTooLarge(catalogue::aliasesPath(m_root));
    // selectedFolder uses a position in m_names as an index into m_folders, so both lists are
    // replaced together and need one name for each folder.
    m_names = LoadCategoryNames(m_root, m_folders);
    // While blocked, the refill can't run categoryClicked halfway. The view still updates, since
    // the list's model is a separate object with its own signals.
    const QSignalBlocker blocker(m_categories);
    m_categories->clear();
    m_categories->addItems(m_names);
}

void TFCategories::fillTests()
{
    // Fills from m_testsFolder, which the callers set beforehand. The block keeps the clearing
    // from reaching testClicked.
    const QSignalBlocker blocker(m_tests);
    m_tests->clear();
    // Each row keeps the file's own path: a name's extension may be written in any case.
    for (const QString &path : catalogue::categoryTests(m_root, m_testsFolder)) {
        auto *item = new QListWidgetItem(QFileInfo(path).completeBaseName(), m_tests);
        item->setData(Qt::UserRole, path);
    }
}

QString TFCategories::selectedFolder() const
{
    const QListWidgetItem *item = m_categories->currentItem();
    // An item can stay current after its selection is gone, so being current isn't enough to count
    // as chosen.
    if (!item || !item->isSelected())
        return {};
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(item->text(), Qt::CaseInsensitive) == 0)
            return m_folders[i];
    }
    return {};
}

QString TFCategories::selectedTestPath() const
{
    const QListWidgetItem *item = m_tests->currentItem();
    if (!item || !item->isSelected())
        return {};
    return item->data(Qt::UserRole).toString();
}

void TFCategories::categoryClicked()
{
    const QString folder = selectedFolder();
    // With nothing selected the panels and the test list stay as they are.
    if (folder.isEmpty())
        return;
    m_categoryPanel->show();
    m_testPanel->hide();
    // fillTests reads this field, and deleteTest later relies on it to refill the list for the
    // same category.
    m_testsFolder = folder;
    fillTests();
}

void TFCategories::testClicked()
{
    // Clearing the test selection doesn't bring the category buttons back; that is left to
    // categoryClicked.
    if (selectedTestPath().isEmpty())
        return;
    m_categoryPanel->hide();
    m_testPanel->show();
}

void TFCategories::createCategory()
{
    const std::optional<QString> typed =
        ui::messages().askText(creatorText("sCreateCategory"), creatorText("sCategoryName"), QString());
    // A cancelled prompt gives no value and a confirmed blank one gives an empty text; both end
    // the command.
    if (!typed || typed->isEmpty())
        return;
    const QString folder = MakeCategoryFolderName(m_root, *typed, systemRandomSource());
    // The root ends with '/', so plain joining gives the path: root "cat/" and folder "7" make
    // "cat/7".
    QDir().mkdir(m_root + folder);
    reload();
}

void TFCategories::renameCategory()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty())
        return;
    const std::optional<QString> typed = ui::messages().askText(
        creatorText("sRenameCategory"), creatorText("sCategoryName"), m_categories->currentItem()->text());
    if (!typed || typed->isEmpty())
        return;
    IniFile aliases(catalogue::aliasesPath(m_root));
    // Only the display name changes. The folder keeps its name on disk, so test paths and the
    // rights section, which go by the folder, stay valid.
    if (!aliases.writeText(kAliasesSection, cp1251::fromUnicode(folder), *typed))
        ui::messages().error(formatMessage(creatorText("sSettingsNotSaved"), {catalogue::aliasesPath(m_root)}));
    // Runs after a failed write too, so the list shows the names as they can be read back and not
    // the one typed.
    reload();
}

void TFCategories::deleteCategory()
{
    const QListWidgetItem *item = m_categories->currentItem();
    if (!item || !item->isSelected())
        return;
    if (ui::messages().askYesNo(creatorText("sDeleteCategoryQ"), creatorText("sDeleteCategoryQCaption"))
        != ui::Answer::Yes)
        return;
    const QString folder = selectedFolder();
    // This check must stay ahead of the removal: with an empty folder name the path below would be
    // the root itself, and the whole catalogue would be deleted.
    if (folder.isEmpty()) {
        ui::messages().message(creatorText("sCantDelCategory") + QLatin1Char('\n') + creatorText("sCategoryNoFound"));
        return;
    }
    removeFolderTree(m_root + folder);
    reload();
}

void TFCategories::editRights()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty())
        return;
    m_rights->setCategory(m_root, folder);
    m_rights->exec();
}

void TFCategories::addTest()
{
    // The category selected now: a reload may have removed the one the test list shows.
    const QString folder = selectedFolder();
    if (folder.isEmpty()) {
        ui::messages().message(creatorText("sChooseCategory"));
        return;
    }
    const QString folderPath = m_root + folder;
    const std::optional<QString> chosen =
        ui::messages().askOpenFile(testfiles::openTitle(), testfiles::openFilter(), QString());
    if (!chosen)
        return;
    // The test keeps its own file name: "/home/a.dat" added to folder "7" under root "cat/"
    // becomes "cat/7/a.dat".
    const QString target = folderPath + QLatin1Char('/') + QFileInfo(*chosen).fileName();
    if (QFileInfo::exists(target)) {
        if (ui::messages().askYesNo(creatorText("sFileExistsQ"), creatorText("sFileExistsQCaption"))
            == ui::Answer::Yes)
            copyOver(*chosen, target);
    } else {
        QFile::copy(*chosen, target);
    }
    // The list switches to the category that received the file, which may differ from the one
    // shown so far.
    m_testsFolder = folder;
    fillTests();
}

void TFCategories::editTest()
{
    const QString path = selectedTestPath();
    // The selection is tested first, so the author isn't asked about saving when there is nothing
    // to open. A false answer from QuerySave keeps the current test in the editor.
    if (path.isEmpty() || !m_host.QuerySave())
        return;
    m_host.openTestForEditing(path);
}

void TFCategories::deleteTest()
{
    const QString path = selectedTestPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // Some systems refuse to delete a read-only file, so write permission is added first.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
    // Reads the folder again instead of dropping the row, so a test that couldn't be deleted stays
    // in the list.
    fillTests();
}
