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
  int64_t recipes = 0;       // the recipes a run without options sorts
  int64_t recipe_lines = 0;  // their lines, start and end lines included
};

/// What the mail is made of.
enum class MailMix {
  // A recipe echo: messages of headers, chatter and quoted lines, each carrying one short
  // recipe, the seven kinds in turn. About a third of the lines belong to recipes.
  kEcho,
  // Recipe swaps: messages of four longer recipes each, with a few lines of mail around
  // them; the seven kinds, Meal-Master in its header form (three versions) and its dash
  // form, both with sections, and the MMMMM form, which only --mmmmm sorts. Over 80 % of
  // the lines belong to recipes.
  kRecipeDense,
};

struct MailShape {
  MailMix mix = MailMix::kEcho;
  bool lf_only = false;  // lines end in LF alone, as --lf reads them; else in CR LF
};

/// Generates mail of `shape` until it holds at least `bytes`. Hands the text to `sink` one
/// message at a time. The same `bytes` and `shape` always give the same text.
MailCounts GenerateMail(int64_t bytes, const std::function<void(std::string_view)>& sink,
                        MailShape shape = {});

/// The first messages of the generated mail, at least `bytes` of them.
std::string MailSample(int64_t bytes, MailShape shape = {});

}  // namespace druv::bench
