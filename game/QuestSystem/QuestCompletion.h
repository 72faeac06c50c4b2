#pragma once
// A quest of the quest tables completed together with its reward. The reward lives in the progress
// store and the quest's state in the realm's database, two files that no single write covers, so a
// completion is journalled: the reward and a note of the completion are saved in the progress store
// first, then one database transaction sets the quest done and opens the next quest of its chain,
// then the note goes. A process killed at any point leaves either the old state or, once the store
// is saved, a note that RecoverPending carries out at the next start: never a completed quest
// without its reward, never a reward paid twice (the quest's state "4" tells a completion done).
#include <string>

#include "game/QuestSystem/DTOGorev.h"

class OyuncuUI;

class QuestCompletion {
public:
    // The progress-store text holding the completion under way: {"realm", "id", "progress"}.
    static constexpr const char* kPendingKey = "QuestCompletionPending";

    // Pays `gold` and `experience` (to the stats record, or to the store without one) and completes
    // quest `row` of the active realm's table with its progress text `progress` (empty: unchanged).
    // False, with nothing paid and nothing completed, when the store cannot be saved or the table
    // cannot be written; `error` says why. `stepClosed` tells whether the quest ended its chain step
    // (the next step opened) or started the step's next sub-quest.
    static bool Complete(const DTOGorev& row, const std::string& progress, int gold, int experience, OyuncuUI* stats,
                         bool& stepClosed, std::string& error);

    // Carries out a completion that a killed process left noted: completes the quest when its table
    // does not show it done yet, then drops the note. A table that cannot be written keeps the note
    // for the next try.
    static void RecoverPending();

    // Called after each step that reached the disk (1: the reward and the note, 2: the table), for
    // tests that end the process there.
    static inline void (*onDurableStep)(int step) = nullptr;
};
