/*
 * Offers two exclusive modes as radio buttons and reports the choice as a boolean. The caller runs
 * it through askEducation(), which blocks until the dialog closes and then reads the buttons.
 */
#include "tester/ModeDialog.h"

#include "common/EventLog.h"
#include "ui/DialogButtons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("FTestType");

}  // namespace

TFTestType::TFTestType(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FTestType"));
    setWindowTitle(QStringLiteral("Выбор режима"));
    LogEvent(kTitle, QStringLiteral("CREATE"));
    auto *modes = new QGroupBox(QStringLiteral("Доступные режимы"), this);
    modes->setObjectName(QStringLiteral("TestType"));
    m_control = new QRadioButton(QStringLiteral("Контроль"), modes);
    m_control->setObjectName(QStringLiteral("Control"));
    m_education = new QRadioButton(QStringLiteral("Обучение"), modes);
    m_education->setObjectName(QStringLiteral("Education"));
    // One button starts checked, and radio buttons sharing a parent exclude each other, so exactly
    // one mode is selected whenever the dialog is accepted.
    m_control->setChecked(true);
    auto *modesLayout = new QVBoxLayout(modes);
    modesLayout->addWidget(m_control);
    modesLayout->addWidget(m_education);

    const ui::DialogButtons dialogButtons =
        ui::okCancelButtons(this, QStringLiteral("OK"), QStringLiteral("BtnOk"), QStringLiteral("BtnCancel"));
    QPushButton *ok = dialogButtons.ok;
    QHBoxLayout *buttons = dialogButtons.row;
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modes);
    layout->addLayout(buttons);
    setMinimumWidth(260);
}

TFTestType::~TFTestType()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

// The empty result keeps cancelling apart from false, which means control mode was accepted;
// callers must test for a value before using it.
std::optional<bool> TFTestType::askEducation()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return education();
}

// Reading the control button alone is enough because the two are exclusive.
bool TFTestType::education() const
{
    return !m_control->isChecked();
}
