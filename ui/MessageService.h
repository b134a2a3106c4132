#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { YesNo, YesNoCancel };
enum class Answer { Yes, No, Cancel };

// Every message box and question box of the programs goes through one service, so that tests
// can answer them without a real dialog. An empty caption stands for the application's title.
class MessageService
{
public:
    virtual ~MessageService() = default;

    // A box with the text and an OK button; returns when the user has closed it.
    virtual void show(Icon icon, const QString &text, const QString &caption) = 0;
    // Closing the box without a button counts as the last button (No or Cancel).
    virtual Answer ask(Buttons buttons, Icon icon, const QString &text, const QString &caption) = 0;
    // The password dialog; nothing when it was cancelled. An empty caption keeps the dialog's own.
    virtual std::optional<QString> askPassword(const QString &caption) = 0;

    // An input box with a caption, a prompt and a starting text; nothing when cancelled.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt,
                                           const QString &text) = 0;

    // File dialogs. filter is written as the programs keep it: "Description|*.a;*.b|..."; the
    // first pair is the one selected. Nothing when the dialog was cancelled.
    virtual std::optional<QString> askOpenFile(const QString &title, const QString &filter,
                                               const QString &folder) = 0;
    // Several existing files at once, in the order chosen; empty when the dialog was cancelled.
    // The default asks for one file.
    virtual QStringList askOpenFiles(const QString &title, const QString &filter, const QString &folder);
    // defaultSuffix (without the dot) is added to a name typed without one; an existing file is
    // confirmed by the dialog before it is chosen.
    virtual std::optional<QString> askSaveFile(const QString &title, const QString &filter,
                                               const QString &defaultSuffix, const QString &folder) = 0;

    // A plain box without an icon, as most messages of the programs are shown.
    void message(const QString &text, const QString &caption = {});
    void information(const QString &text, const QString &caption = {});
    void error(const QString &text, const QString &caption = {});
    Answer askYesNo(const QString &text, const QString &caption = {}, Icon icon = Icon::Question);
    Answer askYesNoCancel(const QString &text, const QString &caption = {}, Icon icon = Icon::Question);
};

// "Description|*.a;*.b|..." as the name filters of a Qt file dialog ("Description (*.a *.b)").
QStringList fileDialogFilters(const QString &filter);

// The caption a box shows: the given one, or the application's title.
QString captionOrTitle(const QString &caption);

// The process-wide service. Until a program or test installs one, real dialogs are shown.
MessageService &messages();
// Takes ownership; returns the previous service so a test can put it back.
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service);

}  // namespace ui
