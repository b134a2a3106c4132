#pragma once

#include "results/AttemptSession.h"
#include "testdoc/KVTest.h"
#include "testdoc/QuestionOrder.h"
#include "tester/core/Options.h"

#include <QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTimer;
class MatchingBoard;
class TitleBar;
namespace ui {
class HtmlLabel;
class TJvLEDScrollingWindow;
}

// The attempt window: one question at a time with the answer controls of its kind, the
// accept/hint/move buttons, the answer indicators and the two clocks. It shows what its attempt
// session decides and passes the learner's answers, moves and leavings in; the results window
// belongs to the caller, reached through the hooks.
class TFMain : public QWidget
{
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QByteArray &hintText)> showHint;       // modal
        std::function<void(const QByteArray &descriptionRtf)> showWelcome;  // modal
        std::function<void(bool timedOut)> finish;  // the attempt has ended: show the results
        std::function<void()> showAbout;
    };

    // The window of an attempt that records nothing (a trial of the window itself).
    TFMain(TKVTest &test, const TShowOptions &options, RandomSource random, QWidget *parent = nullptr);
    // The window of the session's attempt.
    TFMain(AttemptSession &session, const TShowOptions &options, QWidget *parent = nullptr);
    ~TFMain() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void setEducation(bool education) { m_session.setEducation(education); }
    bool education() const { return m_session.education(); }
    void setInfo(const QString &caption);
    // A word of the teacher's to the learner, shown after the info caption until the next one.
    void setNotice(const QString &notice);
    // The teacher's commands, applied by the session: more time on the clock, told to the
    // learner; the end now, shown as when time runs out.
    void showAddedTime(int minutes);
    void endByTeacher();
    // Shows or hides the header, clock, counter and indicator panels by the settings.
    void applyPanelOptions();
    void setTestFile(const QString &path) { m_testFile = path; }
    const QString &testFile() const { return m_testFile; }

    // Picks the questions, shows the first one, the description when the test asks for it, and
    // starts the clock.
    void startAttempt();

    int current() const { return m_session.current(); }
    const QVector<TShowQuestionsItem> &items() const { return m_session.items(); }
    const AttemptClock &clock() const { return m_session.clock(); }
    QString elapsedText() const;
    QString remainingText() const;
    bool finished() const { return m_session.finished(); }
    int answeredCount() const { return m_session.answeredCount(); }
    // How often the learner left the tester's windows during the attempt, and for how many
    // seconds of the attempt clock in all.
    int focusLosses() const { return m_session.focusLosses(); }
    qint64 secondsAway() const { return m_session.secondsAway(); }
    QTimer *timer() const { return m_timer; }

public Q_SLOTS:
    // One second of the attempt clock.
    void TimerTimer();
    void BtnCheckClick();
    void BtnNextClick();
    void BtnHintClick();
    void BtnForwardClick();
    void BtnBackClick();
    void LEDClick(int index);
    // The program's windows gained or lost the focus as a whole.
    void applicationStateChanged(Qt::ApplicationState state);

private:
    // The session is either the window's own or the caller's (shared).
    TFMain(std::unique_ptr<AttemptSession> own, AttemptSession *shared, const TShowOptions &options,
           QWidget *parent);
    QWidget *buildHeader();
    QWidget *buildButtons();
    QWidget *buildIndicators();
    void buildQuestionPages();
    QWidget *questionPage(const QString &name, QTextEdit *&rich, QWidget *answerArea);
    void addFontMenu(QWidget *answerArea);
    void setAnswerFont(int points);

    void ShowQuestion(int index);
    void showRich(QTextEdit *view, const QByteArray &rtf);
    void ShowRadio(const ShownQuestion &question);
    void ShowCheck(const ShownQuestion &question);
    void ShowSopost(const ShownQuestion &question);
    void ShowEnter(const ShownQuestion &question);
    void ShowSort(const ShownQuestion &question);
    bool AnswerGiven() const;
    ShownAnswer shownAnswer() const;
    void AcceptAnswer();
    void leaveHintState();
    void moveSortItem(int step);
    void showClocks();
    // Shows the end of the attempt once: the clock stops, the answers close.
    void finish(bool timedOut);
    const TTestDetails &details() const { return m_session.test().Header.Details; }

    std::unique_ptr<AttemptSession> m_ownSession;
    AttemptSession &m_session;
    const TShowOptions &m_options;
    Hooks m_hooks;
    bool m_endShown = false;
    QString m_testFile;
    QString m_infoCaption;
    QByteArray m_pendingHint;

    TitleBar *m_titleBar = nullptr;
    ui::HtmlLabel *m_info = nullptr;
    QWidget *m_questionPanel = nullptr;
    QLabel *m_currentQuestion = nullptr;
    QLabel *m_questionCount = nullptr;
    QWidget *m_timePanel = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_remaining = nullptr;
    QWidget *m_header = nullptr;
    QStackedWidget *m_container = nullptr;
    QTextEdit *m_richRadio = nullptr;
    QTextEdit *m_richCheck = nullptr;
    QTextEdit *m_richEnter = nullptr;
    QTextEdit *m_richSopost = nullptr;
    QTextEdit *m_richSort = nullptr;
    QWidget *m_groupRadio = nullptr;
    QButtonGroup *m_radioButtons = nullptr;
    QListWidget *m_groupCheck = nullptr;
    QLineEdit *m_groupEnter = nullptr;
    MatchingBoard *m_board = nullptr;
    QListWidget *m_sortList = nullptr;
    QPushButton *m_btnCheck = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnHint = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnForward = nullptr;
    QWidget *m_indicatorPanel = nullptr;
    ui::TJvLEDScrollingWindow *m_leds = nullptr;
    QTimer *m_timer = nullptr;
    QVector<QWidget *> m_answerAreas;
};
