/*
 * Takes the program from its settings to a running attempt and on to the results window. start()
 * is a chain of steps, several of which may end the run: settings, welcome text, sign-in, test
 * file, mode, retake check. Their outcomes stay in members, from which beginSession() builds the
 * session and prepareWindow() the windows. Control then returns through the hooks given to the
 * attempt window and, in a control attempt, through a one-second timer. The finish hook leads to
 * finishAttempt(), which shows the results and emits finished().
 */
#include "tester/TesterApp.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "common/ParamStr.h"
#include "store/StoreMessages.h"
#include "testdoc/OptionsToken.h"
#include "testdoc/TestFile.h"
#include "tester/CatalogueDialog.h"
#include "tester/DatabaseError.h"
#include "tester/HintWindow.h"
#include "tester/MainWindow.h"
#include "tester/ModeDialog.h"
#include "tester/OptionsDialog.h"
#include "tester/ResultsWindow.h"
#include "tester/SignInDialog.h"
#include "tester/TitleBar.h"
#include "tester/WelcomeWindow.h"
#include "tester/WindowPrompts.h"
#include "tester/core/Messages.h"
#include "ui/AboutBox.h"
#include "ui/ColorScheme.h"
#include "ui/DialogMessageService.h"
#include "ui/Language.h"
#include "ui/LanguageReport.h"
#include "ui/ManualHelp.h"
#include "ui/ManualViewer.h"
#include "ui/MessageService.h"
#include "ui/ProgramName.h"
#include "ui/TestFileDialogs.h"
#include "ui/TooLargeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>
#include <QWindow>

namespace {

constexpr auto kForm = "FMain";

void log(const QString &text)
{
    LogEvent(QString::fromLatin1(kForm), text);
}

}  // namespace

TesterApp::TesterApp(layout::Places places, QStringList arguments, Services services)
    : m_places(std::move(places))
    , m_arguments(std::move(arguments))
    , m_services(std::move(services))
{
    ResetTest(m_test);
    // Follows the reset so that the reset cannot undo it; loadTest() later passes this same object
    // to OpenTest().
    m_test.AskPassword = false;
}

// Defined here because the header only forward-declares several types held by unique_ptr. Members
// die in reverse order of declaration: the two windows go before the style manager, the
// translation and the session they were made with, so keep that order in the header.
TesterApp::~TesterApp() = default;

QString TesterApp::alarmFile() const
{
    return m_places.dataFilePath(QStringLiteral("Sounds/Alarm.wav"));
}

// The database interface and the attempt session both get this path, so their files share one
// folder. start() creates it only when DumpData is on and the run is no preview.
QString TesterApp::offlineFolder() const
{
    return m_places.data + QStringLiteral("tdata/");
}

ui::AboutInfo TesterApp::testerAboutInfo()
{
    ui::AboutInfo info;
    info.description = QStringLiteral("Тестер");
    info.details = QStringLiteral("Программа тестирования знаний");
    return info;
}

QString TesterApp::previewCaption()
{
    return testerText("sPreview");
}

// An empty folder means the data folder itself, an absolute one stays as it is, and a relative one
// is appended. With data "C:/suite/", "base/" becomes "C:/suite/base/"; nothing inserts a
// separator, so the data path has to end with one.
QString TesterApp::resolved(const QString &folder) const
{
    return folder.isEmpty() || QDir::isAbsolutePath(folder) ? (folder.isEmpty() ? m_places.data : folder) : m_places.data + folder;
}

