#pragma once

#include "common/InstallLayout.h"
#include "results/AttemptSession.h"
#include "store/DBData.h"
#include "testdoc/KVTest.h"
#include "tester/core/Options.h"
#include "ui/AboutBox.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTimer;
class QWidget;
class TFMain;
class TFResults;
class WindowPrompts;
class TParamStr;
namespace ui {
class ManualHelp;
class StyleManager;
class TTranslateModule;
}

// The tester's start: settings, switches, the settings-only run, and the preparation of an
// attempt (welcome text, sign-in, choice and loading of the test, mode, retake check, the record
// of the unfinished attempt) before the attempt window is shown.
class TesterApp : public QObject
{
    Q_OBJECT
public:
    // Things a test replaces: the random source, how programs are started, how sounds play.
    struct Services {
        RandomSource random = systemRandomSource();
        std::function<bool(const QString &program, const QStringList &arguments)> startDetached;
        std::function<void(const QString &path)> playSound;
        live::Clock clock = &QDateTime::currentDateTime;
    };

    // places: where the suite's files are; arguments: after the program path.
    TesterApp(layout::Places places, QStringList arguments, Services services);
    ~TesterApp() override;

    // The switch of the workshop's trial run.
    static QString previewSwitch() { return QStringLiteral("/preview"); }

    // Runs the start. False when the program is to end (settings run done, cancelled, refused).
    bool start();
    // Creates every window without showing it and prints what a language file reaches (the
    // switches of ui::isLanguageReportRun); the exit code.
    int reportLanguage();

    const TShowOptions &options() const { return m_options; }
    TFMain *mainWindow() const { return m_main.get(); }
    TFResults *resultsWindow() const { return m_results.get(); }
    // The learner, and once the attempt has begun its number and start.
    const TTestUser &user() const { return m_session ? m_session->learner() : m_user; }
    // The status of the attempt in the room's live folder: written every beat and removed a
    // while after the end (the program's clock runs it; tests call it).
    void liveBeat();
    // The status file of this attempt; empty when nothing is written (education, preview).
    QString liveStatusFile() const;
    // The teacher's commands for this attempt, read on the beat in a control attempt, and the
    // learner's extra time come from the teachers' folder (a test puts in the rule that decides
    // whom to believe).
    void setTeachersTrust(teachers::Trust trust);

Q_SIGNALS:
    // The attempt is over and its results window closed: the program ends.
    void finished();

private:
    bool settingsRun(const TParamStr &params);
    void showWelcome();
    bool signInNow();
    std::optional<QString> chooseTestFile(const TParamStr &params);
    bool loadTest(const QString &path);
    std::optional<bool> chooseEducation(const TParamStr &params);
    bool retestAllowed();
    void beginSession();
    // The time the attempt is given: for a recorded attempt with the learner's extra time
    // added to the limit of a timed test, of which the learner is told.
    void applyExtraTime();
    void prepareWindow(const QString &path);
    void recordStart();
    void keepAboveMainWindow(QWidget *window) const;
    void finishAttempt(bool timedOut);
    // Tells what failed in the register as the attempt ended, and where its result is kept.
    void tellEndProblems();
    void tell(const RecordProblem &problem);
    // Runs a step of the results database; a database error is shown and logged, and false
    // returned, so the run goes on as far as it can.
    bool databaseStep(const std::function<void()> &step);
    QString resolved(const QString &folder) const;
    // Taken from the suite's data files, wherever the tester was started from.
    QString alarmFile() const;
    QString offlineFolder() const;
    static QString previewCaption();
    static ui::AboutInfo testerAboutInfo();
    // The about box translates the windows again each time it is shown.
    void translateAgain();

    layout::Places m_places;
    QStringList m_arguments;
    Services m_services;
    TShowOptions m_options;
    TKVTest m_test;
    TDBData m_data;
    TTestUser m_user;
    std::unique_ptr<AttemptSession> m_session;
    std::unique_ptr<WindowPrompts> m_prompts;
    std::unique_ptr<TUserAPI> m_api;
    bool m_signedIn = false;
    bool m_education = false;
    // "/preview": the workshop's trial run; nobody signs in and nothing is recorded.
    bool m_preview = false;
    std::unique_ptr<ui::TTranslateModule> m_translation;
    std::unique_ptr<ui::ManualHelp> m_help;
    std::unique_ptr<ui::StyleManager> m_styles;
    std::unique_ptr<TFMain> m_main;
    std::unique_ptr<TFResults> m_results;
    std::optional<teachers::Trust> m_teachersTrust;
    QTimer *m_liveTimer = nullptr;
};
