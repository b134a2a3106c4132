/*
 * Shows the outcome of a finished attempt in a frameless window and, if the settings ask for it,
 * starts the tester again on closing. The constructor builds all the rows and decides from the
 * settings which are visible; setAttempt() and setAllowedTime() then fill them in, before the
 * window is shown. showEvent() plays the alarm, fits the size and centres the window. The buttons,
 * keys and title bar all lead through reject() to done(), where the restart happens once.
 */
#include "tester/ResultsWindow.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "results/Attempt.h"
#include "tester/TitleBar.h"
#include "tester/core/Messages.h"
#include "ui/ColorScheme.h"
#include "ui/HtmlLabel.h"
#include "ui/NamedLabel.h"
#include "ui/Sound.h"

#include <QCoreApplication>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FResults");
void log(const QString &text)
{
    LogEvent(kTitle, text);
}

// The default Starter. A plain two-argument function is needed because QProcess::startDetached()
// is overloaded and has further defaulted parameters, so it can't be stored in the std::function
// by name.
bool startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

}  // namespace

// Uses integers throughout. The sign is taken off first and put back at the end, so -3 of 8 gives
// -38 just as 3 of 8 gives 38.
int RoundedPercent(qint64 earned, qint64 total)
{
    if (total == 0)
        return 0;
    qint64 numerator = earned * 100, denominator = total;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const qint64 magnitude = negative ? -numerator : numerator;
    qint64 quotient = magnitude / denominator;
    // Twice the remainder against the denominator tells below, at or above one half without
    // fractions. 3 of 8 is 300 / 8 = 37 remainder 4: 8 equals 8 and 37 is odd, so 38. 1 of 8 is 12
    // remainder 4, and the even 12 stays. 2 of 3 is 66 remainder 2: 4 exceeds 3, so 67.
    const qint64 twiceRemainder = 2 * (magnitude % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 == 1))
        ++quotient;
    return int(negative ? -quotient : quotient);
}

