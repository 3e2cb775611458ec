#pragma once
// A buffer of distinct elements that keeps the elements of its last flush until they are
// confirmed: the backend pushes the names of changed save blobs, an upload flushes them, and a
// confirmed upload clears the backup. Names of an upload that failed come back with the next
// flush, together with those pushed meanwhile, each once. Main thread only.
#include <algorithm>
#include <vector>

namespace game {

template <class T>
class DelayedBuffer {
  public:
    /// Appends the element unless it is pushed already.
    void Push(const T& element) {
        if (std::find(bufferList_.begin(), bufferList_.end(), element) == bufferList_.end())
            bufferList_.push_back(element);
    }
    /// The pushed elements in push order, then those of the backup that are not among them; the
    /// result becomes the new backup and the pushed list is emptied.
    std::vector<T> Flush() {
        std::vector<T> out = bufferList_;
        for (const T& kept : backupList_)
            if (std::find(bufferList_.begin(), bufferList_.end(), kept) == bufferList_.end()) out.push_back(kept);
        bufferList_.clear();
        backupList_ = out;
        return out;
    }
    void ClearBackup() { backupList_.clear(); }
    /// Whether either list holds an element.
    bool Any() const { return !bufferList_.empty() || !backupList_.empty(); }

    const std::vector<T>& pushed() const { return bufferList_; }
    const std::vector<T>& backup() const { return backupList_; }

  private:
    std::vector<T> bufferList_;
    std::vector<T> backupList_;
};

}  // namespace game
