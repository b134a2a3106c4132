#pragma once

#include "admin/FormLog.h"

#include "admin/core/AdminOptions.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QTabWidget;

// "Настройки": the paths of the two programs and of the database, the administrator's password
// and the way into the tester's own settings.
class TFOptions : public QDialog
{
    Q_OBJECT
public:
    // Writes the settings file; throws std::exception when it can't be written.
    using Saver = std::function<void()>;
    // Starts the tester at this path in its settings mode.
    using TesterOptionsLauncher = std::function<void(const QString &testerPath)>;
    // Picks a folder starting at the one given; empty when cancelled.
    using FolderPicker = std::function<QString(QWidget *parent, const QString &start)>;

    TFOptions(Saver saver, TesterOptionsLauncher launcher, QWidget *parent = nullptr);

    // Shows the dialog on its first page over the program's settings; true when it was closed
    // with "Ок". Every "Ок" copies the paths into `options` and saves them, also one that a
    // password message keeps open.
    bool edit(admin::TShowOptions &options);
    void setFolderPicker(FolderPicker picker) { m_folderPicker = std::move(picker); }

    void accept() override;

private:
    QWidget *pathsPage();
    QWidget *securityPage();
    QWidget *testerPage();
    QLineEdit *addPathRow(QWidget *page, const QString &caption, const QString &name, const QString &buttonName,
                          std::function<void(QLineEdit *)> browse);
    void browseProgram(QLineEdit *edit);
    bool applyPassword();

    FormLog m_log{QStringLiteral("FOptions")};
    Saver m_saver;
    TesterOptionsLauncher m_launcher;
    FolderPicker m_folderPicker;
    admin::TShowOptions *m_settings = nullptr;
    bool m_passwordEdited = false;
    QTabWidget *m_pages;
    QLineEdit *m_tester = nullptr;
    QLineEdit *m_creator = nullptr;
    QLineEdit *m_db = nullptr;
    QLineEdit *m_oldPass = nullptr;
    QLineEdit *m_newPass = nullptr;
    QLineEdit *m_newPass2 = nullptr;
};
