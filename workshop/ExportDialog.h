#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QPlainTextEdit;
struct TKVTest;

// "Экспорт теста": writes the questions of the test, all of them or a selection made as the
// tester makes it, into one rich-text document and opens it in the desktop's word processor.
class TFExport : public QDialog
{
    Q_OBJECT

public:
    // Opens a written document; false when nothing could open it.
    using FileOpener = std::function<bool(const QString &path)>;

    explicit TFExport(QWidget *parent = nullptr);
    ~TFExport() override;

    void setDocument(TKVTest *test);
    // Folder the documents are written to; the system's temporary folder unless set.
    void setExportFolder(const QString &folder);
    void setFileOpener(FileOpener opener);

private:
    void optionChosen(int id);
    void exportTest();
    QString writeDocument(const QByteArray &rtf);

    TKVTest *m_test = nullptr;
    QString m_folder;
    FileOpener m_open;
    QButtonGroup *m_options;
    QPlainTextEdit *m_hint;
};
