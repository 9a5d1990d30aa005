#include "console/key_decoder.h"

#include <string_view>

namespace druv {
namespace {

constexpr uint8_t kEsc = 0x1b;

// How an escape sequence that begins with `prefix` ends.
enum class Ending {
  kOneByte,    // the byte after the prefix closes it
  kFinalByte,  // parameter bytes 0x20-0x3F, then a final byte 0x40-0x7E
};

struct SeqShape {
  std::string_view prefix;
  Ending ending;
};

// The longest matching prefix decides. A sequence that is exactly a prefix stays open.
constexpr SeqShape kSeqShapes[] = {
    {"\x1b[[", Ending::kOneByte},   // Linux console F1-F5: ESC [ [ A
    {"\x1b[", Ending::kFinalByte},  // CSI: cursor keys, Home, PgUp, F5 and up, modifiers
    {"\x1bO", Ending::kOneByte},    // SS3: F1-F4, cursor keys in application mode
    {"\x1b", Ending::kOneByte},     // Alt held with a key
};

// A sequence longer than this is no key a terminal sends; it is closed as one press.
constexpr size_t kMaxSequence = 32;

constexpr Key kOtherKey{Key::Kind::kOther, 0};

// True once `seq` (begun with ESC) is a whole sequence.
bool IsComplete(std::string_view seq) {
  if (seq.size() > kMaxSequence) return true;
  const SeqShape* shape = nullptr;
  for (const SeqShape& s : kSeqShapes) {
    if (seq == s.prefix) return false;
    if (seq.starts_with(s.prefix) && (shape == nullptr || s.prefix.size() > shape->prefix.size()))
      shape = &s;
  }
  if (shape->ending == Ending::kOneByte) return true;
  auto last = static_cast<uint8_t>(seq.back());
  // Anything but a parameter byte ends it: a final byte properly, any other byte as a
  // garbled sequence that is dropped whole.
  return last < 0x20 || last > 0x3f;
}

}  // namespace

std::optional<Key> KeyDecoder::Feed(uint8_t byte) {
  if (!open_.empty()) {
    if (byte == kEsc) {  // a new sequence starts: the open one was a key of its own
      open_.assign(1, static_cast<char>(kEsc));
      return kOtherKey;
    }
    open_ += static_cast<char>(byte);
    if (!IsComplete(open_)) return std::nullopt;
    open_.clear();
    return kOtherKey;
  }
  switch (byte) {
    case kEsc:
      open_.assign(1, static_cast<char>(kEsc));
      return std::nullopt;
    case '\r':
    case '\n':
      return Key{Key::Kind::kEnter, 0};
    case 0x7f:
    case 0x08:
      return Key{Key::Kind::kBackspace, 0};
    default:
      return Key{Key::Kind::kChar, byte};
  }
}

std::optional<Key> KeyDecoder::Timeout() {
  if (open_.empty()) return std::nullopt;
  open_.clear();
  return kOtherKey;
}

}  // namespace druv
