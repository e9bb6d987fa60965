// Flate compression of stream data: the one place that knows the compression library.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Error.h"

struct z_stream_s;  // zlib's deflate state

namespace vvgron::pdf {

// One compressor reused from stream to stream, so that a file of many streams sets the
// library up once.
class FlateEncoder {
public:
    // Sets the compressor up; a failure is kept and reported by every Encode.
    FlateEncoder();
    ~FlateEncoder();
    FlateEncoder(const FlateEncoder&) = delete;
    FlateEncoder& operator=(const FlateEncoder&) = delete;

    // Replaces `out` with `data` in the zlib format (RFC 1950) that /FlateDecode reads. On
    // failure `out` is left empty and the error says why.
    std::optional<Error> Encode(std::string_view data, std::string& out);

private:
    std::unique_ptr<z_stream_s> state_;  // null when the library could not be set up
};

}  // namespace vvgron::pdf
