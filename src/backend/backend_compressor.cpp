/*
 * Packs text with gzip, at once or as a task, and unpacks it again to UTF-8. A CompressTask holds
 * either finished bytes or a running job, and callers poll, wait and take the result the same way
 * for both. Unpacking treats data that is not gzip as plain text, and the bounded form gives
 * nothing when the limit is passed.
 */
#include "backend/backend_compressor.h"

#include <cstdint>

#include "engine/core/utf8.h"

namespace game {

namespace {

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) -> std::uint32_t {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // Stops before a lone last byte, which is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step of 2 skips the low half.
                engine::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner has no UTF-8 form and becomes the replacement character.
        engine::AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
    }
    return out;
}

// The text of decompressed content: a byte-order mark names its encoding, UTF-8 otherwise.
std::string DecodeText(std::string content) {
    std::string_view v(content);
    if (v.size() >= 3 && v.substr(0, 3) == "\xEF\xBB\xBF") return content.substr(3);
    if (v.size() >= 2 && v.substr(0, 2) == "\xFF\xFE") return FromUtf16(v.substr(2), false);
    if (v.size() >= 2 && v.substr(0, 2) == "\xFE\xFF") return FromUtf16(v.substr(2), true);
    return content;
}

}  // namespace

CompressTask CompressTask::Ready(engine::Bytes bytes) {
    CompressTask t;
    t.ready_ = std::move(bytes);
    return t;
}

CompressTask CompressTask::Running(engine::gzip::CompressJob job) {
    CompressTask t;
    t.job_ = std::move(job);
    return t;
}

bool CompressTask::done() const { return !job_ || job_->done(); }

engine::Bytes CompressTask::Take() {
    if (job_) {
        engine::Bytes out = job_->Take();
        // Dropping the job makes the task count as done; a further Take returns ready_, which a
        // running task never filled.
        job_.reset();
        return out;
    }
    return std::move(ready_);
}

engine::Wait CompressTask::AsWait() const {
    if (!job_) return engine::WaitUntil([] { return true; });
    return job_->AsWait();
}

std::optional<std::string> IBackendModuleCompressor::DecompressBounded(const engine::Bytes& data,
                                                                       std::size_t maxBytes) {
    // This default measures the text only once it is fully unpacked; the gzip class overrides it
    // to hand the limit to the decoder.
    std::string text = Decompress(data);
    if (text.size() > maxBytes) return std::nullopt;
    return text;
}

engine::Bytes BackendModuleGZipCompressor::Compress(const std::string& data) { return engine::gzip::Compress(data); }

std::string BackendModuleGZipCompressor::Decompress(const engine::Bytes& data) {
    if (auto content = engine::gzip::Decompress(data)) return DecodeText(std::move(*content));
    return engine::ToString(data);
}

CompressTask BackendModuleGZipCompressor::CompressAsync(std::string data) {
    return CompressTask::Running(engine::gzip::CompressJob::Start(std::move(data)));
}

std::optional<std::string> BackendModuleGZipCompressor::DecompressBounded(const engine::Bytes& data,
                                                                          std::size_t maxBytes) {
    bool overLimit = false;
    if (auto content = engine::gzip::Decompress(data, nullptr, maxBytes, &overLimit))
        return DecodeText(std::move(*content));
    // The flag tells content that is too large from data that is not gzip. Without it, an
    // oversized archive would come back as its own packed bytes. Plain text of exactly maxBytes
    // still passes.
    if (overLimit || data.size() > maxBytes) return std::nullopt;
    return engine::ToString(data);
}

}  // namespace game
