#pragma once

#include "tester/core/Options.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Выбор теста": the categories of the catalogue the learner may see, the tests of the chosen
// one with name, question count and time limit, and the path of the test picked. A root
// without "aliases.ini" offers every admitted category.
class TFCategories : public QDialog
{
    Q_OBJECT
public:
    // The signed-in learner's group, asked for each category when access is restricted.
    using GroupNameLookup = std::function<QString()>;
    // Picks a test file anywhere; empty when cancelled.
    using FilePicker = std::function<QString(QWidget *parent)>;

    TFCategories(const TShowOptions &options, GroupNameLookup groupName, QWidget *parent = nullptr);
    ~TFCategories() override;

    void setFilePicker(FilePicker picker) { m_filePicker = std::move(picker); }

    // The path of the chosen test; what the caller reads after the dialog closed with OK.
    const QString &chosenFile() const { return m_chosenFile; }
    // Admitted category folders, parallel to the items of ChTheme.
    const QStringList &folders() const { return m_folders; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillCategories();
    void ChThemeChange(int index);
    // False when the file can't be opened: the rest of the category isn't listed.
    bool addTest(const QString &path);
    void TestsClick(QTreeWidgetItem *item);
    void BtnOkClick();
    void BtnOpenClick();

    const TShowOptions &m_options;
    GroupNameLookup m_groupName;
    FilePicker m_filePicker;
    QStringList m_folders;
    QString m_chosenFile;

    QComboBox *m_theme;
    QTreeWidget *m_tests;
    QPushButton *m_open;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
