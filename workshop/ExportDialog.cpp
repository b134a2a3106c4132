#include "workshop/ExportDialog.h"

#include "common/EventLog.h"
#include "testdoc/KVTest.h"
#include "ui/MessageService.h"
#include "workshop/core/Messages.h"
#include "workshop/core/PaperExport.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("FExport");
const QString kFirstHint = QStringLiteral("Настройка экспорта указывает какие \n"
                                          "вопросы включать в конечный тест.\n"
                                          "\n"
                                          "Оформление - способ подачи материала.");

bool openWithDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

TFExport::TFExport(QWidget *parent)
    : QDialog(parent)
    , m_folder(QDir::tempPath())
    , m_open(openWithDesktop)
{
    setObjectName(kForm);
    LogEvent(kForm, QStringLiteral("CREATE"));
    setWindowTitle(QStringLiteral("Экспорт теста"));

    auto *optionsBox = new QGroupBox(QStringLiteral("Настройки экспорта"), this);
    optionsBox->setObjectName(QStringLiteral("ExportOptions"));
    auto *optionsLayout = new QVBoxLayout(optionsBox);
    m_options = new QButtonGroup(this);
    const QStringList items{QStringLiteral("Экспорт всех вопросов"), QStringLiteral("Экспорт согласно настройкам показа")};
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], optionsBox);
        button->setObjectName(QStringLiteral("ExportOptions%1").arg(i));
        m_options->addButton(button, i);
        optionsLayout->addWidget(button);
    }
    connect(m_options, &QButtonGroup::idClicked, this, &TFExport::optionChosen);

    m_hint = new QPlainTextEdit(this);
    m_hint->setObjectName(QStringLiteral("MHint"));
    m_hint->setReadOnly(true);
    m_hint->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hint->setPlainText(kFirstHint);
    m_hint->setFixedHeight(110);

    auto *exportButton = new QPushButton(QStringLiteral("Экспорт"), this);
    exportButton->setObjectName(QStringLiteral("BtnExport"));
    connect(exportButton, &QPushButton::clicked, this, &TFExport::exportTest);

    auto *notice = new QLabel(QStringLiteral("Функция находится в стадии тестирования. Возможна некорректная работа."), this);
    notice->setObjectName(QStringLiteral("LNotice"));
    notice->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(optionsBox);
    layout->addWidget(m_hint);
    layout->addWidget(exportButton, 0, Qt::AlignRight);
    layout->addWidget(notice);
    setFixedWidth(380);
}

TFExport::~TFExport()
{
    LogEvent(kForm, QStringLiteral("DESTROY"));
}

void TFExport::setDocument(TKVTest *test)
{
    m_test = test;
}

void TFExport::setExportFolder(const QString &folder)
{
    m_folder = folder;
}

void TFExport::setFileOpener(FileOpener opener)
{
    m_open = std::move(opener);
}

void TFExport::optionChosen(int id)
{
    m_hint->setPlainText(creatorText(id == 0 ? "sExportFull" : "sExportSmart"));
}

void TFExport::exportTest()
{
    const int option = m_options->checkedId();
    if (option < 0) {
        ui::messages().message(QStringLiteral("Выберите тип экспорта."));
        return;
    }
    if (!m_test)
        return;
    const QVector<int> positions =
        option == 0 ? exportAllOrder(*m_test) : exportSelectionOrder(*m_test, systemRandomSource());
    const QString path = writeDocument(buildExportRtf(*m_test, positions));
    if (path.isEmpty()) {
        ui::messages().error(creatorText("sExportWriteError").arg(QDir::toNativeSeparators(m_folder)));
        return;
    }
    if (!m_open(path))
        ui::messages().information(creatorText("sExportNoViewer").arg(QDir::toNativeSeparators(path)));
}

QString TFExport::writeDocument(const QByteArray &rtf)
{
    // The word processor reads the file after the dialog has moved on: it stays on disk.
    QTemporaryFile file(m_folder + QStringLiteral("/export-XXXXXX.rtf"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    if (file.write(rtf) != rtf.size() || !file.flush()) {
        file.remove();
        return {};
    }
    return file.fileName();
}
