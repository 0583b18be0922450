#pragma once
// The script driver's `set FIELD VALUE` on a progress record.
#include <string>

#include "state/GameData.h"

// Sets one field of record from args, "FIELD VALUE" with VALUE in JSON of the field's
// type; false with the reason (no such field, not JSON, wrong type, out of range) and
// record unchanged otherwise.
bool SetRecordField(GameData& record, const std::string& args, std::string& err);