// The options are held by reference and must outlive the window, since done() reads Restart from
// them on closing. The visible parts are settled here and don't follow later changes to the
// options.
TFResults::TFResults(const TShowOptions &options, ui::StyleManager *styles, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_options(options)
    , m_starter(startDetached)
    , m_playSound(ui::PlaySoundFile)
    , m_alarmFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds/Alarm.wav"))
    , m_title(new TitleBar(QStringLiteral("LCaption"), this))
    , m_denied(new ui::HtmlLabel(QStringLiteral("Просмотр результатов запрещен."), this))
    , m_close(new QPushButton(QStringLiteral("Закрыть"), this))
{
    setObjectName(QStringLiteral("FResults"));
    setWindowTitle(QStringLiteral("Результаты тестирования"));
    log(QStringLiteral("CREATE"));
    // Must come before the visibility settings below, which use the labels this creates.
    m_details = buildDetails();
    m_title->setCaption(QStringLiteral("Тема"));
    m_title->addButton(TitleBar::Button::Close, QStringLiteral("BtnCloseUp"));
    connect(m_title, &TitleBar::closeClicked, this, &QDialog::reject);
    m_denied->setObjectName(QStringLiteral("Panel1"));
    m_denied->setAlignment(Qt::AlignCenter);
    m_denied->setMinimumWidth(260);
    connect(m_denied, &ui::HtmlLabel::clicked, this, &QDialog::reject);
    m_close->setObjectName(QStringLiteral("BtnClose"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    m_details->setVisible(options.Results);
    m_denied->setVisible(!options.Results);
    m_right->parentWidget()->setVisible(options.ShowTrueFalseRez);
    m_wrong->parentWidget()->setVisible(options.ShowTrueFalseRez);
    m_balls->parentWidget()->setVisible(options.ShowBallsPercRez);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 6, 9, 9);
    body->addWidget(m_details);
    body->addWidget(m_denied);
    body->addWidget(m_close, 0, Qt::AlignHCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addLayout(body);
    // Ties the window's size to the layout's size hint, so it follows rows being shown or hidden
    // and can't be changed by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (styles)
        styles->addWindow(this);
}

TFResults::~TFResults()
{
    log(QStringLiteral("DESTROY"));
}

// Returns only the value label. The row is its parent, which is why other methods show, hide or
// colour a whole row through parentWidget().
QLabel *TFResults::addRow(QWidget *parent, const QString &rowName, const QString &caption, const QString &valueName)
{
    auto *row = new ui::CaptionedRow(caption, parent);
    row->setObjectName(rowName);
    auto *value = new QLabel(row);
    value->setObjectName(valueName);
    row->addWidget(value);
    parent->layout()->addWidget(row);
    return value;
}

QWidget *TFResults::buildDetails()
{
    auto *pan = new QWidget(this);
    pan->setObjectName(QStringLiteral("Pan"));
    new QVBoxLayout(pan);
    pan->layout()->setContentsMargins(0, 0, 0, 0);
    m_all = addRow(pan, QStringLiteral("PAllQ"), QStringLiteral("Вопросов всего:  "), QStringLiteral("LAllq"));
    m_asked = addRow(pan, QStringLiteral("PZadanoQ"), QStringLiteral("Задано вопросов:  "), QStringLiteral("LZadanoQ"));
    m_right = addRow(pan, QStringLiteral("PRightQ"), QStringLiteral("Правильных ответов:  "), QStringLiteral("LRightQ"));
    m_right->parentWidget()->setStyleSheet(QStringLiteral("color: #008000;"));
    m_wrong = addRow(pan, QStringLiteral("PLeftQ"), QStringLiteral("Неверных ответов:  "), QStringLiteral("LLeftQ"));
    m_wrong->parentWidget()->setStyleSheet(QStringLiteral("color: #C00000;"));
    m_balls = addRow(pan, QStringLiteral("PBalls"), QStringLiteral("Набрано баллов:  "), QStringLiteral("LBalls"));
    m_mark = new ui::HtmlLabel(QStringLiteral("<b>Ваша оценка:<b>"), pan);
    m_mark->setObjectName(QStringLiteral("LMark"));
    m_mark->setMinimumWidth(260);
    pan->layout()->addWidget(m_mark);

    auto *time = new QGroupBox(QStringLiteral("Время прохождения"), pan);
    time->setObjectName(QStringLiteral("GBTime"));
    new QVBoxLayout(time);
    m_date = addRow(time, QStringLiteral("PDate"), QStringLiteral("Дата теста:  "), QStringLiteral("LDate"));
    m_timer = new QLabel(QStringLiteral("Тест был завершен по таймеру"), time);
    m_timer->setObjectName(QStringLiteral("LTimer"));
    m_timer->hide();
    time->layout()->addWidget(m_timer);
    m_elapsed = addRow(time, QStringLiteral("PElapsedTime"), QStringLiteral("Время прохождения:  "),
                       QStringLiteral("LElapsedTime"));
    m_allowed = addRow(time, QStringLiteral("PAllowedTime"), QStringLiteral("Отведено времени:  "),
                       QStringLiteral("LAllowedTime"));
    // Stays hidden until setAllowedTime() gets a text that isn't empty.
    m_allowed->parentWidget()->hide();
    pan->layout()->addWidget(time);
    return pan;
}

// The two question counts come from the test's own details, while the right and wrong answers,
// points and mark come from SummarizeAttempt(). Texts from the test are Windows-1251 and are
// converted for display.
void TFResults::setAttempt(const TKVTest &test, const QVector<TShowQuestionsItem> &items, const QString &elapsedText,
                           bool timedOut)
{
    const TTestDetails &details = test.Header.Details;
    const AttemptSummary summary = SummarizeAttempt(test, items);
    m_title->setCaption(cp1251::toUnicode(details.Name));
    m_all->setText(QString::number(details.QuestionCount));
    m_asked->setText(QString::number(details.AskCount));
    m_right->setText(QString::number(summary.right));
    m_wrong->setText(QString::number(summary.questions - summary.right));
    // For example, 7 points of 8 read "7(88%)": 87.5 is an exact half and goes to the even 88.
    m_balls->setText(QStringLiteral("%1(%2%)").arg(summary.points).arg(RoundedPercent(summary.points, summary.total)));
    m_mark->setCaption(QStringLiteral("<b>") + cp1251::toUnicode(details.MarkCaption) + QStringLiteral("</b>") +
                       markText(summary.mark));
    // This is the day on which the window is filled, not a date taken from the attempt.
    m_date->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    m_elapsed->setText(elapsedText);
    m_timer->setVisible(timedOut);
}

void TFResults::setAllowedTime(const QString &text)
{
    m_allowed->setText(text);
    m_allowed->parentWidget()->setVisible(!text.isEmpty());
}

void TFResults::showEvent(QShowEvent *event)
{
    log(QStringLiteral("INIT"));
    m_playSound(m_alarmFile);
    log(QStringLiteral("END INIT"));
    // Sized to what it shows: the timer line is there only after a time-out.
    for (QWidget *w = m_timer; w != this; w = w->parentWidget())
        w->updateGeometry();
    // Applies the new size hint now, so that the centring below works with the final size. The
    // loop above has marked the layouts from the timer line up to the window as out of date.
    layout()->activate();
    QDialog::showEvent(event);
    centerOnScreen(this);
}

void TFResults::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// accept() and reject() both end here, so this one override covers each way of closing. m_closed
// is set before the restart, so a second call can't start another tester.
void TFResults::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        if (m_options.Restart)
            restart();
    }
    QDialog::done(result);
}

// The log is closed before the new process is started, so the message has to be written first. The
// path from setTestFile() is the only argument and must be set before the window closes.
void TFResults::restart()
{
    log(QStringLiteral("ReExecute application (ShutDown LOGGING)"));
    CloseEventLog();
    m_starter(QCoreApplication::applicationFilePath(), {m_testFile});
}
