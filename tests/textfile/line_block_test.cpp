#include "textfile/line_block.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace druv
