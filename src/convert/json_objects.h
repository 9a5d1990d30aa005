#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/json_text.h"
#include "convert/record.h"
#include "sortfile/origin_log.h"
#include "textfile/piece_block.h"

namespace druv {

/// Makes the schema.org Recipe object of a record, in UTF-8 on one line, as one piece of
/// RECIPES.JSON. A record whose text is all well-formed UTF-8 keeps it; any other is read
/// as code page 437. Keeps nothing of one record for the next but texts it would make
/// again.
class JsonObjects {
 public:
  /// `input_files`: the mail the sort files were made from, named in an object's origin
  /// when its place among `input_names` is not known.
  JsonObjects(const std::string& input_files, const std::vector<std::string>& input_names)
      : input_files_(input_files), input_names_(input_names) {}

  /// Reads the record's body, then adds its object to `out` as a piece of its own, after
  /// the comma that parts it from the one before unless it is the `first`. `place`: where
  /// the recipe stands in the input, when known.
  void Make(Record& record, std::optional<InputPlace> place, bool first, PieceBlock* out);
  /// The same in two parts, for an object made before its origin is known: the body, all
  /// of the object up to its origin, as a piece of `out`; then its tail, the origin of the
  /// record of `sort_file` that starts at line `start_line` and the object's end, as a
  /// piece of its own. The object is what Make gives but for the comma before it.
  void MakeBody(Record& record, PieceBlock* out);
  void MakeTail(std::string_view sort_file, int64_t start_line, std::optional<InputPlace> place,
                PieceBlock* out);

 private:
  /// JSON as it stands.
  void Append(std::string_view json) { out_->bytes.Append(json); }
  /// `text` as a JSON string.
  void AppendString(std::string_view text);
  void AppendInstructions(const Record& record);
  /// Reads the record's body, then adds its fields up to the origin.
  void AppendBody(Record& record);
  void AppendOrigin(std::string_view sort_file, int64_t start_line,
                    std::optional<InputPlace> place);

  const std::string& input_files_;
  const std::vector<std::string>& input_names_;
  PieceBlock* out_ = nullptr;          // the piece being made goes here
  std::string joined_;                 // the keywords joined by ", "
  std::string origin_;                 // the start of "isBasedOn", up to the line number
  std::string_view origin_sort_file_;  // the sort file origin_ names
  std::string place_;                  // "isBasedOn" of a known origin, up to the line number
  size_t place_file_ = 0;              // the input file place_ names
  TextForm form_;                      // how the record being written reads
};

}  // namespace druv
