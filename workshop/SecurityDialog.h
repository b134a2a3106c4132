#pragma once

#include "testdoc/KVTest.h"

#include <QDialog>

class QLineEdit;

// "Защита": sets, changes or removes the password against editing the test.
class TFSecurity : public QDialog
{
    Q_OBJECT
public:
    explicit TFSecurity(QWidget *parent = nullptr);
    ~TFSecurity() override;

    // Empties the fields and shows the dialog modally; true when OK stored a new digest.
    bool edit(TKVTest &test);

private:
    void confirm();

    QLineEdit *m_oldPassword;
    QLineEdit *m_newPassword;
    QLineEdit *m_confirmation;
    QByteArray m_currentDigest;
    QByteArray m_newDigest;
};
