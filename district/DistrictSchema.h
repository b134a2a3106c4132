#pragma once

namespace pg {
class Connection;
}

// The district database's tables, created and upgraded by the suite itself. Every number,
// name and date is kept as the school's register holds it; the keys begin with the school, so
// numbers that repeat from school to school never mix.
namespace district {

// The version the suite's statements expect.
int schemaVersion();

// The version of the tables in the database; 0 before the first push.
int storedSchemaVersion(pg::Connection &connection);

// Brings the database to schemaVersion() inside the caller's transaction; concurrent pushes
// wait for each other here. Throws pg::Error, also when the database is newer than the suite.
void upgradeSchema(pg::Connection &connection);

}  // namespace district