bool TesterApp::start()
{
    LoadOptions(m_options, m_places.settings + QStringLiteral("tester.ini"));
    ui::reportTooLarge(m_places.settings + QStringLiteral("tester.ini"));
    ui::installInterfaceLanguage(m_options.Language);
    const TParamStr params(QLatin1Char('/'), m_arguments);
    // Before any window: at start only the messages take effect; the about box translates
    // the windows when it is shown.
    m_translation = std::make_unique<ui::TTranslateModule>(
        ui::languageFilePath(m_places, m_options.Language, QStringLiteral("tester.lang")),
        QVector<MessageRegistry *>{&testerStrRes(), &typesStrRes(), &storeStrRes()});
    // Message boxes without a caption of their own show the program's name.
    ui::setProgramName(testerText("sApplicationTitle"));
    // The windows come later, one at a time: each is translated as it is made.
    m_translation->translateWindowsWhenShown();
    // F1 in any of the tester's windows, the settings dialog included.
    m_help = std::make_unique<ui::ManualHelp>(
        ui::HelpProgram::Tester, [this] { return m_options.Language; },
        [] { ui::messages().information(testerText("sHelpNoFount")); });
    m_help->watchHelpKey();
    // The learner stays in the test: the attempt window keeps the manual in front of it.
    m_help->readInsideWindowsKeptOnTop();
    // Comes before the switches are applied, so the settings dialog edits what the settings file
    // holds and not the values of this one run.
    if (settingsRun(params))
        return false;
    // Switches take effect before the database and the catalogue are used, so one run keeps
    // one database folder from its start to its end.
    ApplyOptionSwitches(m_options, params);
    // Resolved after the switches, so that a folder changed by one is treated the same way. The
    // prompts, the database interface and the session all receive the resolved DBDir.
    m_options.TestDir = resolved(m_options.TestDir);
    m_options.DBDir = resolved(m_options.DBDir);
    m_styles = std::make_unique<ui::StyleManager>();
    m_styles->setTheme(m_options.Theme);
    m_preview = params.HasKey(previewSwitch());
    if (m_preview) {
        // A restart would run again without the switch, and record.
        m_options.Restart = false;
        log(QStringLiteral("Hint> preview: no sign-in, nothing recorded"));
    }
    // The offline copies go to tdata/ of the suite's data; a missing folder must not lose them.
    if (m_options.DumpData && !m_preview)
        QDir().mkpath(offlineFolder());
    m_prompts = std::make_unique<WindowPrompts>();
    m_prompts->setDatabaseFolder(m_options.DBDir);
    // Needs m_prompts to exist already. In a preview the object is made but not used, since
    // sign-in, the group lookup and the retake check are all passed over.
    m_api = std::make_unique<TUserAPI>(m_data, m_user, *m_prompts,
                                       TUserAPI::Settings{m_options.DBDir, m_options.DumpData,
                                                          offlineFolder()});

    log(QStringLiteral("INIT"));
    showWelcome();
    // With StripAccess on, the learner signs in before the test is chosen, so even an education
    // attempt needs a sign-in. With it off, sign-in waits until the mode is known and is asked for
    // a recorded attempt only.
    if (m_options.StripAccess && !m_preview) {
        log(QStringLiteral("Hint> StripAccess is on, INIT DB"));
        if (!signInNow())
            return false;
    }
    log(QStringLiteral("Hint> try to get FileName (/file, global, FCategories)"));
    const std::optional<QString> path = chooseTestFile(params);
    if (!path || !loadTest(*path))
        return false;
    const std::optional<bool> education = chooseEducation(params);
    // Asks whether there is an answer, not what it is: control mode is a present false and must go
    // on, while an empty optional ends the run.
    if (!education)
        return false;
    m_education = *education;
    const bool recorded = !m_education && !m_preview;
    if (!m_options.StripAccess && recorded && !signInNow())
        return false;
    // Needs both the test's name and the signed-in learner, hence its place after loading and
    // sign-in.
    if (recorded && !retestAllowed())
        return false;
    // The extra time is granted by the session, so the session comes first. It is also announced
    // before prepareWindow() starts the attempt, so reading the message takes none of the
    // learner's time.
    beginSession();
    applyExtraTime();
    prepareWindow(*path);
    return true;
}

