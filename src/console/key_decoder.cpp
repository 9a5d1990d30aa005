#include "console/key_decoder.h"

#include <string_view>
#include <utility>

namespace druv {
namespace {

constexpr uint8_t kEsc = 0x1b;

// How an escape sequence that begins with `prefix` ends.
enum class Ending {
  kOneByte,    // the character after the prefix closes it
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

// The sequences of the keys that edit a line, as terminals send them (cursor keys also in
// application mode, Home and End in their several forms); any other sequence is kOther.
struct NamedSeq {
  std::string_view bytes;
  Key::Kind kind;
};
constexpr NamedSeq kNamedSeqs[] = {
    {"\x1b[D", Key::Kind::kLeft},    {"\x1bOD", Key::Kind::kLeft},  {"\x1b[C", Key::Kind::kRight},
    {"\x1bOC", Key::Kind::kRight},   {"\x1b[H", Key::Kind::kHome},  {"\x1bOH", Key::Kind::kHome},
    {"\x1b[1~", Key::Kind::kHome},   {"\x1b[7~", Key::Kind::kHome}, {"\x1b[F", Key::Kind::kEnd},
    {"\x1bOF", Key::Kind::kEnd},     {"\x1b[4~", Key::Kind::kEnd},  {"\x1b[8~", Key::Kind::kEnd},
    {"\x1b[3~", Key::Kind::kDelete},
};

Key SequenceKey(std::string_view seq) {
  for (const NamedSeq& named : kNamedSeqs) {
    if (named.bytes == seq) return Key{named.kind, 0};
  }
  return Key{Key::Kind::kOther, 0};
}

// A sequence longer than this is no key a terminal sends; it is closed as one press.
constexpr size_t kMaxSequence = 32;

constexpr Key kOtherKey{Key::Kind::kOther, 0};
constexpr Key kEnterKey{Key::Kind::kEnter, 0};
constexpr Key kBackspaceKey{Key::Kind::kBackspace, 0};

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// How many bytes a UTF-8 character that starts with `lead` has; 1 for a byte that starts
// none (ASCII, a stray continuation, a code page byte), which then stands alone.
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// True once `seq` (begun with ESC) is a whole sequence.
bool IsComplete(std::string_view seq) {
  if (seq.size() > kMaxSequence) return true;
  const SeqShape* shape = nullptr;
  for (const SeqShape& s : kSeqShapes) {
    if (seq == s.prefix) return false;
    if (seq.starts_with(s.prefix) && (shape == nullptr || s.prefix.size() > shape->prefix.size()))
      shape = &s;
  }
  if (shape->ending == Ending::kOneByte) {
    // One character closes it, also one of several UTF-8 bytes (Alt with an accented
    // letter); a byte that cuts the character short ends it too.
    std::string_view ch = seq.substr(shape->prefix.size());
    auto last = static_cast<uint8_t>(ch.back());
    return ch.size() == Utf8Length(static_cast<uint8_t>(ch[0])) ||
           (ch.size() > 1 && !IsContinuation(last));
  }
  auto last = static_cast<uint8_t>(seq.back());
  // Anything but a parameter byte ends it: a final byte properly, any other byte as a
  // garbled sequence that is dropped whole.
  return last < 0x20 || last > 0x3f;
}

}  // namespace

void KeyDecoder::FeedSequence(uint8_t byte, std::deque<Key>& keys) {
  if (byte == kEsc) {  // a new sequence starts: the open one was a key of its own
    open_.assign(1, static_cast<char>(kEsc));
    keys.push_back(kOtherKey);
    return;
  }
  open_ += static_cast<char>(byte);
  if (!IsComplete(open_)) return;
  if (open_ == "\x1b[0n" || open_ == "\x1b[3n") {  // "ready" or "malfunction": an answer
    ++status_reports_;
  } else {
    keys.push_back(SequenceKey(open_));
  }
  open_.clear();
}

void KeyDecoder::Feed(uint8_t byte, std::deque<Key>& keys) {
  bool after_cr = std::exchange(after_cr_, false);
  if (!open_.empty()) {
    FeedSequence(byte, keys);
    return;
  }
  if (char_left_ > 0) {
    if (IsContinuation(byte)) {
      char_.rest[char_.rest_size++] = byte;
      if (--char_left_ == 0) keys.push_back(char_);
      return;
    }
    keys.push_back(char_);  // cut short: what came of it is still one press
    char_left_ = 0;
  }
  switch (byte) {
    case kEsc:
      open_.assign(1, static_cast<char>(kEsc));
      return;
    case '\r':
      after_cr_ = true;
      keys.push_back(kEnterKey);
      return;
    case '\n':
      if (!after_cr) keys.push_back(kEnterKey);
      return;
    case 0x7f:
    case 0x08:
      keys.push_back(kBackspaceKey);
      return;
    default:
      break;
  }
  char_ = Key{Key::Kind::kChar, byte};
  char_left_ = static_cast<int>(Utf8Length(byte)) - 1;
  if (char_left_ == 0) keys.push_back(char_);
}

void KeyDecoder::Timeout(std::deque<Key>& keys) {
  if (!open_.empty()) keys.push_back(kOtherKey);
  if (char_left_ > 0) keys.push_back(char_);
  Reset();
}

void KeyDecoder::Reset() {
  open_.clear();
  char_left_ = 0;
  after_cr_ = false;
}

}  // namespace druv
