#pragma once
// The backend's compressor: gzip bodies and files out, gzip or plain replies and files back in.
//
//   BackendModuleGZipCompressor gz;
//   engine::Bytes body = gz.Compress(json);          // complete gzip bytes (RFC 1952)
//   std::string text = gz.Decompress(reply);         // gzip content, or the bytes as UTF-8 text
//   CompressTask task = gz.CompressAsync(json);      // in a routine: co_await task; task.Take()
//
// CompressAsync is the one piece of the backend's work that runs off the main thread; it touches
// only its own input text and output bytes.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "engine/io/bytes.h"
#include "engine/io/gzip.h"

namespace game {

/// The awaitable result of CompressAsync: bytes ready at once or a compression job under way.
class CompressTask {
  public:
    CompressTask() = default;
    static CompressTask Ready(engine::Bytes bytes);
    static CompressTask Running(engine::gzip::CompressJob job);
    bool done() const;
    /// The bytes (waits for the job if it still runs); empty after a failed compression.
    engine::Bytes Take();
    /// Resumes an awaiting routine once done.
    engine::Wait AsWait() const;

  private:
    std::optional<engine::gzip::CompressJob> job_;
    engine::Bytes ready_;
};

class IBackendModuleCompressor {
  public:
    virtual ~IBackendModuleCompressor() = default;
    virtual engine::Bytes Compress(const std::string& data) = 0;
    virtual std::string Decompress(const engine::Bytes& data) = 0;
    virtual CompressTask CompressAsync(std::string data) = 0;
    /// Decompress, or nullopt when the text would be larger than maxBytes (replies from a server
    /// are held to a limit). The default decompresses first and looks afterwards.
    virtual std::optional<std::string> DecompressBounded(const engine::Bytes& data, std::size_t maxBytes);
};

class BackendModuleGZipCompressor : public IBackendModuleCompressor {
  public:
    engine::Bytes Compress(const std::string& data) override;
    /// The gzip content decoded as UTF-8 (a byte-order mark selects UTF-8 or UTF-16); bytes that
    /// are not gzip, or damaged gzip, come back as they are, read as UTF-8.
    std::string Decompress(const engine::Bytes& data) override;
    CompressTask CompressAsync(std::string data) override;
    /// Stops inflating at the limit instead of filling the memory first.
    std::optional<std::string> DecompressBounded(const engine::Bytes& data, std::size_t maxBytes) override;
};

}  // namespace game
