// Fuzzes both stages of the reader. Whatever the input: no fault, a known status, and for a
// symbol the encoder made and damaged within what its codes correct, exactly its data back.
//
// First byte, low two bits:
//   0  an arbitrary cell matrix (with unreadable marks and grey values);
//   1  an encoded symbol damaged within each block's and the header's capacity;
//   2  an arbitrary small picture;
//   3  an encoded symbol drawn exactly at 1 to 3 pixels per cell, turned by quarter turns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "FuzzInput.h"
#include "Picture.h"
#include "Support.h"

namespace {

using namespace tavi;
using fuzz::Check;
using fuzz::Reader;

void CheckResult(const decode::DecodeResult& r) {
    static const std::set<int> known = {
        decode::kDecoded,     decode::kNoSymbol,      decode::kBadFrame,  decode::kBadHeader,
        decode::kBlockFailed, decode::kBadParameters, decode::kBadOptions};
    Check(known.count(r.status) == 1);
    if (r.status == decode::kDecoded) {
        Check(static_cast<int>(r.data.size()) == r.c);
        Check(r.x >= 3 && r.x <= 63 && r.y >= 2 && r.y <= r.x);
        Check(r.unusedErrorCorrection >= 0.0 && r.unusedErrorCorrection <= 1.0);
    } else {
        Check(!r.message.empty() && r.data.empty());
    }
    if (r.quality)
        Check(r.quality->overall >= 0 && r.quality->overall <= 4);
}

decode::DecodeOptions Options(Reader& in) {
    decode::DecodeOptions o;
    o.cl = in.Below(10);
    if (in.Byte() & 1)
        o.password = std::string(static_cast<size_t>(in.Below(300)), 'p');
    return o;
}

// A symbol from the input: size, options, CL, password and data.
test::Symbol Symbol(Reader& in) {
    const int x = 3 + in.Below(61);
    const int y = 2 + in.Below(x - 1);
    OptParameter o;
    o.CL = 1 + in.Below(8);
    o.XYR = in.Byte() & 1;
    const uint8_t flags = in.Byte();
    if (flags & 1)
        o.ZEnabled = 1, o.Z = in.Below(64);
    if (flags & 2)
        o.LEnabled = 1, o.L = in.Below(64);
    if (flags & 4)
        o.GEnabled = 1, o.G = 1 + in.Below(4095);
    if (flags & 8)
        o.TnEnabled = 1, o.Tn = in.Below(256);
    if (flags & 16)
        o.TtEnabled = 1, o.Tt = in.Below(256);
    std::optional<std::string> password;
    if (flags & 32)
        password =
            std::string(static_cast<size_t>(in.Below(20)), static_cast<char>('a' + in.Below(26)));
    int cap = test::MaxBytes(x, y, o);
    if (cap < 0) {
        o = OptParameter{.CL = o.CL};
        cap = test::MaxBytes(x, y, o);
    }
    std::vector<uint8_t> data(static_cast<size_t>(in.Below(cap + 1)));
    for (uint8_t& b : data)
        b = in.Byte();
    return test::Encode(x, y, std::move(data), o, password);
}

void ArbitraryMatrix(Reader& in) {
    decode::CellMatrix m;
    m.width = in.Below(200);
    m.height = in.Below(200);
    const uint8_t flags = in.Byte();
    m.dark.resize(static_cast<size_t>(m.width) * m.height);
    for (uint8_t& c : m.dark)
        c = in.Byte() & 1;
    if (flags & 1) {
        m.erased.resize(m.dark.size());
        for (uint8_t& c : m.erased)
            c = (in.Byte() & 15) == 0;
    }
    if (flags & 2) {
        m.grey.resize(m.dark.size());
        for (uint8_t& c : m.grey)
            c = in.Byte();
    }
    CheckResult(decode::DecodeMatrix(m, Options(in)));
}

void DamagedSymbol(Reader& in) {
    const test::Symbol s = Symbol(in);
    Check(s.status >= 0);
    auto m = s.matrix;
    const auto clean = decode::DecodeMatrix(m, test::OptionsFor(s));
    Check(clean.status == decode::kDecoded && clean.data == test::Expected(s));
    const auto l = test::LayoutOf(m, s.x, s.y);
    // Damage codewords while their block still has room: 2 per error, 1 per erasure. In a
    // block of 512 the first and last codeword are told apart only by other checks; keep off
    // them here (the tests cover them).
    std::vector<int> used(clean.blocks.size(), 0);
    std::vector<uint8_t> hit(l.cells.size(), 0);
    std::mt19937 rng(in.Byte());
    while (!in.Empty()) {
        const int p = in.Below(static_cast<int>(l.cells.size()));
        const int b = l.owner[p];
        const bool erase = in.Byte() & 1;
        const auto& pos = l.positions[b];
        if (hit[p] || (pos.size() == 512 && (p == pos.front() || p == pos.back())))
            continue;
        const int cost = erase ? 1 : 2;
        if (used[b] + cost > clean.blocks[b].checks)
            continue;
        used[b] += cost;
        hit[p] = 1;
        if (erase)
            test::Erase(m, l, p, rng);
        else
            test::Garble(m, l, p, rng);
    }
    const auto r = decode::DecodeMatrix(m, test::OptionsFor(s));
    CheckResult(r);
    Check(r.status == decode::kDecoded);
    Check(r.data == test::Expected(s));
}

void ArbitraryPicture(Reader& in) {
    decode::GreyImage img;
    img.width = in.Below(97);
    img.height = in.Below(97);
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    for (uint8_t& p : img.pixels)
        p = in.Byte();
    CheckResult(decode::DecodeImage(img, Options(in)));
}

void DrawnSymbol(Reader& in) {
    const test::Symbol s = Symbol(in);
    Check(s.status >= 0);
    test::Scene scene;
    scene.scale = 1 + in.Below(3);
    scene.angle = 90 * in.Below(4);
    scene.mirror = in.Byte() & 1;
    scene.invert = in.Byte() & 1;
    scene.supersample = 1;
    const auto r = decode::DecodeImage(test::Render(s.matrix, scene), test::OptionsFor(s));
    CheckResult(r);
    Check(r.status == decode::kDecoded && r.data == test::Expected(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    Reader in(input, size);
    switch (in.Byte() & 3) {
        case 0:
            ArbitraryMatrix(in);
            break;
        case 1:
            DamagedSymbol(in);
            break;
        case 2:
            ArbitraryPicture(in);
            break;
        default:
            DrawnSymbol(in);
            break;
    }
    return 0;
}
