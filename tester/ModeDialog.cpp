#include "tester/ModeDialog.h"

#include "common/EventLog.h"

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
    m_control->setChecked(true);
    auto *modesLayout = new QVBoxLayout(modes);
    modesLayout->addWidget(m_control);
    modesLayout->addWidget(m_education);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modes);
    layout->addLayout(buttons);
    setMinimumWidth(260);
}

TFTestType::~TFTestType()
{
    LogEvent(kTitle, QStringLiteral("DESTROY"));
}

std::optional<bool> TFTestType::askEducation()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return education();
}

bool TFTestType::education() const
{
    return !m_control->isChecked();
}
