// Every symbol the encoder makes reads back to the same bytes and parameters.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "Support.h"

namespace tavi {
namespace {

using decode::DecodeMatrix;
using decode::kDecoded;

// Reads the string two hex digits at a time, so a trailing odd digit is dropped: "0a1" gives the
// single byte 0x0a. std::stoi throws on a pair that is not hex.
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
        // Vectors with a negative status are skipped; only the others must decode.
        if (v["status"].get<int>() < 0)
            continue;
        SCOPED_TRACE(v["name"].get<std::string>());
        decode::CellMatrix m;
        // Each row string is one matrix row, top row first, with '1' meaning dark. Width is taken
        // from each row in turn and height counts the rows, so all rows must be the same length.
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
        // The reader gives back only the low CL bits of each byte, so the reference data is masked
        // the same way. For example, CL 7 turns 0xC1 into 0x41.
        auto data = FromHex(v["data_hex"].get<std::string>());
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(b & ((1u << o.cl) - 1));
        EXPECT_EQ(r.data, data);
        EXPECT_EQ(r.x, v["x_chars"].get<int>());
        EXPECT_EQ(r.y, v["y_chars"].get<int>());
        EXPECT_EQ(r.rslen, v["rslen"].get<int>());
        EXPECT_EQ(r.prsi, v["PrSI"].get<int>());
        // The vector holds XYR as a number: 1 compares as true and any other value as false.
        EXPECT_EQ(r.xyr, v["XYR"].get<int>() == 1);
        const auto& opt = v["options"];
        // An option key present in the vector must decode to that value. An absent key must decode
        // as no value at all.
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
        // The reference symbols are undamaged, so no header correction is used and the error
        // correction is left wholly unused.
        EXPECT_EQ(r.headerErrorsCorrected, 0);
        EXPECT_DOUBLE_EQ(r.unusedErrorCorrection, 1.0);
        ++read;
    }
    // At least 10 vectors must actually be read, so an empty or mostly skipped file fails.
    EXPECT_GE(read, 10);
}

