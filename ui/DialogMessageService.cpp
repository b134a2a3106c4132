#include "ui/DialogMessageService.h"

#include "ui/ManualViewer.h"
#include "ui/PasswordDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

namespace ui {

namespace {

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The window a box belongs to: the active one, else a visible window kept above the others (the
// tester's attempt window). A box of no window would open behind that one, modal and unseen.
QWidget *boxOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto onTop = std::find_if(windows.begin(), windows.end(),
                                    [](const QWidget *w) { return w->isVisible() && !w->isMinimized() && keptOnTop(w); });
    return onTop == windows.end() ? nullptr : *onTop;
}

// A box over a window kept above the others is kept above them too, so it comes to the front.
void keepOnTopOfOwner(QDialog &dialog)
{
    if (QWidget *owner = dialog.parentWidget(); owner && keptOnTop(owner->window()))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace

DialogMessageService::~DialogMessageService()
{
    // A widget may only be deleted while the application object lives.
    if (qApp)
        delete m_passwordDialog;
}

void DialogMessageService::show(Icon icon, const QString &text, const QString &caption)
{
    QMessageBox box(boxIcon(icon), captionOrTitle(caption), text, QMessageBox::Ok, boxOwner());
    keepOnTopOfOwner(box);
    box.exec();
}

Answer DialogMessageService::ask(Buttons buttons, Icon icon, const QString &text, const QString &caption)
{
    const bool withCancel = buttons == Buttons::YesNoCancel;
    QMessageBox box(boxIcon(icon), captionOrTitle(caption), text,
                    withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                               : QMessageBox::Yes | QMessageBox::No,
                    boxOwner());
    keepOnTopOfOwner(box);
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return withCancel ? Answer::Cancel : Answer::No;
    }
}

std::optional<QString> DialogMessageService::askPassword(const QString &caption)
{
    return passwordDialog().ask(caption);
}

std::optional<QString> DialogMessageService::askText(const QString &caption, const QString &prompt,
                                                     const QString &text)
{
    QInputDialog dialog(boxOwner());
    keepOnTopOfOwner(dialog);
    dialog.setWindowTitle(captionOrTitle(caption));
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    // Qt sizes the box by its prompt alone; a window manager cuts a caption that is wider, and
    // the line is too short for an answer of a few words. The box's layout takes the width of
    // its line.
    constexpr int kLeastWidth = 320;
    constexpr int kTitleBarButtons = 120;
    if (auto *line = dialog.findChild<QLineEdit *>()) {
        line->setMinimumWidth(
            std::max(kLeastWidth, dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + kTitleBarButtons));
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

namespace {

QStringList runFileDialog(QFileDialog &dialog, const QString &filter)
{
    const QStringList filters = fileDialogFilters(filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<QString> firstFile(const QStringList &files)
{
    return files.isEmpty() ? std::nullopt : std::optional<QString>(files.first());
}

}  // namespace

std::optional<QString> DialogMessageService::askOpenFile(const QString &title, const QString &filter,
                                                         const QString &folder)
{
    QFileDialog dialog(boxOwner(), title, folder);
    keepOnTopOfOwner(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return firstFile(runFileDialog(dialog, filter));
}

QStringList DialogMessageService::askOpenFiles(const QString &title, const QString &filter, const QString &folder)
{
    QFileDialog dialog(boxOwner(), title, folder);
    keepOnTopOfOwner(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return runFileDialog(dialog, filter);
}

std::optional<QString> DialogMessageService::askSaveFile(const QString &title, const QString &filter,
                                                         const QString &defaultSuffix, const QString &folder)
{
    QFileDialog dialog(boxOwner(), title, folder);
    keepOnTopOfOwner(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    return firstFile(runFileDialog(dialog, filter));
}

TFPasswordDlg &DialogMessageService::passwordDialog()
{
    if (!m_passwordDialog)
        m_passwordDialog = new TFPasswordDlg;
    return *m_passwordDialog;
}

}  // namespace ui
