#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class QWidget;
class TFCatRights;

// What the category manager needs from the main window.
class CategoryHost
{
public:
    virtual ~CategoryHost() = default;
    // Asks whether to save the current test; false: stop.
    virtual bool QuerySave() = 0;
    // Loads the test into the editor, shows its first question and sets the caption.
    virtual void openTestForEditing(const QString &path) = 0;
};

// "Категории тестов": creates, renames and deletes the categories of the catalogue, copies test
// files into them, deletes them, opens one for editing and edits a category's access rights.
class TFCategories : public QDialog
{
    Q_OBJECT

public:
    explicit TFCategories(CategoryHost &host, QWidget *parent = nullptr);
    ~TFCategories() override;

    // The catalogue root, a folder prefix ending with '/'.
    void setRoot(const QString &root);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    void fillTests();
    // Folder of the selected category: the first one whose display name equals the selected
    // name regardless of case; empty when there is none.
    QString selectedFolder() const;
    QString selectedTestPath() const;

    void categoryClicked();
    void testClicked();
    void createCategory();
    void renameCategory();
    void deleteCategory();
    void editRights();
    void addTest();
    void editTest();
    void deleteTest();

    CategoryHost &m_host;
    QString m_root;
    QStringList m_folders;
    QStringList m_names;
    QString m_testsFolder;  // the category ListBox2 was last filled from

    QListWidget *m_categories;
    QListWidget *m_tests;
    QWidget *m_categoryPanel;
    QWidget *m_testPanel;
    TFCatRights *m_rights;
};
