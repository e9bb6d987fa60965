// The system's reason for a failed file operation, worded for the user.
#pragma once

#include <string>

namespace vvgron {

// The reason for `errorNumber` (an errno value) in Russian for the failures a save can meet
// (a missing or read-only folder, a full disk, a refused access ...), so that the message
// does not depend on the system's language; other values give the system's own text.
std::string SystemReason(int errorNumber);

}  // namespace vvgron
