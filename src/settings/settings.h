#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace druv {

/// The three integers of DRUV.CFG that choose the letter case of titles and keywords.
struct CaseSettings {
  int setting1 = 0;  // CaseSetting1, -32768..32767
  int setting2 = 0;  // CaseSetting2
  int setting3 = 0;  // CaseSetting3
  bool operator==(const CaseSettings&) const = default;
};

constexpr std::string_view kSettingsFileName = "DRUV.CFG";

/// Reads the settings file: integers separated by commas, blanks, tabs or line ends, taken
/// three at a time, the last complete group winning; a byte 26 ends the file. Throws
/// FileFailure when the file is missing, larger than 64 KiB, or holds a value that is not
/// an integer in -32768..32767, an empty value between commas included. Throws Interrupted
/// on a stop signal.
CaseSettings LoadSettings(const std::string& path = std::string(kSettingsFileName));
/// The same rules applied to the file's content; `path` only names it in a failure.
CaseSettings ParseSettings(std::string_view content, const std::string& path);

enum class CaseStyle { kUpper, kLower, kCapWords, kCapFirst };

/// The text in that style; only the letters a-z and A-Z change.
std::string ApplyCaseStyle(CaseStyle style, std::string_view text);
/// Appends `text` in that style to `out`, which keeps its capacity from line to line.
void AppendCaseStyled(CaseStyle style, std::string_view text, std::string* out);
/// Restyles `text` where it stands. Every style gives the same for a text as for that
/// text lower-cased first.
void ApplyCaseStyleInPlace(CaseStyle style, std::span<char> text);

CaseStyle TitleRule1(const CaseSettings& s);
CaseStyle TitleRule2(const CaseSettings& s);
CaseStyle KeywordRule1(const CaseSettings& s);
CaseStyle KeywordRule2(const CaseSettings& s);
CaseStyle CompuChefKeywordRule(const CaseSettings& s);
/// "MISC", "Misc" or "misc".
std::string_view FallbackRule1(const CaseSettings& s);
std::string_view FallbackRule2(const CaseSettings& s);

}  // namespace druv
