#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace druv::bench {

/// What a generated mail text holds.
struct MailCounts {
  int64_t bytes = 0;
  int64_t lines = 0;
  int64_t recipes = 0;
};

/// Generates mail until it holds at least `bytes`: messages of headers, chatter and quoted
/// lines, each carrying one recipe, the seven kinds in turn. Hands the text to `sink` one
/// message at a time. The same `bytes` always give the same text.
MailCounts GenerateMail(int64_t bytes, const std::function<void(std::string_view)>& sink);

/// The first messages of the generated mail, at least `bytes` of them.
std::string MailSample(int64_t bytes);

}  // namespace druv::bench
