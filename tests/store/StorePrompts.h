#pragma once

#include "results/ResultImport.h"
#include "results/UserApi.h"

#include <QStringList>

// Answers the store's questions the way a test tells it to, and remembers what was shown.
struct FakePrompts : TesterPrompts, ImportPrompts {
    QStringList messages;
    std::optional<SignedInUser> user;
    bool createRecord = true;
    int createQuestions = 0;

    void showMessage(const QString &text) override { messages.append(text); }
    std::optional<SignedInUser> signIn(TDBData &) override { return user; }
    bool confirmCreateRecord() override
    {
        ++createQuestions;
        return createRecord;
    }
};
