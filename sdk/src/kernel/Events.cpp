// The enumerations' names, for settings assets and log lines.
#include "zorva/kernel/Events.hpp"

#include "engine/Reflection.hpp"

namespace zorva {

// The numbers are written out because they have gaps, here from 1 to 5, so an entry's position
// says nothing about its value. Each must equal the enumerator's value in the header, or lookups
// by name would return a different member.
ENGINE_REGISTER_ENUM(EventSource, {{"Interstitial", 0},
                                   {"Rewarded", 1},
                                   {"ResolvePrefs", 5},
                                   {"WritePrefs", 6},
                                   {"Countdown", 7},
                                   {"Constructor", 8},
                                   {"Preroll", 9},
                                   {"ApplicationFocus", 10},
                                   {"ApplicationPause", 11},
                                   {"WebDocumentPause", 12},
                                   {"ExternalPause", 13},
                                   {"ScoreTable", 14}});

// No name is listed for 10, so looking that number up with EnumNameOf gives nullopt, while
// "BeforePause" gives 11. An enumerator added to the header needs a row here before it can be
// named.
ENGINE_REGISTER_ENUM(EventType, {{"Begin", 0},
                                 {"Close", 1},
                                 {"Success", 2},
                                 {"Invoke", 3},
                                 {"Message", 4},
                                 {"Warning", 5},
                                 {"Error", 6},
                                 {"Request", 7},
                                 {"Loading", 8},
                                 {"Interrupt", 9},
                                 {"BeforePause", 11},
                                 {"AfterPause", 12}});

}  // namespace zorva
