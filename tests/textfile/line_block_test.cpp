#include "textfile/line_block.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace druv {
namespace {

TEST(LineBlock, KeepsLinesAsTheyGoToTheFile) {
  LineBlock block;
  block.Push("first");
  block.Push("");
  block.Push("third, to be replaced");
  block.ReplaceLast(" ");
  block.Push("end\n\rkept");  // bytes the reader kept inside a line stay as they are
  EXPECT_EQ(4u, block.size());
  EXPECT_EQ("first\r\n\r\n \r\nend\n\rkept\r\n", block.bytes());
  block.Clear();
  EXPECT_EQ(0u, block.size());
  block.Push("again");
  EXPECT_EQ("again\r\n", block.bytes());
}

// Lines and rewrites past the first storage: every byte kept, in order, whatever the growth.
TEST(LineBlock, GrowsWithoutLosingALine) {
  LineBlock block;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string line(static_cast<size_t>(i * 7 % 90), static_cast<char>('a' + i % 26));
    block.Push(line);
    expected += line + "\r\n";
    if (i % 50 == 49) {  // a rewrite may be longer than the line it replaces
      const std::string longer(200, '#');
      block.ReplaceLast(longer);
      expected.resize(expected.size() - line.size() - 2);
      expected += longer + "\r\n";
    }
  }
  block.Push(std::string(100000, 'L'));  // one line larger than any growth step
  expected += std::string(100000, 'L') + "\r\n";
  EXPECT_EQ(301u, block.size());
  EXPECT_EQ(expected, block.bytes());
}

// Lines kept where they stand come out as if each had been copied, in order with those
// copied, whatever is done to the block after them; lines that follow one another where
// they stand but not in the block are not run together.
TEST(LineBlock, KeepsLinesInPlaceAsIfCopied) {
  const std::string source = "one\r\ntwo\r\nthree\r\nfour\r\n";
  const auto line = [&source](size_t from, size_t size) {
    return std::string_view(source).substr(from, size + 2);
  };
  LineBlock block;
  block.PushInPlace(line(0, 3));
  const LineBlock::Mark after_one = block.mark();
  block.PushInPlace(line(5, 3));
  EXPECT_EQ("two", block.last());
  block.Push("copied");
  block.PushInPlace(line(10, 5));
  EXPECT_EQ("three", block.last());
  block.ReplaceLast(" ");
  block.PushInPlace(line(17, 4));  // follows "three" in the source, which the block replaced
  EXPECT_EQ(5u, block.size());
  EXPECT_EQ("one\r\ntwo\r\ncopied\r\n \r\nfour\r\n", block.bytes());
  block.GoBackTo(after_one);  // a mark taken inside a run
  EXPECT_EQ("one", block.last());
  block.PushInPlace(line(17, 4));
  block.ReplaceLast("4");
  EXPECT_EQ(2u, block.size());
  EXPECT_EQ("one\r\n4\r\n", block.bytes());
  block.Clear();
  block.PushInPlace(line(5, 3));
  EXPECT_EQ("two\r\n", block.bytes());
}

}  // namespace
}  // namespace druv
