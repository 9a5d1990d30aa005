#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/json_text.h"
#include "convert/record.h"
#include "sortfile/origin_log.h"
#include "textfile/line_writer.h"

namespace druv {

constexpr std::string_view kJsonFileName = "RECIPES.JSON";

/// Writes records as one JSON array of schema.org Recipe objects in UTF-8, one object a
/// line, as they come: only the record being written is held. A record whose text is all
/// well-formed UTF-8 keeps it; any other is read as code page 437.
class JsonRecordWriter : public RecordWriter {
 public:
  /// `input_files`: the mail the sort files were made from, named in an object's origin
  /// when `origins` does not know the file and line of its recipe among `input_names`.
  explicit JsonRecordWriter(std::string input_files, std::vector<std::string> input_names = {},
                            OriginLog* origins = nullptr)
      : input_files_(std::move(input_files)),
        input_names_(std::move(input_names)),
        origins_(origins) {}

  /// Creates or empties the file and opens the array. Throws FileFailure.
  void Open(const std::string& path);
  /// Reads the record's body first.
  void Write(Record& record) override;
  /// Closes the array and the file. Throws FileFailure when the file could not be written.
  void Close();

 private:
  /// JSON as it stands.
  void Append(std::string_view json) { out_.AddBytesToPiece(json); }
  /// `text` as a JSON string.
  void AppendString(std::string_view text);
  void AppendInstructions(const Record& record);
  void AppendOrigin(const Record& record);

  std::string input_files_;
  std::vector<std::string> input_names_;
  OriginLog* origins_;
  LineWriter out_;                     // each object is built as one piece in its buffer
  std::string joined_;                 // the keywords joined by ", "
  std::string origin_;                 // the start of "isBasedOn", up to the line number
  std::string_view origin_sort_file_;  // the sort file origin_ names
  std::string place_;                  // "isBasedOn" of a known origin, up to the line number
  size_t place_file_ = 0;              // the input file place_ names
  TextForm form_;                      // how the record being written reads
  bool first_ = true;                  // no object written yet
};

}  // namespace druv
