/*
 * Lets the time limit of a test be switched on or off and typed as hours, minutes and seconds.
 * edit() turns the stored limit into the text of the field and runs the dialog; OK leads to
 * confirm(), which checks the text and leaves the result in m_confirmedLimit, from where edit()
 * writes it to the test. A limit of 0 stands for no limit.
 */
#include "workshop/TimeDialog.h"

#include "common/DateTime.h"
#include "common/EventLog.h"
#include "common/Format.h"
#include "ui/DialogButtons.h"
#include "ui/MessageService.h"
#include "workshop/core/Messages.h"
#include "ui/NamedLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("FTimeDlg");

// Up to two digits of hours, then minutes and seconds of one or two digits, the last digit of
// each required; the colons stay in the text.
const QString kTimeMask = QStringLiteral("00:09:09;_");

// A time of day typed as h:m:s, or nothing when a part is missing or out of range.
std::optional<qint64> parseTimeOfDay(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    constexpr int kLimits[3] = {24, 60, 60};
    qint64 seconds = 0;
    for (int i = 0; i < 3; ++i) {
        QString digits = parts.at(i);
        // displayText() still holds the mask's blanks, so "_1" becomes 1 here.
        digits.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
        // Both digits of the hours are optional: none means no hours.
        if (i == 0 && digits.isEmpty())
            digits = QStringLiteral("0");
        bool ok = false;
        const int value = digits.toInt(&ok);
        if (!ok || value < 0 || value >= kLimits[i])
            return std::nullopt;
        // Each part shifts the sum by 60: 01:30:05 gives 1, then 90, then 5405 seconds. The limits
        // allow 23:59:59 at most, which is 86399.
        seconds = seconds * 60 + value;
    }
    return seconds;
}

QString timeText(double limit)
{
    // A negative limit is shown as 00:00:00; 5405 seconds come out as 01:30:05.
    const qint64 total = std::max<qint64>(0, datetime::toSeconds(limit));
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TFTimeDlg::TFTimeDlg(QWidget *parent)
    : QDialog(parent)
    , m_limited(new QCheckBox(QStringLiteral("Временные рамки:"), this))
    , m_time(new QLineEdit(this))
{
    setObjectName(kTitle);
    setWindowTitle(QStringLiteral("Время на тест"));
    LogEvent(kTitle, QStringLiteral("CREATE"));

    QLabel *note = ui::namedLabel(QStringLiteral("LNote"), QStringLiteral("Эта опция устанавливает общее время для прохождения теста."), this);
    note->setWordWrap(true);
    m_limited->setObjectName(QStringLiteral("TimeCheck"));
    m_time->setObjectName(QStringLiteral("EditTime"));
    m_time->setInputMask(kTimeMask);
    m_time->setMaximumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("000:00:000")) + 16);
    // This reacts only when the box changes, so edit() also sets the state of the field itself: a
    // new box is unchecked, and a limit of 0 would raise no signal.
    connect(m_limited, &QCheckBox::toggled, m_time, &QWidget::setEnabled);

    const ui::DialogButtons dialogButtons =
        ui::okCancelButtons(this, QStringLiteral("Ок"), QStringLiteral("OKBtn"), QStringLiteral("CancelBtn"));
    QPushButton *ok = dialogButtons.ok;
    QHBoxLayout *buttons = dialogButtons.row;
    connect(ok, &QPushButton::clicked, this, &TFTimeDlg::confirm);

    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(m_limited);
    timeRow->addWidget(m_time);
    timeRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(timeRow);
    layout->addLayout(buttons);
    setMinimumWidth(340);
}

TFTimeDlg::~TFTimeDlg()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

bool TFTimeDlg::edit(TKVTest &test)
{
    const double limit = test.Header.Details.TimeLimit;
    m_limited->setChecked(limit != 0);
    m_time->setEnabled(limit != 0);
    m_time->setText(timeText(limit));
    if (exec() != QDialog::Accepted)
        return false;
    test.Header.Details.TimeLimit = m_confirmedLimit;
    return true;
}

void TFTimeDlg::confirm()
{
    // With the box off the text is not looked at, so a half-typed time does not stop OK.
    if (!m_limited->isChecked()) {
        m_confirmedLimit = 0;
        accept();
        return;
    }
    // The mask makes sure that the required digits are there, but 00:75:00 passes it; the range is
    // left to parseTimeOfDay().
    const std::optional<qint64> seconds =
        m_time->hasAcceptableInput() ? parseTimeOfDay(m_time->displayText()) : std::nullopt;
    if (!seconds) {
        ui::messages().error(formatMessage(creatorText("sInvalidTime"), {m_time->displayText()}));
        m_time->setFocus();
        return;
    }
    // Kept in a member, as edit() writes the test only after exec() has returned accepted.
    m_confirmedLimit = datetime::fromSeconds(*seconds);
    accept();
}
