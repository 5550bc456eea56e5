#pragma once

#include <QString>
#include <array>

// The fixed vocabulary from which composed messages are built: callers take whole
// entries by index and join them with their own format strings. The spellings are the
// program's own and are kept exactly.
extern const std::array<QString, 72> MsgVerbs;
extern const std::array<QString, 100> MsgNouns;
extern const std::array<QString, 37> MsgAdjectives;
extern const std::array<QString, 21> MsgAdverbs;
