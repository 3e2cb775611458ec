/*
 * Packs and unpacks gzip data in memory with zlib, either directly or on a detached worker thread.
 * Compress works in one step into a buffer sized beforehand, while Decompress goes block by block
 * because the final size is unknown. A CompressJob shares a State with its worker: the worker
 * fills in output and error under the mutex, then sets done, and readers look at the results after
 * that.
 */
#include "engine/io/gzip.h"

#include <zlib.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace engine::gzip {

namespace {

// 15 selects the largest window, 32 KiB; adding 16 makes zlib write and expect the gzip header and
// trailer.
constexpr int kGzipWindow = 15 + 16;  // deflate window with the gzip wrapper

std::optional<std::string> Bad(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

Bytes Compress(std::string_view data, int level) {
    z_stream zs{};
    // A negative level means the zlib default; one above 9 makes this call fail and so throws.
    if (deflateInit2(&zs, level < 0 ? Z_DEFAULT_COMPRESSION : level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("gzip: cannot start the compressor");
    // The bound depends on the settings made above, so it is asked for after the start. With that
    // much room a single deflate call with Z_FINISH can complete.
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    std::size_t produced = zs.total_out;
    deflateEnd(&zs);
    // Tested after deflateEnd, so the zlib state is released on failure too.
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: compression did not finish");
    out.resize(produced);
    return out;
}

bool IsGzip(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
           static_cast<unsigned char>(data[1]) == 0x8b;
}

std::optional<std::string> Decompress(std::string_view data, std::string* error, std::size_t maxOutput,
                                      bool* overLimit) {
    if (overLimit) *overLimit = false;
    if (!IsGzip(data)) return Bad(error, "gzip: the data is not in the gzip format");
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindow) != Z_OK) return Bad(error, "gzip: cannot start the decompressor");
    std::string out;
    char buf[64 * 1024];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::optional<std::string> failure;
    while (true) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        int rc = inflate(&zs, Z_NO_FLUSH);
        std::size_t got = sizeof buf - zs.avail_out;
        // Tested before the append, so out never grows past maxOutput, and content of exactly that
        // size is accepted. With a limit of 100,000, a first block of 65,536 fits; a second of
        // 40,000 would make 105,536 and stops the loop.
        if (out.size() + got > maxOutput) {
            failure = "gzip: the content is larger than the limit of " + std::to_string(maxOutput) + " bytes";
            if (overLimit) *overLimit = true;
            break;
        }
        out.append(buf, got);
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0) break;
            // Another member follows (as gunzip reads them); anything else is damage.
            std::string_view rest(reinterpret_cast<const char*>(zs.next_in), zs.avail_in);
            if (!IsGzip(rest)) {
                failure = "gzip: unexpected data after the end of the stream";
                break;
            }
            // Clears the state for the next member but keeps next_in and avail_in, so reading goes
            // on where the last member ended.
            inflateReset(&zs);
            continue;
        }
        if (rc == Z_OK) continue;
        // No progress was possible and no input is left, so the stream ended before its trailer.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            failure = "gzip: the data is cut short";
            break;
        }
        failure = std::string("gzip: the data is damaged") + (zs.msg ? std::string(" (") + zs.msg + ")" : "");
        break;
    }
    // The loop is left by break alone, so each outcome passes through this release.
    inflateEnd(&zs);
    if (failure) return Bad(error, *failure);
    return out;
}

struct CompressJob::State {
    std::string input;
    int level = -1;
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::condition_variable cv;
    Bytes output;
    std::string error;
};

CompressJob CompressJob::Start(std::string data, int level) {
    CompressJob job;
    job.state_ = std::make_shared<State>();
    job.state_->input = std::move(data);
    job.state_->level = level;
    // The worker holds the state itself, so an abandoned job finishes harmlessly on its own.
    std::thread([s = job.state_] {
        Bytes out;
        std::string error;
        // An exception leaving the thread function would end the program, so it is kept as text
        // for error().
        try {
            out = Compress(s->input, s->level);
        } catch (const std::exception& e) {
            error = e.what();
        }
        {
            std::lock_guard lock(s->mutex);
            s->output = std::move(out);
            s->error = std::move(error);
            // Frees the input now, since a job handle may keep the State alive much longer.
            s->input.clear();
            s->input.shrink_to_fit();
        }
        // Release pairs with the acquire loads of done: a thread that sees true also sees the
        // finished output and error.
        s->done.store(true, std::memory_order_release);
        s->cv.notify_all();
    }).detach();
    return job;
}

// A job that was never started counts as done, so polling it does not go on forever.
bool CompressJob::done() const { return !state_ || state_->done.load(std::memory_order_acquire); }

Bytes CompressJob::Take() {
    if (!state_) return {};
    std::unique_lock lock(state_->mutex);
    state_->cv.wait(lock, [&] { return state_->done.load(std::memory_order_acquire); });
    // Moves the bytes out, so they can be taken once.
    return std::move(state_->output);
}

// Also empty while the worker still runs, so it tells something only once done() holds.
std::string CompressJob::error() const {
    if (!state_) return {};
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

Wait CompressJob::AsWait() const {
    // The copied pointer keeps the State alive for the wait even if the job object goes away
    // first.
    auto s = state_;
    return WaitUntil([s] { return !s || s->done.load(std::memory_order_acquire); });
}

}  // namespace engine::gzip
