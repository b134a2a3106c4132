#pragma once

#include "testdoc/KVTest.h"
#include "testdoc/QuestionOrder.h"
#include "tester/core/Options.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class TitleBar;

namespace ui {
class HtmlLabel;
class StyleManager;
}  // namespace ui

// Points as a percentage of the total, rounded to the nearest integer with exact halves going
// to the even neighbour (1 of 8 is 12). A total of 0 gives 0.
int RoundedPercent(qint64 earned, qint64 total);

// "Результаты тестирования": the window that ends an attempt, with the counts, points, mark and
// time. Which parts show is decided by the settings when it is created. Closing it by any way
// starts a new tester on the same test when the settings ask for it; the caller ends the
// program once exec() returns.
class TFResults : public QDialog
{
    Q_OBJECT
public:
    // Starts a program detached; false when it could not be started.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;
    using SoundPlayer = std::function<void(const QString &path)>;

    // styles may be null; the window then keeps the standard look.
    TFResults(const TShowOptions &options, ui::StyleManager *styles = nullptr, QWidget *parent = nullptr);
    ~TFResults() override;

    // Fills the window from the finished attempt. elapsedText is the attempt window's clock.
    void setAttempt(const TKVTest &test, const QVector<TShowQuestionsItem> &items, const QString &elapsedText,
                    bool timedOut);
    // "Отведено времени": the time the attempt was given; an empty text hides the line.
    void setAllowedTime(const QString &text);
    // The test file a restart opens.
    void setTestFile(const QString &path) { m_testFile = path; }
    void setStarter(Starter starter) { m_starter = std::move(starter); }
    void setSoundPlayer(SoundPlayer player) { m_playSound = std::move(player); }
    // The alarm played when the window shows; by default the one in the program's folder.
    void setAlarmFile(const QString &path) { m_alarmFile = path; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *addRow(QWidget *parent, const QString &rowName, const QString &caption, const QString &valueName);
    QWidget *buildDetails();
    void restart();

    const TShowOptions &m_options;
    Starter m_starter;
    SoundPlayer m_playSound;
    QString m_testFile;
    QString m_alarmFile;
    bool m_closed = false;

    TitleBar *m_title;
    QWidget *m_details = nullptr;
    ui::HtmlLabel *m_denied;
    QLabel *m_all = nullptr;
    QLabel *m_asked = nullptr;
    QLabel *m_right = nullptr;
    QLabel *m_wrong = nullptr;
    QLabel *m_balls = nullptr;
    ui::HtmlLabel *m_mark = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_timer = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_allowed = nullptr;
    QPushButton *m_close;
};
