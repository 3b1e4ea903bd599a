// The fuzzers' reading of their input, their check and their scratch folder.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tavi::fuzz {

// Takes values from the input in turn; past its end, zeros.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t Word() { return uint16_t(Byte() << 8 | Byte()); }
    int32_t Int() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | Byte();
        return static_cast<int32_t>(v);
    }
    // Mostly values near the valid ranges, sometimes anything.
    int32_t Small(int32_t span) {
        const uint8_t mode = Byte();
        if (mode < 16)
            return Int();
        return static_cast<int32_t>(Byte() % (span + 8)) - 4;
    }
    // The same, with the given marker for an absent value among the anything.
    int32_t Small(int32_t span, int32_t absent) {
        const uint8_t mode = Byte();
        if (mode < 8)
            return Int();
        if (mode < 12)
            return absent;
        return static_cast<int32_t>(Byte() % (span + 8)) - 4;
    }
    // Up to n bytes, fewer where the input ends.
    std::vector<uint8_t> Bytes(size_t n) {
        std::vector<uint8_t> out;
        while (out.size() < n && pos_ < size_)
            out.push_back(data_[pos_++]);
        return out;
    }
    // All bytes not yet taken.
    std::vector<uint8_t> Rest() { return Bytes(size_ - pos_); }
    // 0 .. n - 1 from two bytes.
    int Below(int n) { return n > 0 ? (Byte() | Byte() << 8) % n : 0; }
    bool Empty() const { return pos_ >= size_; }
    const uint8_t* Rest(size_t& n) {
        n = size_ - pos_;
        return data_ + pos_;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A broken rule ends the run as a crash the fuzzer reports.
inline void Check(bool ok) {
    if (!ok)
        std::abort();
}

// A folder of this process for the files a target writes, made at the first call and removed
// when the process ends.
inline const std::string& ScratchFolder(const char* stem) {
    static const std::string dir = [stem] {
        std::string pattern =
            std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX");
        // Made (and so destroyed) before the exit handler is registered, so that the handler
        // still finds it.
        static const std::string made = ::mkdtemp(pattern.data());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return made;
    }();
    return dir;
}

}  // namespace tavi::fuzz
