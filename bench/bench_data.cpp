#include "bench_data.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace druv::bench {
namespace {

namespace fs = std::filesystem;

/// FNV-1a over the first 64 KiB of the generator's text: a change to the generator's
/// tables or rules shows there, and computing it costs nothing next to the file.
uint64_t GeneratorFingerprint(MailShape shape) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : MailSample(64 * 1024, shape)) {
    hash = (hash ^ byte) * 1099511628211ull;
  }
  return hash;
}

// The stamp beside a data file: the fingerprint of the generator that made it and the
// counts of what it holds. It is written last, so a file cut short has none.
struct Stamp {
  uint64_t fingerprint = 0;
  MailCounts counts;
};

bool ReadStamp(const std::string& path, Stamp* stamp) {
  std::ifstream in(path);
  return static_cast<bool>(in >> stamp->fingerprint >> stamp->counts.bytes >> stamp->counts.lines >>
                           stamp->counts.recipes >> stamp->counts.recipe_lines);
}

bool WriteStamp(const std::string& path, const Stamp& stamp) {
  std::ofstream out(path);
  out << stamp.fingerprint << ' ' << stamp.counts.bytes << ' ' << stamp.counts.lines << ' '
      << stamp.counts.recipes << ' ' << stamp.counts.recipe_lines << '\n';
  return static_cast<bool>(out.flush());
}

bool Generate(const std::string& path, int64_t bytes, MailShape shape, MailCounts* counts) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  *counts = GenerateMail(
      bytes,
      [&out](std::string_view text) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
      },
      shape);
  return static_cast<bool>(out.flush());
}

}  // namespace

// The file's name tells its shape: mail-16MB.txt, dense-16MB.txt, dense-lf-16MB.txt.
std::string FileName(int megabytes, MailShape shape) {
  std::string name = shape.mix == MailMix::kEcho ? "mail" : "dense";
  if (shape.lf_only) name += "-lf";
  return name + "-" + std::to_string(megabytes) + "MB.txt";
}

bool EnsureMailFile(const std::string& dir, int megabytes, MailShape shape, MailFile* file,
                    std::string* err) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  file->path = dir + "/" + FileName(megabytes, shape);
  const std::string stamp_path = file->path + ".stamp";
  Stamp stamp;
  const uint64_t fingerprint = GeneratorFingerprint(shape);
  if (ReadStamp(stamp_path, &stamp) && stamp.fingerprint == fingerprint &&
      fs::file_size(file->path, ec) == static_cast<uintmax_t>(stamp.counts.bytes) && !ec) {
    file->counts = stamp.counts;
    return true;
  }
  std::fprintf(stderr, "generating %s ...\n", file->path.c_str());
  fs::remove(stamp_path, ec);
  stamp.fingerprint = fingerprint;
  if (!Generate(file->path, int64_t{megabytes} * 1000 * 1000, shape, &stamp.counts) ||
      !WriteStamp(stamp_path, stamp)) {
    *err = "cannot write " + file->path;
    return false;
  }
  file->counts = stamp.counts;
  return true;
}

}  // namespace druv::bench
