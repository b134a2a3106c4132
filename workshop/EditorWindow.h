#pragma once

#include <QByteArray>
#include <QDialog>

class TRTFEditor;

// The window "Редактор" that edits one rich text (the test's welcome text) in a TRTFEditor.
class TFEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TFEditor(QWidget *parent = nullptr);

    // Empties the editor (text, undo history and selection) and loads the rich text into it.
    void Load(const QByteArray &rtf);
    // The editor's text as RTF bytes: what closing the window stores.
    QByteArray text() const;
    TRTFEditor *frame() const;

private:
    TRTFEditor *m_frame;
};
