// The system's reason for a failed file operation, worded for the user.
#pragma once

#include <string>

namespace vvgron {

// The reason for `errorNumber` (an errno value) in Russian for the failures a save, an open or
// the making of a folder can meet (a missing or read-only folder, a full disk, a refused
// access, a lost network drive ...), so that the message does not depend on the system's
// language; any other value gives «системная ошибка N», never the system's own text.
std::string SystemReason(int errorNumber);

}  // namespace vvgron
