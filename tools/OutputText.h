// What the renderer writes to its standard streams, made safe for a terminal: texts from the
// answers, file names and messages can carry control characters and bytes that are not UTF-8,
// and a terminal would obey the one and garble the other.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vvgron {

// `text` as a terminal shows it harmlessly: a C0 control (line ends and tabs included) and DEL
// as \xHH, a C1 control (U+0080..U+009F) as \u00HH, and each byte that is not part of valid
// UTF-8 as \xHH, with lower-case hex digits; every other character as it is.
std::string TerminalText(std::string_view text);

// As TerminalText, but each "\n" stays a line end: for texts whose lines the renderer composes.
std::string TerminalLines(std::string_view text);

// True when `text` is valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` with only its bytes that are not part of valid UTF-8 written as \xHH: a JSON string.
std::string WithInvalidBytesEscaped(std::string_view text);

// Puts the file name `name` under `key` as WithInvalidBytesEscaped gives it and, only when the
// name is not valid UTF-8, its exact bytes as lower-case hex under key + "_bytes".
void PutFileName(nlohmann::ordered_json& object, const std::string& key, std::string_view name);

// The JSON text of `value` as dump(indent) writes it, with DEL and the C1 controls escaped as
// \u00HH besides the C0 controls, and any byte of a string or key that is not part of valid
// UTF-8 as the text \xHH: valid UTF-8 that has no control character outside escapes.
std::string JsonText(const nlohmann::ordered_json& value, int indent);

// {"status": status, "error": message} on one line, as JsonText writes it.
std::string FailureJson(int status, std::string_view message);

}  // namespace vvgron
