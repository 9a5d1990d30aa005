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
  // An object is written through a pointer into room made ahead in out_: each part makes
  // sure of its room with a compare, where appending to the buffer cost a call a part.
  /// `count` bytes of room at `out`, which stands in the room made last.
  char* Room(char* out, size_t count) {
    return count <= static_cast<size_t>(room_end_ - out) ? out : MoreRoom(out, count);
  }
  char* MoreRoom(char* out, size_t count);
  /// Room from the end of out_ on; End keeps what was written up to `out`.
  char* Begin() { return MoreRoom(nullptr, 0); }
  void End(char* out) { out_->bytes.Commit(out); }
  /// JSON as it stands.
  char* Put(char* out, std::string_view json);
  /// The same where the room is made already.
  static char* Copy(char* out, std::string_view json);
  /// `text` as a JSON string.
  char* PutString(char* out, std::string_view text);
  char* PutInstructions(char* out, const Record& record);
  /// Reads the record's body, then writes its fields up to the origin.
  char* PutBody(char* out, Record& record);
  /// Adds the origin and the object's end.
  void AppendTail(std::string_view sort_file, int64_t start_line, std::optional<InputPlace> place);

  const std::string& input_files_;
  const std::vector<std::string>& input_names_;
  PieceBlock* out_ = nullptr;                       // the piece being made goes here
  const char* room_end_ = nullptr;                  // the end of the room made last in out_
  std::vector<std::string_view> written_keywords_;  // in out_, as the list has them
  std::string origin_;                 // the start of "isBasedOn", up to the line number
  std::string_view origin_sort_file_;  // the sort file origin_ names
  std::string place_;                  // "isBasedOn" of a known origin, up to the line number
  size_t place_file_ = 0;              // the input file place_ names
  TextForm form_;                      // how the record being written reads
};

}  // namespace druv
