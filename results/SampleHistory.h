#pragma once

#include <QtGlobal>

class TDBData;

// A school year of finished attempts made up for load checks and benchmarks, so that anybody
// can measure the register as a school has it in June rather than in September.
namespace samplehistory {

// Appends `attempts` finished attempts of the learner `userId` to "Tests.d" under the folder
// lock, in one save: ten test titles, 10 to 30 questions each with question and answer texts
// of realistic length, dates spread over a school year. The same `seed` gives the same records.
void appendAttempts(TDBData &data, int attempts, qint32 userId, quint32 seed = 1);

}  // namespace samplehistory
