#include "state/GameData.h"

#include "platform/json_record.h"

// Instantiated once here so that a mismatch between the record and the JSON writer or
// reader shows up when this file is built, not in whichever caller uses it first.
template std::string lr::json::Write<GameData>(GameData&);
template bool lr::json::ParseInto<GameData>(const std::string&, GameData&, lr::json::Error*);
