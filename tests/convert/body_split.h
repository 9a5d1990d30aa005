#pragma once

#include <string>
#include <vector>

#include "convert/record.h"

namespace druv::testing {

/// What a body reader made of a recipe's body: its yield, its ingredient entries and the
/// lines it left as directions.
struct BodySplit {
  std::string yield;
  std::vector<std::string> ingredients;
  std::vector<std::string> directions;
};

/// Runs `read` on a record of a title, one keyword and `body`, as a converter fills it.
template <typename Reader>
BodySplit SplitBody(const std::vector<std::string>& body, Reader read) {
  Record record;
  record.AddStart(1);
  record.AddTitle(CaseStyle::kCapWords, "soup");
  record.BeginKeywords();
  record.AddKeyword("misc");
  for (const std::string& line : body) record.Add(Record::Role::kText, line);
  read(record);
  BodySplit split{std::string(record.yield()), {}, {}};
  for (Record::Span entry : record.ingredients()) {
    split.ingredients.emplace_back(record.entry(entry));
  }
  for (const Record::Line& line : record.lines()) {
    if (line.role == Record::Role::kText) split.directions.emplace_back(record.text(line));
  }
  return split;
}

}  // namespace druv::testing
