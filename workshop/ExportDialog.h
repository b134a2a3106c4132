#pragma once

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
struct TKVTest;

// "Экспорт теста": writes the questions of the test with their answers, all of them or a
// selection made as the tester makes it, into a rich-text document where the author chooses,
// then opens it in the desktop's word processor.
class TFExport : public QDialog
{
    Q_OBJECT

public:
    // Opens a written document; false when nothing could open it.
    using FileOpener = std::function<bool(const QString &path)>;

    explicit TFExport(QWidget *parent = nullptr);
    ~TFExport() override;

    void setDocument(TKVTest *test);
    // Folder the save dialog starts in: the user's documents unless set; then the last one used.
    void setExportFolder(const QString &folder);
    void setFileOpener(FileOpener opener);

private:
    void optionChosen(int id);
    void exportTest();
    QString suggestedPath() const;

    TKVTest *m_test = nullptr;
    QString m_folder;
    FileOpener m_open;
    QButtonGroup *m_options;
    QPlainTextEdit *m_hint;
    QCheckBox *m_answerKey;
};
