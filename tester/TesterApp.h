#pragma once

#include "common/InstallLayout.h"
#include "results/AttemptSignals.h"
#include "results/LiveCommands.h"
#include "results/UserApi.h"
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
    const TTestUser &user() const { return m_user; }
    // The status of the attempt in the room's live folder: written every beat and removed a
    // while after the end (the program's clock runs it; tests call it).
    void liveBeat();
    // The status file of this attempt; empty when nothing is written (education, preview).
    QString liveStatusFile() const;
    // The teacher's commands for this attempt, read on the beat in a control attempt, and the
    // learner's extra time come from the teachers' folder (a test puts in the rule that decides
    // whom to believe).
    void setCommandTrust(live::CommandTrust trust);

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
    // The time the attempt is given: for a recorded attempt with the learner's extra time
    // added to the limit of a timed test, of which the learner is told.
    void applyExtraTime();
    void prepareWindow(const QString &path);
    void recordStart();
    // The time allowed, kept with the recorded attempt as it starts (anything kept under its
    // number before is forgotten).
    void keepAllowedTime();
    void keepAddedTime(int minutes);
    // The time allowed as the attempt ends, with time added to it meanwhile.
    attemptsignals::AllowedTime allowedAtEnd() const;
    void startLiveStatus();
    live::Status liveStatus() const;
    // Whom to believe that a file of the teachers' folder comes from a teacher.
    teachers::Trust teachersTrust() const;
    // What an earlier run wrote in this attempt's status file: its commands stay applied.
    QVector<live::Applied> appliedBefore() const;
    void applyCommand(const live::Command &command);
    void keepAboveMainWindow(QWidget *window) const;
    void finishAttempt(bool timedOut);
    void recordEnd(bool timedOut, const QVector<TShowQuestionsItem> &items);
    // The learner's leavings of the tester's windows, kept with the recorded attempt.
    void keepSignals();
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
    attemptsignals::AllowedTime m_allowed;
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
    std::unique_ptr<live::StatusWriter> m_live;
    std::unique_ptr<live::CommandInbox> m_commands;
    std::optional<live::CommandTrust> m_commandTrust;
    bool m_endedByTeacher = false;
    QString m_groupName;
    live::State m_liveState = live::State::Answering;
    QTimer *m_liveTimer = nullptr;
};
