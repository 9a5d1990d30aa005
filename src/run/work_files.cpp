/*
 * Turns a run's options into one list of the files it may write, then holds an input, or the files
 * themselves, against that list, throwing at the first that fails.
 */
#include "run/work_files.h"

#include "convert/converters.h"
#include "convert/json_record_writer.h"
#include "sorter/rejects_file.h"
#include "sorter/sort_files.h"
#include "textfile/file_failure.h"
#include "textfile/line_writer.h"
#include "textfile/work_file.h"

namespace druv {

std::vector<WorkFile> WorkFilesOf(const RunOptions& options) {
  std::vector<WorkFile> files;
  for (std::string_view name : kSortFileNames) files.push_back({std::string(name), "empty"});
  for (const ConverterEntry& converter : kConverters) {
    files.push_back(
        {std::string(converter.output_file()), converter.appends() ? "append to" : "empty"});
  }
  // Without -k the run leaves REJECTS.TXT alone, so it is not listed and may itself be an input.
  if (options.keep_going) files.push_back({std::string(kRejectsFileName), "empty"});
  if (options.json) files.push_back({std::string(kJsonFileName), "empty"});
  return files;
}

void RefuseInputAmong(const std::string& input_name, const std::vector<WorkFile>& files) {
  FileIdentity input;
  if (!IdentifyFile(input_name, &input)) return;  // the open will report it
  for (const WorkFile& file : files) {
    FileIdentity work;
    // Identities are compared, not names, so ./REJECTS.TXT matches REJECTS.TXT; a work file that
    // cannot be identified, such as one not yet made, is passed over.
    if (IdentifyFile(file.name, &work) && work == input) {
      throw FileFailure{"Input file is a work file of this program", input_name,
                        "the run would " + std::string(file.action) + " " + file.name};
    }
  }
}

void CheckWorkFiles(const std::vector<WorkFile>& files) {
  for (const WorkFile& file : files) CheckWorkFile(file.name);
}

}  // namespace druv
