#pragma once

#include "tester/core/Options.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

// "Настройки тестера": the tester's settings on three pages. "Сохранить" writes them to the
// settings file and closes the dialog with OK; Escape closes it without saving. The settings
// without a control (DumpData, Maximize) are written back unchanged. The interface language is
// chosen among the folders under "Languages/" beside the settings file.
class TFOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    // Picks a folder starting at the one given; empty when cancelled.
    using FolderPicker = std::function<QString(QWidget *parent, const QString &start)>;

    TFOptionsDlg(TShowOptions &options, QString settingsFile, QWidget *parent = nullptr);
    ~TFOptionsDlg() override;

    void setFolderPicker(FolderPicker picker) { m_folderPicker = std::move(picker); }
    // Where the language folders are, when not beside the settings file (an installed suite).
    void setLanguagesFolder(const QString &folder);

private:
    QWidget *testingPage();
    QWidget *pathsPage();
    QWidget *resultsPage();
    QCheckBox *addCheck(QWidget *page, const QString &name, const QString &caption);
    QLineEdit *addFolderField(QWidget *page, const QString &name, const QString &caption);
    void fillControls();
    void BtnSaveClick();

    TShowOptions &m_options;
    QString m_settingsFile;
    FolderPicker m_folderPicker;
    QTabWidget *m_pages;
    QComboBox *m_theme = nullptr;
    QComboBox *m_language = nullptr;
    QLineEdit *m_dbDir = nullptr;
    QLineEdit *m_testDir = nullptr;
    QLineEdit *m_retestKey = nullptr;
};
