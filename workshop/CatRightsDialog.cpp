/*
 * Edits the access rule of one category: setCategory reads its section of the aliases file into
 * two radio buttons and a line of text, and "Ок" runs save, which writes both values back and
 * closes the dialog. The path and folder kept by setCategory tell save where to write, so
 * setCategory has to run before the dialog is executed. Each of the two opens the file anew, so no
 * IniFile lives on while the dialog waits for the author.
 */
#include "workshop/CatRightsDialog.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "common/Format.h"
#include "common/IniFile.h"
#include "testdoc/Catalogue.h"
#include "ui/DialogButtons.h"
#include "ui/MessageService.h"
#include "ui/NamedLabel.h"
#include "ui/TooLargeFile.h"
#include "workshop/core/Messages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kForm = QStringLiteral("FCatRights");
}  // namespace

TFCatRights::TFCatRights(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(kForm);
    LogEvent(kForm, QStringLiteral("CREATE"));
    setWindowTitle(QStringLiteral("Права доступа"));

    auto *allowBox = new QGroupBox(QStringLiteral("Способ ограничения"), this);
    allowBox->setObjectName(QStringLiteral("AllowType"));
    m_allowType = new QButtonGroup(this);
    auto *allowLayout = new QVBoxLayout(allowBox);
    const QStringList items{QStringLiteral("Запретить указанным"), QStringLiteral("Разрешить указанным")};
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], allowBox);
        button->setObjectName(QStringLiteral("AllowType%1").arg(i));
        // The id is the position in the list and goes to the file as the "Type" number, so the
        // order of the captions is part of the stored format and can't be changed freely.
        m_allowType->addButton(button, i);
        allowLayout->addWidget(button);
    }

    QLabel *dataLabel = ui::namedLabel(QStringLiteral("LData"), QStringLiteral("Список групп (через запятую)"), this);
    m_data = new QLineEdit(this);
    m_data->setObjectName(QStringLiteral("Data"));
    dataLabel->setBuddy(m_data);

    const ui::DialogButtons dialogButtons =
        ui::okCancelButtons(this, QStringLiteral("Ок"), QStringLiteral("BtnOk"), QStringLiteral("BtnCancel"));
    QPushButton *ok = dialogButtons.ok;
    QHBoxLayout *buttons = dialogButtons.row;
    connect(ok, &QPushButton::clicked, this, &TFCatRights::save);
    // The tester ignores the rights unless its restriction is on, and by default it is off.
    auto *notice = new QLabel(QStringLiteral("Права действуют, только если в настройках тестера включено "
                                             "«Ограничение доступа к категориям тестов»."),
                              this);
    notice->setObjectName(QStringLiteral("LStripAccessNotice"));
    notice->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(allowBox);
    layout->addWidget(dataLabel);
    layout->addWidget(m_data);
    layout->addWidget(notice);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

TFCatRights::~TFCatRights()
{
    LogEvent(kForm, QStringLiteral("DESTROY"));
}

void TFCatRights::setCategory(const QString &root, const QString &folder)
{
    m_aliasesPath = catalogue::aliasesPath(root);
    m_folder = folder;
    const IniFile aliases(m_aliasesPath);
    ui::reportTooLarge(aliases);
    const QByteArray section = cp1251::fromUnicode(folder);
    // Only the two known rules can be shown; any other stored number shows as neither.
    const int type = aliases.readInteger(section, "Type", 0);
    if (QAbstractButton *button = m_allowType->button(type)) {
        button->setChecked(true);
    } else {
        // An exclusive group doesn't let its checked button be unchecked, so exclusivity is lifted
        // for the clearing. Without it the choice shown for the previous category would stay, as
        // one dialog serves them all.
        m_allowType->setExclusive(false);
        for (QAbstractButton *b : m_allowType->buttons())
            b->setChecked(false);
        m_allowType->setExclusive(true);
    }
    m_data->setText(aliases.readText(section, "Data"));
}

void TFCatRights::save()
{
    IniFile aliases(m_aliasesPath);
    const QByteArray section = cp1251::fromUnicode(m_folder);
    // With the writes deferred, the result of the one save() below answers for both values.
    aliases.setDeferredWrites(true);
    // With neither button checked, checkedId() is -1 and that is the number written; setCategory
    // finds no button for it and again shows neither rule.
    aliases.writeInteger(section, "Type", m_allowType->checkedId());
    aliases.writeText(section, "Data", m_data->text());
    // The dialog stays open with the author's choice when the file can't be written.
    if (!aliases.save()) {
        ui::messages().error(formatMessage(creatorText("sSettingsNotSaved"), {m_aliasesPath}));
        return;
    }
    accept();
}
