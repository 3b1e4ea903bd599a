// The program's fixed names and faces, for every window.
#pragma once

namespace tavi {

// The program's title: the application's display name and the caption of the program's own
// message boxes (general errors, "Not Enough Memory!!!!").
inline constexpr const char* kProgramTitle = "Tavi code Encoder";

// The default face of the text area, the data-file name field and the printed text
// ("ＭＳ Ｐゴシック", in UTF-8), and the point size of the first two.
inline constexpr const char* kDefaultFontFace =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
inline constexpr int kDefaultFontSize = 9;

}  // namespace tavi