// A seeded table over every X 3..63 and Y 2..X, with CL 1..8, random options and passwords,
// and data lengths from empty to full.
TEST(RoundTrip, RandomSizesOptionsAndPasswords) {
    // A fixed seed keeps the whole table the same from run to run.
    std::mt19937 rng(20261212);
    for (int x = 3; x <= 63; ++x) {
        for (int y = 2; y <= x; ++y) {
            OptParameter o;
            // CL is drawn from 1..8, G from 1..4095 and the other optional values from 0..63 or
            // 0..255.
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
            // MaxBytes binary-searches the capacity and returns -1 when not even an empty message
            // fits.
            int cap = test::MaxBytes(x, y, o);
            if (cap < 0) {  // too many parameters for so small a symbol
                // Keeps only CL, so XYR and every optional parameter are dropped before the
                // capacity is taken again.
                o = OptParameter{.CL = o.CL};
                cap = test::MaxBytes(x, y, o);
            }
            // kind 0 gives empty data and kind 1 full capacity. Kinds 2 and 3 give a random length
            // in 0..cap, so half the symbols get a random length.
            const int kind = static_cast<int>(rng() % 4);
            const int n = kind == 0 ? 0 : kind == 1 ? cap : static_cast<int>(rng() % (cap + 1));
            std::optional<std::string> password;
            // One symbol in three gets a password of 0 to 11 'a' characters followed by a decimal
            // number.
            if (rng() % 3 == 0)
                password = std::string(rng() % 12, 'a') + std::to_string(rng());
            const auto s =
                test::Encode(x, y, test::RandomBytes(rng, static_cast<size_t>(n)), o, password);
            SCOPED_TRACE(testing::Message()
                         << "X " << x << " Y " << y << " C " << n << " CL " << o.CL);
            ASSERT_GE(s.status, 0);
            // OptionsFor passes the same CL and password the encoder used.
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

// What the caller gives that the symbol cannot check: CL and the password.
TEST(RoundTrip, CallerOptions) {
    std::mt19937 rng(41);
    OptParameter o;
    o.CL = 7;
    // A single symbol with CL 7 and password "secret" serves every check below.
    const auto s = test::Encode(12, 10, test::RandomBytes(rng, 60), o, "secret");
    const auto with = [&](int cl, std::optional<std::string> password) {
        decode::DecodeOptions d;
        d.cl = cl;
        d.password = std::move(password);
        return DecodeMatrix(s.matrix, d);
    };
    EXPECT_EQ(with(7, "secret").data, test::Expected(s));
    // CL outside 1..8 and a password the cipher refuses are the caller's errors.
    for (const int cl : {0, 9, -1})
        EXPECT_EQ(with(cl, "secret").status, decode::kBadOptions) << cl;
    // A 256-character password is refused, and the message must name 255.
    const auto tooLong = with(7, std::string(256, 'x'));
    EXPECT_EQ(tooLong.status, decode::kBadOptions);
    EXPECT_NE(tooLong.message.find("255"), std::string::npos) << tooLong.message;
    // Another CL does not fit the symbol's capacity figures: refused, not read as other bytes.
    for (const int cl : {6, 8}) {
        const auto r = with(cl, "secret");
        EXPECT_EQ(r.status, decode::kBadParameters) << cl;
        EXPECT_NE(r.message.find("CL"), std::string::npos) << r.message;
    }
    // The cipher carries no check: another password gives other bytes.
    const auto other = with(7, "Secret");
    ASSERT_EQ(other.status, kDecoded);
    EXPECT_NE(other.data, test::Expected(s));
}

// Matrices that are no symbol's are refused with the reason, whatever their size.
TEST(RoundTrip, MatricesThatAreNoSymbol) {
    std::mt19937 rng(43);
    const auto s = test::Encode(9, 6, test::RandomBytes(rng, 20));
    struct Bad {
        const char* name;
        decode::CellMatrix m;
        int status;
    };
    // Every cell is replaced with a random bit, so nothing of the symbol's pattern is left to
    // find.
    auto noFrame = s.matrix;
    for (size_t i = 0; i < noFrame.dark.size(); ++i)
        noFrame.dark[i] = static_cast<uint8_t>(rng() & 1);
    auto shortGrey = s.matrix;
    // Gives five grey entries, which does not match the number of cells.
    shortGrey.grey.assign(5, 0);
    auto header = s.matrix;  // every header cell turned over
    // Flips every cell of the four header characters of a 9-wide symbol, so the frame stays intact
    // and only the header check can fail.
    for (int h = 0; h < 4; ++h) {
        const CharacterPos c = HeaderCharacter(9, h);
        for (size_t cell : test::CharacterCells(header, c.i, c.j))
            header.dark[cell] ^= 1;
    }
    // The cases cover several wrong shapes. The 30x21 case has only 10 cells, and the 31x21 case
    // is 31 wide, not a multiple of 3. The 21x30 case is taller than wide, and the 195x195 case is
    // over the size limit. The last case has a negative width.
    const Bad cases[] = {
        {"empty", {}, decode::kBadFrame},
        {"cells missing", {30, 21, std::vector<uint8_t>(10, 1), {}, {}}, decode::kBadFrame},
        {"not a multiple of 3",
         {31, 21, std::vector<uint8_t>(31 * 21, 1), {}, {}},
         decode::kBadFrame},
        {"higher than wide", {21, 30, std::vector<uint8_t>(21 * 30, 1), {}, {}}, decode::kBadFrame},
        {"too large", {195, 195, std::vector<uint8_t>(195 * 195, 1), {}, {}}, decode::kBadFrame},
        {"negative", {-3, 9, {}, {}, {}}, decode::kBadFrame},
        {"grey of another size", shortGrey, decode::kBadFrame},
        {"random cells", noFrame, decode::kBadFrame},
        {"header turned over", header, decode::kBadHeader},
    };
    for (const auto& c : cases) {
        // Each matrix is decoded with default options.
        const auto r = DecodeMatrix(c.m);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.message;
        // Every refusal must carry a message and return no data.
        EXPECT_FALSE(r.message.empty()) << c.name;
        EXPECT_TRUE(r.data.empty()) << c.name;
    }
}

}  // namespace
}  // namespace tavi
