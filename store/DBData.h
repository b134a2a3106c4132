#pragma once

#include "store/FileTable.h"
#include "store/Pager.h"

#include <memory>

class FolderLock;

// The results database as Tester and Admin open it: the folder and its three tables, whose
// field definitions come from the files.
class TDBData
{
public:
    TDBData();
    ~TDBData();
    TDBData(const TDBData &) = delete;
    TDBData &operator=(const TDBData &) = delete;

    TTableDatabase DB;
    TFileTable UsersTable;
    TFileTable GroupsTable;
    TFileTable TestsTable;

    // The folder lock, taken before a reload -> change -> save.
    std::unique_ptr<FolderLock> lockFolder() const;
    // Closes and opens a table so that it holds what its file holds now.
    static void reopen(TFileTable &table);
};

// Runs `change` (a reload -> change -> save under the folder lock) again when a program that
// takes no folder lock changed a table between the reload and the save.
template <typename Change>
auto redoIfChangedMeanwhile(Change &&change)
{
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            return change();
        } catch (const ETableChanged &) {
            if (attempt == kTries)
                throw;
        }
    }
}
