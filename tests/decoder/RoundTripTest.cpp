// Every symbol the encoder makes reads back to the same bytes and parameters.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "Support.h"

namespace tavi {
namespace {

using decode::DecodeMatrix;
using decode::kDecoded;

std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The reference symbols were computed independently; read them from their cells alone.
TEST(RoundTrip, ReferenceSymbolsReadBack) {
    std::ifstream in(std::string(TAVI_TEST_DATA) + "/encoder-vectors.json");
    const auto vectors = nlohmann::json::parse(in);
    int read = 0;
    for (const auto& v : vectors) {
        if (v["status"].get<int>() < 0)
            continue;
        SCOPED_TRACE(v["name"].get<std::string>());
        decode::CellMatrix m;
        for (const auto& row : v["matrix_top_row_first"]) {
            const std::string text = row.get<std::string>();
            m.width = static_cast<int>(text.size());
            for (char c : text)
                m.dark.push_back(c == '1');
            ++m.height;
        }
        decode::DecodeOptions o;
        o.cl = v["CL"].get<int>();
        if (!v["password"].is_null())
            o.password = v["password"].get<std::string>();
        const auto r = DecodeMatrix(m, o);
        ASSERT_EQ(r.status, kDecoded) << r.message;
        auto data = FromHex(v["data_hex"].get<std::string>());
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(b & ((1u << o.cl) - 1));
        EXPECT_EQ(r.data, data);
        EXPECT_EQ(r.x, v["x_chars"].get<int>());
        EXPECT_EQ(r.y, v["y_chars"].get<int>());
        EXPECT_EQ(r.rslen, v["rslen"].get<int>());
        EXPECT_EQ(r.prsi, v["PrSI"].get<int>());
        EXPECT_EQ(r.xyr, v["XYR"].get<int>() == 1);
        const auto& opt = v["options"];
        const auto same = [&](const char* key, const std::optional<int>& found) {
            if (opt.contains(key))
                EXPECT_EQ(found, opt[key].get<int>()) << key;
            else
                EXPECT_FALSE(found.has_value()) << key;
        };
        same("Z", r.z);
        same("L", r.l);
        same("G", r.g);
        same("Tn", r.tn);
        same("Tt", r.tt);
        EXPECT_EQ(r.headerErrorsCorrected, 0);
        EXPECT_DOUBLE_EQ(r.unusedErrorCorrection, 1.0);
        ++read;
    }
    EXPECT_GE(read, 10);
}

// A seeded table over every X 3..63 and Y 2..X, with CL 1..8, random options and passwords,
// and data lengths from empty to full.
TEST(RoundTrip, RandomSizesOptionsAndPasswords) {
    std::mt19937 rng(20261212);
    for (int x = 3; x <= 63; ++x) {
        for (int y = 2; y <= x; ++y) {
            OptParameter o;
            o.CL = 1 + static_cast<int>(rng() % 8);
            o.XYR = rng() % 2;
            if (rng() % 3 == 0)
                o.ZEnabled = 1, o.Z = static_cast<int>(rng() % 64);
            if (rng() % 4 == 0)
                o.LEnabled = 1, o.L = static_cast<int>(rng() % 64);
            if (rng() % 4 == 0)
                o.GEnabled = 1, o.G = 1 + static_cast<int>(rng() % 4095);
            if (rng() % 4 == 0)
                o.TnEnabled = 1, o.Tn = static_cast<int>(rng() % 256);
            if (rng() % 4 == 0)
                o.TtEnabled = 1, o.Tt = static_cast<int>(rng() % 256);
            int cap = test::MaxBytes(x, y, o);
            if (cap < 0) {  // too many parameters for so small a symbol
                o = OptParameter{.CL = o.CL};
                cap = test::MaxBytes(x, y, o);
            }
            const int kind = static_cast<int>(rng() % 4);
            const int n = kind == 0 ? 0 : kind == 1 ? cap : static_cast<int>(rng() % (cap + 1));
            std::optional<std::string> password;
            if (rng() % 3 == 0)
                password = std::string(rng() % 12, 'a') + std::to_string(rng());
            const auto s =
                test::Encode(x, y, test::RandomBytes(rng, static_cast<size_t>(n)), o, password);
            SCOPED_TRACE(testing::Message()
                         << "X " << x << " Y " << y << " C " << n << " CL " << o.CL);
            ASSERT_GE(s.status, 0);
            const auto r = DecodeMatrix(s.matrix, test::OptionsFor(s));
            ASSERT_EQ(r.status, kDecoded) << r.message;
            EXPECT_EQ(r.data, test::Expected(s));
            EXPECT_EQ(r.xyr, o.XYR == 1);
            EXPECT_EQ(r.z, o.ZEnabled ? std::optional<int>(o.Z) : std::nullopt);
            EXPECT_EQ(r.l, o.LEnabled ? std::optional<int>(o.L) : std::nullopt);
            EXPECT_EQ(r.g, o.GEnabled ? std::optional<int>(o.G) : std::nullopt);
            EXPECT_EQ(r.tn, o.TnEnabled ? std::optional<int>(o.Tn) : std::nullopt);
            EXPECT_EQ(r.tt, o.TtEnabled ? std::optional<int>(o.Tt) : std::nullopt);
        }
    }
}

}  // namespace
}  // namespace tavi