// True means that this run was for the settings alone, whether the dialog was accepted or
// cancelled. The switch counts only when its first value equals the token; with a missing or
// different value, or an empty token, the result is false and the normal start goes on.
bool TesterApp::settingsRun(const TParamStr &params)
{
    const QStringList *values = params.KeyValues(QStringLiteral("/setoptions"));
    // The word the token is made from is unreadable in a file beyond the limits.
    if (values)
        ui::reportTooLarge(OptionsTokenFile(m_places.settings));
    const QByteArray token = OptionsToken(m_places.settings);
    if (!values || values->isEmpty() || token.isEmpty() || values->first().toLatin1() != token)
        return false;
    TFOptionsDlg dialog(m_options, m_places.settings + QStringLiteral("tester.ini"));
    dialog.setLanguagesFolder(ui::languagesHome(m_places));
    dialog.exec();
    return true;
}

// Never holds up the start: a file that fails to load is logged, and an empty text opens no
// window.
void TesterApp::showWelcome()
{
    TFWelcome welcome(m_styles.get());
    if (!welcome.loadFile(m_places.dataFilePath(QStringLiteral("intro.rtf")))) {
        log(QStringLiteral("ERROR> can't find intro.rtf."));
        return;
    }
    if (!welcome.isEmpty())
        welcome.exec();
}

// Signs in at most once per run, so a second call after a success returns at once. RegisterUser()
// is reached only if PrepareDB() succeeds, and a database error leaves the local flag false. A
// failed attempt is not remembered and can be tried again.
bool TesterApp::signInNow()
{
    if (m_signedIn)
        return true;
    bool signedIn = false;
    databaseStep([&] { signedIn = m_api->PrepareDB() && m_api->RegisterUser(); });
    m_signedIn = signedIn;
    return signedIn;
}

// True says only that the step threw no database error, not that it achieved anything; callers
// carry its own result out in a captured variable. Exceptions of other types pass through.
bool TesterApp::databaseStep(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const EDatabaseError &error) {
        showDatabaseError(QString::fromLatin1(kForm), m_options.DBDir, error);
        return false;
    }
}

std::optional<QString> TesterApp::chooseTestFile(const TParamStr &params)
{
    // "/file" without a value names no file; it does not mean the catalogue.
    const bool named = params.HasKey(QStringLiteral("/file")) || !params.GlobalParam().isEmpty();
    const QString path = params.HasKey(QStringLiteral("/file")) ? params.JoinedValues(QStringLiteral("/file"))
                                                                 : params.GlobalParam();
    if (named) {
        if (!path.isEmpty() && QFileInfo::exists(path))
            return path;
        ui::messages().error(testerText("sTestFileNotFound") + path, testerText("sErrorCaption"));
        return std::nullopt;
    }
    // The catalogue asks for the learner's group through this callback. It is empty when nobody
    // has signed in, which is also the case when StripAccess is off, because sign-in then comes
    // later; a database error leaves it empty too.
    TFCategories catalogue(m_options, [this] {
        QString group;
        if (m_signedIn)
            databaseStep([&] { group = cp1251::toUnicode(m_api->GetGroupNameByUserId(m_user.UserId)); });
        return group;
    });
    if (catalogue.exec() != QDialog::Accepted || catalogue.chosenFile().isEmpty())
        return std::nullopt;
    return catalogue.chosenFile();
}

// Three failures end here: a file error with a message of its own, a refusal or cancellation, and
// a test that opens but has no questions. Only a test with at least one question lets the start go
// on.
bool TesterApp::loadTest(const QString &path)
{
    log(QStringLiteral("Hint> preloading test"));
    ui::TestFileDialogs dialogs;
    bool loaded = false;
    try {
        loaded = OpenTest(m_test, path, dialogs);
    } catch (const TestFileError &e) {
        ui::messages().error(e.message());
        return false;
    }
    // A refused file has had its own message (or was cancelled); nothing more is said of it.
    if (!loaded)
        return false;
    if (!m_test.Questions.QuestionTable.isEmpty())
        return true;
    ui::messages().error(testerText("sTestHasNoQuestions") + path);
    return false;
}

