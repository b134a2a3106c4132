#pragma once

#include <QByteArray>
#include <QWidget>

#include <memory>

class QTextEdit;

// The question panel's text editor: the tool bar `TopicsBar` over the rich-text control
// `REditor`, with the question editor's commands and pop-up menu.
class TQuestionTextEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TQuestionTextEditor(QWidget *parent = nullptr);
    ~TQuestionTextEditor() override;

    // Replaces the whole text; clears undo and selection.
    void loadRtf(const QByteArray &rtf);
    // The whole text as RTF bytes; unchanged since loadRtf → the loaded bytes.
    QByteArray rtf() const;
    QTextEdit *editor() const;

Q_SIGNALS:
    // The author changed the text (not emitted by loadRtf).
    void textEdited();

private:
    // After each selection change, under the updating guard.
    void refreshCommands();
    void loadFromFile();
    void saveToFile();
    void chooseFont();

    struct Private;
    std::unique_ptr<Private> d;
};
