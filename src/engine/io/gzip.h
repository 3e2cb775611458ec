#pragma once
// gzip (RFC 1952) compression and decompression in memory.
//
// Decompression stops at a size limit, so that a hostile body (a small "zip bomb") cannot use up
// the memory. Compression can also run as a job off the main thread, the one piece of work the
// game allows there; the job touches nothing but its own input and output:
//
//   auto job = engine::gzip::CompressJob::Start(std::move(saveText));
//   co_await job;                      // inside a routine; resumes once the bytes are ready
//   engine::Bytes body = job.Take();
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "engine/io/bytes.h"

namespace engine::gzip {

/// Largest decompressed size accepted unless the caller names another.
inline constexpr std::size_t kDefaultMaxOutput = 64u * 1024u * 1024u;

/// The complete gzip bytes (header, deflate data, trailer) of data. Empty data gives a valid
/// gzip stream with empty content.
Bytes Compress(std::string_view data, int level = -1);
inline Bytes Compress(const Bytes& data, int level = -1) { return Compress(AsText(data), level); }

/// Whether the bytes start with the gzip magic number.
bool IsGzip(std::string_view data);
inline bool IsGzip(const Bytes& data) { return IsGzip(AsText(data)); }

/// The content of gzip bytes (several concatenated members are read one after the other).
/// nullopt, with the reason in *error, for bytes that are not gzip, damaged or cut short, or whose
/// content would exceed maxOutput bytes (then *overLimit is set, so that a caller can tell a reply
/// too large from one that is not gzip at all).
std::optional<std::string> Decompress(std::string_view data, std::string* error = nullptr,
                                      std::size_t maxOutput = kDefaultMaxOutput, bool* overLimit = nullptr);
inline std::optional<std::string> Decompress(const Bytes& data, std::string* error = nullptr,
                                             std::size_t maxOutput = kDefaultMaxOutput, bool* overLimit = nullptr) {
    return Decompress(AsText(data), error, maxOutput, overLimit);
}

/// A compression running on a worker thread. Await it in a routine (co_await job) or poll done().
class CompressJob {
  public:
    static CompressJob Start(std::string data, int level = -1);

    CompressJob() = default;
    /// Whether the bytes are ready (or the job failed).
    bool done() const;
    /// Waits for the worker if needed and hands over the bytes (empty after a failure; see error()).
    Bytes Take();
    /// Empty unless the compression failed (out of memory).
    std::string error() const;
    /// Resumes the awaiting routine once done() holds.
    Wait AsWait() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine::gzip
