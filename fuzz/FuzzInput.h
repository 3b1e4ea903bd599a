// The fuzzers' reading of their input and their check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tavi::fuzz {

// Takes values from the input in turn; past its end, zeros.
class Reader {
  public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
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

}  // namespace tavi::fuzz
