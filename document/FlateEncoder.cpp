/*
 * Compresses each buffer in a single zlib call, reusing one deflate state that is reset before
 * every use.
 */
#include "FlateEncoder.h"

#include <zlib.h>

namespace vvgron::pdf {

FlateEncoder::FlateEncoder() : state_(std::make_unique<z_stream>()) {
    if (deflateInit2(state_.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        // A null state makes Encode report the failure and the destructor skip deflateEnd.
        state_.reset();
    }
}

FlateEncoder::~FlateEncoder() {
    if (state_)
        deflateEnd(state_.get());
}

std::optional<Error> FlateEncoder::Encode(std::string_view data, std::string& out) {
    out.clear();
    if (!state_)
        return Error{"Не удалось подготовить сжатие данных PDF (zlib)"};
    z_stream& z = *state_;
    if (deflateReset(&z) != Z_OK)
        return Error{"Не удалось сжать данные PDF (zlib)"};
    // Room for the worst case lets one Z_FINISH call complete the stream, so any result but
    // Z_STREAM_END is a failure.
    out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
        out.clear();
        return Error{"Не удалось сжать данные PDF (zlib)"};
    }
    // Cuts the unused tail: 100 bytes reserved with 40 left over gives 60.
    out.resize(out.size() - z.avail_out);
    return std::nullopt;
}

}  // namespace vvgron::pdf
