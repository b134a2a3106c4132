#pragma once

#include "testdoc/KVTest.h"
#include "workshop/CategoriesDialog.h"
#include "workshop/core/CreatorSettings.h"

#include <QMainWindow>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class FoldPanel;
class TAnswerPanels;
class TFCheckBug;
class TFCriteriesNew;
class TFEditor;
class TFExport;
class TFPrintVariants;
class TFGeneralOpt;
class TFImportSummary;
class TFNewQ;
class TFSecurity;
class TFTimeDlg;
class TQuestionTextEditor;
namespace ui {
class ManualHelp;
class TFAbout;
}

// What the editor's main window starts outside itself; tests replace it.
struct WorkshopServices {
    // Starts a program detached; false when it couldn't be started.
    std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
    // Where the window layout is kept; empty for the user's settings.
    QString layoutFile;
};

// "Конструктор тестов": the editor of one test document from start to exit.
class TFMain : public QMainWindow, public CategoryHost
{
    Q_OBJECT
public:
    // places: where the tester and the writable data folder are.
    TFMain(layout::Places places, TCreatorOptions options, WorkshopServices services, QWidget *parent = nullptr);
    ~TFMain() override;

    TKVTest &document() { return m_test; }
    int currentIndex() const { return m_currentIndex; }
    bool isModified() const { return m_modified; }
    void setModified() { m_modified = true; }

    // The blank test the window starts with, before any is made or opened. Made again once the
    // messages are translated: its texts come from them.
    void makeBlankTest();
    void ShowQuestion(int index);
    void StoreQuestion(int index);
    bool QuerySave() override;
    void openTestForEditing(const QString &path) override;
    // A test named on the command line: opened at once, without the save question or a dialog.
    void openFromCommandLine(const QString &path);

    QAction *action(const char *name) const;
    TFCheckBug *checkWindow() const { return m_checkWindow; }
    TQuestionTextEditor *questionEditor() const { return m_questionEditor; }
    TAnswerPanels *answerPanels() const { return m_answers; }
    // Runs when the modal windows of the editor are created, so a language file finds them.
    QList<QWidget *> windows() const;
    ui::TFAbout *aboutBox() const { return m_about; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *makeAction(const char *name, const QString &caption, const QString &hint,
                        const QKeySequence &shortcut = {});
    void createActions();
    void createMenus();
    // "Язык": the built-in texts and each folder under "Languages/"; a choice is written to
    // "Creator.ini" and shows from the next start.
    QMenu *createLanguageMenu();
    void chooseLanguage(QActionGroup *choices, const QString &language);
    QWidget *createStartPanel();
    QWidget *createQuestionPanel();
    QWidget *createNavigationBar();
    void createDialogs();
    void restoreLayout();
    void storeLayout() const;
    void setDocumentCaption();
    void goTo(int index);
    void placeBesideMainWindow(QWidget *window) const;

    void newTest();
    void openTest();
    bool loadTest(const QString &path);
    // True when the test was written.
    bool saveTest();
    bool saveTestAs();
    QString saveFolder() const;
    bool isCatalogueRoot(const QString &folder) const;
    // The file the author chose in the save dialog; nothing when cancelled.
    std::optional<QString> askSavePath();
    bool writeTest(const QString &path);
    void runTest();
    void checkTest();
    void editWelcome();
    void newQuestion();
    void newQuestionOfKind(TQuestionKind kind);
    void duplicateQuestion();
    void deleteQuestion();
    void moveQuestion(bool forward);
    void editSettings(const std::function<bool(TKVTest &)> &edit);
    void helpNotInstalled();
    void showCategories();
    void showExport();
    // "Импорт вопросов..." and the exports for other systems (MainWindowInterchange.cpp).
    void createInterchangeActions(QMenu *file);
    void importQuestions();
    void exportForOtherSystem(int format);

    layout::Places m_places;
    TCreatorOptions m_options;
    QString m_chosenLanguage;
    WorkshopServices m_services;
    TKVTest m_test;
    int m_currentIndex = -1;
    bool m_modified = false;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_startPanel = nullptr;
    QWidget *m_questionPanel = nullptr;
    QSplitter *m_questionSplitter = nullptr;
    FoldPanel *m_editorPanel = nullptr;
    TQuestionTextEditor *m_questionEditor = nullptr;
    TAnswerPanels *m_answers = nullptr;
    FoldPanel *m_optionsPanel = nullptr;
    FoldPanel *m_commentPanel = nullptr;
    QSpinBox *m_price = nullptr;
    QPlainTextEdit *m_hint = nullptr;
    QPlainTextEdit *m_comment = nullptr;
    QLabel *m_currentNumber = nullptr;
    QLabel *m_questionTotal = nullptr;
    bool m_showing = false;

    TFNewQ *m_newQuestion = nullptr;
    TFSecurity *m_security = nullptr;
    TFGeneralOpt *m_general = nullptr;
    TFTimeDlg *m_time = nullptr;
    TFCriteriesNew *m_criteria = nullptr;
    TFCheckBug *m_checkWindow = nullptr;
    ui::TFAbout *m_about = nullptr;
    ui::ManualHelp *m_help = nullptr;
    TFCategories *m_categories = nullptr;
    TFEditor *m_welcomeEditor = nullptr;
    TFExport *m_export = nullptr;
    TFPrintVariants *m_printVariants = nullptr;
    TFImportSummary *m_importSummary = nullptr;
};