// True is education, false is control, and an empty result ends the run. "/control" is looked at
// first and wins over "/education". If the test forbids education, "/education" leads to a
// question: Yes gives control, any other answer gives nothing. Without a switch the learner is
// asked only when education is allowed.
std::optional<bool> TesterApp::chooseEducation(const TParamStr &params)
{
    const bool allowed = m_test.Header.Security.AllowEducation;
    if (params.HasKey(QStringLiteral("/control")))
        return false;
    if (params.HasKey(QStringLiteral("/education"))) {
        if (allowed)
            return true;
        const ui::Answer answer = ui::messages().askYesNo(
            testerText("sEducationForbidden"), testerText("sControlOnly"));
        return answer == ui::Answer::Yes ? std::optional<bool>(false) : std::nullopt;
    }
    if (!allowed)
        return false;
    TFTestType mode;
    return mode.askEducation();
}

// With RetestAllow off, a test known to be untaken passes at once. For a known retake the alarm
// sounds, the lock message appears and the password is asked; when the database fails, the same
// happens without the lock message. Cancelling the password counts as a refusal.
bool TesterApp::retestAllowed()
{
    log(QStringLiteral("Hint> reTest check"));
    if (m_options.RetestAllow)
        return true;
    bool taken = false;
    // Without the database there is no telling whether this is a retake: the teacher decides.
    const bool known = databaseStep([&] { taken = m_api->FindTest(m_test.Header.Details.Name); });
    if (known && !taken)
        return true;
    if (m_services.playSound)
        m_services.playSound(alarmFile());
    if (known)
        ui::messages().message(
            testerText("sRetestLocked"));
    const std::optional<QString> code = ui::messages().askPassword({});
    return code && *code == m_options.RetestKey;
}

void TesterApp::beginSession()
{
    AttemptSession::Settings settings;
    settings.recorded = !m_education && !m_preview;
    settings.education = m_education;
    settings.dbDir = m_options.DBDir;
    settings.offlineFile = m_options.DumpData;
    settings.offlineFolder = offlineFolder();
    settings.station = QSysInfo::machineHostName();
    settings.noMark = markText(std::nullopt);
    // A rule set by setTeachersTrust() wins; otherwise it depends on whether the suite runs as a
    // portable copy or an installed one.
    settings.teachersTrust = m_teachersTrust.value_or(m_places.isPortable() ? teachers::Trust::portable()
                                                                           : teachers::Trust::installed());
    m_session = std::make_unique<AttemptSession>(m_test, SignedInUser{m_user.Name, m_user.UserId}, settings,
                                                 AttemptSession::Services{m_services.random, m_services.clock,
                                                                          [](const QString &line) { log(line); }});
}

void TesterApp::applyExtraTime()
{
    const std::optional<learnertime::ExtraTime> extra = m_session->grantExtraTime();
    if (!extra)
        return;
    // A non-zero percentage takes precedence: percent 25 is shown as a percentage, while percent 0
    // with minutes 10 is shown as minutes.
    const QString amount = extra->percent ? testerText("sExtraPercent").arg(extra->percent)
                                          : testerText("sExtraMinutes").arg(extra->minutes);
    log(QStringLiteral("Hint> extra time ") + amount);
    ui::messages().information(testerText("sExtraTime").arg(amount));
}

