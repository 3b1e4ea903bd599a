// Symbols computed independently from the same rules: every one must be reproduced exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TestSupport.h"

namespace tavi {
namespace {

// Reproduces each stored vector from its name, options, data and optional password. A failing
// status must leave every cell light; a success must match the top-row-first picture, the
// statistics from ComputeStatistics, the entry's statistics words and the capacity counts. FromHex
// decodes the data bytes, LoadVectors reads the file, and OptionsOf turns the JSON options into an
// OptParameter.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    // Two hex digits make one byte; a single trailing digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

nlohmann::json LoadVectors() {
    // TAVI_TEST_DATA is the directory the build passes in for test files.
    std::ifstream in(std::string(TAVI_TEST_DATA) + "/encoder-vectors.json");
    return nlohmann::json::parse(in);
}

OptParameter OptionsOf(const nlohmann::json& v) {
    OptParameter o;
    o.XYR = static_cast<uint8_t>(v["XYR"].get<int>());
    o.CL = v["CL"].get<int>();
    const auto& opt = v["options"];
    // An option is enabled only when its key is present; missing keys keep the defaults.
    if (opt.contains("Z"))
        o.ZEnabled = 1, o.Z = opt["Z"].get<int>();
    if (opt.contains("L"))
        o.LEnabled = 1, o.L = opt["L"].get<int>();
    if (opt.contains("G"))
        o.GEnabled = 1, o.G = opt["G"].get<int>();
    if (opt.contains("Tn"))
        o.TnEnabled = 1, o.Tn = opt["Tn"].get<int>();
    if (opt.contains("Tt"))
        o.TtEnabled = 1, o.Tt = opt["Tt"].get<int>();
    return o;
}

TEST(Vectors, EveryVectorIsReproducedExactly) {
    const auto vectors = LoadVectors();
    ASSERT_EQ(vectors.size(), 16u);
    for (const auto& v : vectors) {
        SCOPED_TRACE(v["name"].get<std::string>());
        const auto data = FromHex(v["data_hex"].get<std::string>());
        EncParameter rec(v["x_chars"].get<int>(), v["y_chars"].get<int>(),
                         static_cast<int32_t>(data.size()), data.data(), OptionsOf(v));
        CipherSetting cipher;
        // A null password means the vector is encoded without the cipher.
        if (!v["password"].is_null()) {
            cipher.enabled = true;
            cipher.password = v["password"].get<std::string>();
        }
        const EncoderParams p = rec.ToEncoderParams();
        const int32_t status = EncodeFront(p, cipher);
        EXPECT_EQ(status, v["status"].get<int>());
        if (status < 0) {
            EXPECT_TRUE(std::all_of(rec.Matrix.begin(), rec.Matrix.end(),
                                    [](uint8_t c) { return c == 0; }));
            // For a refused vector no statistics or capacity are checked.
            continue;
        }

        const auto rows = test::TopRowFirst(rec.Matrix, rec.MatrixWidth(), rec.MatrixHeight());
        EXPECT_EQ(rows, v["matrix_top_row_first"].get<std::vector<std::string>>());

        const SymbolStatistics st = ComputeStatistics(p);
        EXPECT_EQ(st.dbcnt, v["dbcnt"].get<int>());
        EXPECT_EQ(st.PrSI, v["PrSI"].get<int>());
        EXPECT_EQ(st.rslen, v["rslen"].get<int>());
        EXPECT_EQ(st.ninemsglen, v["ninemsglen"].get<int>());
        EXPECT_EQ(st.numRScdwds, v["numRScdwds"].get<int>());
        EXPECT_NEAR(st.ratio, v["ratio"].get<double>(), 1e-9);

        // The statistics words come from the entry itself, on the (enciphered) data.
        std::vector<uint8_t> entryData(data);
        if (cipher.enabled) {
            Encipher(entryData.data(), static_cast<int32_t>(entryData.size()), cipher.password);
        }
        WorkMatrix work;
        StatisticsWords stats;
        EncoderEntry(ToSymbolParams(p), entryData.data(), work, stats);
        const auto expected = v["stats_words"].get<std::vector<int64_t>>();
        for (size_t i = 0; i < stats.size(); ++i) {
            EXPECT_EQ(static_cast<int64_t>(stats[i]), expected[i]) << "statistics word " << i;
        }

        Capacity c;
        // Capacity must be computable for every vector that reaches this point, since refused ones
        // have already moved on.
        ASSERT_EQ(ComputeCapacity(ToSymbolParams(p), c), 0);
        EXPECT_EQ(c.N, v["N"].get<int>());
        EXPECT_EQ(c.K, v["K"].get<int>());
        EXPECT_EQ(c.D, v["D"].get<int>());
    }
}

}  // namespace
}  // namespace tavi
