/*
 * Compresses each buffer in one libdeflate call with a compressor owned by the thread, not by the
 * encoder. The constructor stores that thread's pointer, so an encoder must stay on its creating
 * thread and not outlive it.
 */
#include "system/FlateEncoder.h"

#include <libdeflate.h>

#include <memory>

namespace vvgron::pdf {
namespace {

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

libdeflate_compressor* ThreadCompressor() {
    // A compressor may serve one thread at a time; each thread that writes gets its own.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor;
    // After a failed allocation the pointer stays null, so the next encoder made on this thread
    // tries again.
    if (!compressor)
        compressor.reset(libdeflate_alloc_compressor(kFlateLevel));
    return compressor.get();
}

}  // namespace

FlateEncoder::FlateEncoder() : compressor_(ThreadCompressor()) {}

std::optional<Error> FlateEncoder::Encode(std::string_view data, std::string& out) {
    out.clear();
    if (compressor_ == nullptr)
        return Error{"Не удалось подготовить сжатие данных PDF (libdeflate)"};
    // Reserves the worst-case size; the text is cut to the bytes written afterwards.
    out.resize(libdeflate_zlib_compress_bound(compressor_, data.size()));
    const std::size_t size =
        libdeflate_zlib_compress(compressor_, data.data(), data.size(), out.data(), out.size());
    if (size == 0) {
        out.clear();
        return Error{"Не удалось сжать данные PDF (libdeflate)"};
    }
    out.resize(size);
    return std::nullopt;
}

}  // namespace vvgron::pdf