// Builds both windows before the attempt starts, because the finish hook uses m_results and the
// hooks must be in place by then. Needs the session, the styles and the translation.
void TesterApp::prepareWindow(const QString &path)
{
    m_main = std::make_unique<TFMain>(*m_session, m_options);
    // Before its caption gets the learner's name.
    m_translation->translateWindow(m_main.get());
    m_main->setTestFile(path);
    m_styles->addWindow(m_main.get());
    if (m_preview)
        m_main->setWindowTitle(m_main->windowTitle() + QStringLiteral(": ") + previewCaption());
    else if (m_signedIn)
        m_main->setWindowTitle(m_main->windowTitle() + QStringLiteral(": ") + cp1251::toUnicode(m_user.Name));
    if (m_preview) {
        // The workshop's trial run is an ordinary window: the workshop's test check, kept on
        // top, stays in sight over it while the teacher mends what the trial shows.
        m_main->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        m_main->setInfo(previewCaption() + QStringLiteral(" (") +
                        (m_education ? testerText("sPreviewEducation") : testerText("sPreviewControl")) +
                        testerText("sPreviewNotRecorded"));
    } else if (m_education) {
        m_main->setInfo(testerText("sEducationInfo"));
    } else {
        m_main->setInfo(testerText("sControlInfo") + cp1251::toUnicode(m_user.Name));
        // Reached by control attempts outside a preview only, so the live timer exists for no
        // others.
        recordStart();
    }
    m_results = std::make_unique<TFResults>(m_options, m_styles.get());
    m_translation->translateWindow(m_results.get());
    if (m_preview)
        m_results->setWindowTitle(m_results->windowTitle() + QStringLiteral(": ") + previewCaption());
    m_results->setTestFile(path);
    m_results->setAlarmFile(alarmFile());
    if (m_services.startDetached)
        m_results->setStarter(m_services.startDetached);
    if (m_services.playSound)
        m_results->setSoundPlayer(m_services.playSound);

    // The hooks capture this and read m_main when they are called. Each dialog is modal and lives
    // for one call.
    TFMain::Hooks hooks;
    hooks.showHint = [this](const QByteArray &hint) {
        TFHint window(m_styles.get(), m_main.get());
        window.setHint(cp1251::toUnicode(hint));
        window.exec();
    };
    hooks.showWelcome = [this](const QByteArray &description) {
        TFWelcome window(m_styles.get(), m_main.get());
        window.loadRtf(description);
        window.exec();
    };
    hooks.finish = [this](bool timedOut) { finishAttempt(timedOut); };
    hooks.showAbout = [this] {
        ui::TFAbout about(testerAboutInfo(), m_main.get());
        about.setBeforeShow([this] { translateAgain(); });
        about.exec();
    };
    m_main->setHooks(hooks);
    // Gives a maximised window a size to go back to.
    m_main->resize(800, 600);
    centerOnScreen(m_main.get());
    if (m_options.Maximize)
        m_main->showMaximized();
    else
        m_main->show();
    m_main->startAttempt();
}

void TesterApp::translateAgain()
{
    // The captions were translated when the windows were made and have since been given the
    // learner's name or the preview mark, which a second translation must not take away.
    const QString mainCaption = m_main->windowTitle();
    const QString resultsCaption = m_results->windowTitle();
    m_translation->translateWindows();
    m_main->setWindowTitle(mainCaption);
    m_results->setWindowTitle(resultsCaption);
}

// Stands in for start(), so it makes the translation and the options itself, with no language
// file. The windows are locals that must still exist when the report runs at the end; none is
// shown here.
int TesterApp::reportLanguage()
{
    // The settings file is not written: the defaults are enough to build the windows.
    SetDefaultOptions(m_options);
    m_translation = std::make_unique<ui::TTranslateModule>(
        QString(), QVector<MessageRegistry *>{&testerStrRes(), &typesStrRes(), &storeStrRes()});
    m_prompts = std::make_unique<WindowPrompts>();
    TFMain main(m_test, m_options, m_services.random);
    TFResults results(m_options);
    TFCategories catalogue(m_options, [] { return QString(); });
    TFTestType mode;
    TFHint hint;
    TFWelcome welcome;
    TFDBUsers signIn(m_data);
    TFOptionsDlg settings(m_options, QString());
    ui::TFAbout about(testerAboutInfo());
    ui::TFManual manual;
    // The password dialog belongs to the message service, so it is created only if the service in
    // use is the one with dialogs.
    if (auto *dialogs = dynamic_cast<ui::DialogMessageService *>(&ui::messages()))
        dialogs->passwordDialog();
    return ui::runLanguageReport(m_arguments, *m_translation);
}

