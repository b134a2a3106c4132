#pragma once

#include <QString>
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

    // A plain box without an icon, as most messages of the programs are shown.
    void message(const QString &text, const QString &caption = {});
    void information(const QString &text, const QString &caption = {});
    void error(const QString &text, const QString &caption = {});
    Answer askYesNo(const QString &text, const QString &caption = {}, Icon icon = Icon::Question);
    Answer askYesNoCancel(const QString &text, const QString &caption = {}, Icon icon = Icon::Question);
};

// The caption a box shows: the given one, or the application's title.
QString captionOrTitle(const QString &caption);

// The process-wide service. Until a program or test installs one, real dialogs are shown.
MessageService &messages();
// Takes ownership; returns the previous service so a test can put it back.
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service);

}  // namespace ui
