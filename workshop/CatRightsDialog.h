#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;

// "Права доступа": which learner groups may see one category in the tester, kept in the
// category's section of "aliases.ini" ("Type" 0 refuses the listed groups, 1 admits only them).
class TFCatRights : public QDialog
{
    Q_OBJECT

public:
    explicit TFCatRights(QWidget *parent = nullptr);
    ~TFCatRights() override;

    // Reads the category's rights into the controls; "Ок" writes them back.
    void setCategory(const QString &root, const QString &folder);

private:
    void save();

    QString m_aliasesPath;
    QString m_folder;
    QButtonGroup *m_allowType;
    QLineEdit *m_data;
};