void TesterApp::recordStart()
{
    for (const RecordProblem &problem : m_session->recordStart()) {
        tell(problem);
        // A database error does not stop the attempt; with offline copies on, the learner is also
        // told that work goes on without the database.
        if (problem.kind == RecordProblem::Kind::DatabaseError && m_options.DumpData)
            ui::messages().message(testerText("sGoOnWithoutDatabase"));
    }
    m_liveTimer = new QTimer(this);
    m_liveTimer->setInterval(1000);
    connect(m_liveTimer, &QTimer::timeout, this, &TesterApp::liveBeat);
    m_liveTimer->start();
}

void TesterApp::tell(const RecordProblem &problem)
{
    switch (problem.kind) {
    case RecordProblem::Kind::DatabaseUnavailable: m_prompts->showMessage(TUserAPI::sCantPrepareDB()); break;
    case RecordProblem::Kind::AttemptMissing: m_prompts->showMessage(TUserAPI::sAddInfoFailed()); break;
    // The error is dereferenced for this kind only, so a problem of this kind must carry one.
    case RecordProblem::Kind::DatabaseError: showDatabaseError(QString::fromLatin1(kForm), m_options.DBDir, *problem.error); break;
    }
}

// Has to be called before start(), because beginSession() reads the value once.
void TesterApp::setTeachersTrust(teachers::Trust trust)
{
    m_teachersTrust = std::move(trust);
}

// Does nothing until both session and window exist, as it can be called from outside. AddTime
// shows the added minutes; any other command ends the attempt.
void TesterApp::liveBeat()
{
    if (!m_session || !m_main)
        return;
    for (const live::Command &command : m_session->beat()) {
        if (command.kind == live::CommandKind::AddTime)
            m_main->showAddedTime(command.minutes);
        else
            m_main->endByTeacher();
    }
}

QString TesterApp::liveStatusFile() const
{
    return m_session ? m_session->liveStatusFile() : QString();
}

// Each problem is told first; the place of the offline file is added only if there was a problem
// and the file really exists.
void TesterApp::tellEndProblems()
{
    const RecordProblems &problems = m_session->endProblems();
    for (const RecordProblem &problem : problems)
        tell(problem);
    if (problems.isEmpty())
        return;
    // The offline file is written before the database is touched; say where the result is.
    const QString file = m_session->offlineFile();
    if (!file.isEmpty() && QFileInfo::exists(file))
        ui::messages().message(testerText("sResultSavedInFile").arg(QDir::toNativeSeparators(file)));
}

void TesterApp::keepAboveMainWindow(QWidget *window) const
{
    // The main window stays on top of every other window; a window that is not its transient
    // opens behind it, where the learner can neither see nor close it.
    window->winId();
    // winId() above forces the native window into being; before that windowHandle() would be null.
    // This must happen before the window is shown.
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(m_main->windowHandle());
}

// Tells problems first, then a teacher's ending, then shows the results. The live timer is left
// running, so beats go on while exec() keeps the results open. finished() comes only after that
// window closes.
void TesterApp::finishAttempt(bool timedOut)
{
    tellEndProblems();
    // Told once the attempt is recorded: the learner's click holds up nothing.
    if (m_session->ending() == AttemptSession::End::EndedByTeacher)
        ui::messages().information(testerText("sTeacherEnded"));
    m_results->setAttempt(m_test, m_session->items(), m_main->elapsedText(), timedOut);
    m_results->setAllowedTime(attemptsignals::allowedTimeText(m_session->allowedAtEnd()));
    keepAboveMainWindow(m_results.get());
    m_results->exec();
    Q_EMIT finished();
}
