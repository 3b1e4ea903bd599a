/*
 * Turns one decode result into a single-line JSON object. Keys are added in groups, each only when
 * its data exist. File and page appear when given, and message when decoding failed. Size and
 * corners appear once the symbol was measured, and parameters, blocks and data once it was
 * decoded. Grades appear when a quality report is attached. GradeJson and Optional keep the nested
 * values in one shape.
 */
#include "render/core/DecodeReport.h"

#include <nlohmann/json.hpp>

#include "render/core/DataText.h"

namespace tavi {

namespace {

// Gives a grade as its letter together with the number and the measurement it was taken from.
nlohmann::json GradeJson(const decode::Grade& g) {
    return {{"grade", std::string(1, decode::GradeLetter(g.value))},
            {"value", g.value},
            {"measured", g.measured}};
}

// An absent value becomes JSON null, so every parameter key is present once the data are decoded.
nlohmann::json Optional(const std::optional<int>& v) {
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

}  // namespace

std::string DecodeReportJson(const decode::DecodeResult& r, const std::optional<std::string>& file,
                             std::optional<int> page) {
    using nlohmann::json;
    json j;
    if (file) {
        j["file"] = *file;
    }
    if (page) {
        j["page"] = *page;
    }
    // Only kDecoded counts as decoded; any other status also carries its message.
    const bool decoded = r.status == decode::kDecoded;
    j["decoded"] = decoded;
    j["status"] = r.status;
    if (!decoded) {
        j["message"] = r.message;
    }
    // An x of 0 or less means no size was found. The cell counts are three times x and y, so an x
    // of 4 gives 12.
    if (r.x > 0) {
        j["x"] = r.x;
        j["y"] = r.y;
        j["x_cells"] = 3 * r.x;
        j["y_cells"] = 3 * r.y;
    }
    if (r.pixelsPerCell > 0) {
        j["pixels_per_cell"] = r.pixelsPerCell;
        j["mirrored"] = r.mirrored;
        j["inverted"] = r.inverted;
        json corners = json::array();
        for (const decode::PointF& p : r.corners) {
            // Each corner is written as a two-element array [x, y].
            corners.push_back({p.x, p.y});
        }
        j["corners"] = corners;
    }
    if (decoded) {
        j["header_errors_corrected"] = r.headerErrorsCorrected;
        j["parameters"] = {{"xyr", r.xyr},
                           {"z", Optional(r.z)},
                           {"l", Optional(r.l)},
                           {"g", Optional(r.g)},
                           {"tn", Optional(r.tn)},
                           {"tt", Optional(r.tt)},
                           {"c", r.c},
                           {"rslen", r.rslen},
                           {"PrSI", r.prsi},
                           {"dbcnt", r.dbcnt},
                           {"n", r.n},
                           {"k", r.k}};
        json blocks = json::array();
        for (const decode::BlockReport& b : r.blocks) {
            blocks.push_back({{"length", b.length},
                              {"checks", b.checks},
                              {"errors", b.errors},
                              {"erasures", b.erasures}});
        }
        j["blocks"] = blocks;
        j["unused_error_correction"] = r.unusedErrorCorrection;
        j["bytes"] = r.data.size();
        // The raw bytes go in only when DataIsText accepts them, while data_hex always carries
        // them.
        if (DataIsText(r.data)) {
            j["data"] = std::string(r.data.begin(), r.data.end());
        }
        j["data_hex"] = DataHex(r.data);
    }
    if (r.quality) {
        const decode::QualityReport& q = *r.quality;
        // overall carries only the letter, without the value or the measurement.
        j["grades"] = {{"contrast", GradeJson(q.contrast)},
                       {"modulation", GradeJson(q.modulation)},
                       {"reflectance_margin", GradeJson(q.reflectanceMargin)},
                       {"fixed_pattern_damage", GradeJson(q.fixedPatternDamage)},
                       {"axial_nonuniformity", GradeJson(q.axialNonuniformity)},
                       {"grid_nonuniformity", GradeJson(q.gridNonuniformity)},
                       {"unused_error_correction", GradeJson(q.unusedErrorCorrection)},
                       {"decode", GradeJson(q.decode)},
                       {"overall", std::string(1, decode::GradeLetter(q.overall))}};
    }
    // File names need not be UTF-8: such bytes become U+FFFD rather than stopping the report.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tavi
