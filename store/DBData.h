#pragma once

#include "store/FileTable.h"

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
