#include "platform/write_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace podium {
namespace {

// What reached the writer, piece by piece.
struct Sink {
  std::vector<std::string> pieces;
  // The lambda holds this Sink's address, so a Sink must stay where it was made.
  WriteBuffer buffer{[this](std::string_view bytes) { pieces.emplace_back(bytes); }};
  std::string Joined() const {
    std::string all;
    for (const std::string& piece : pieces) {
      all += piece;
    }
    return all;
  }
};

TEST(WriteBuffer, SmallPiecesReachTheFileInFewFullWrites) {
  Sink sink;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    sink.buffer.Write("( 1)");
    sink.buffer.Write("row\r\n");
    expected += "( 1)row\r\n";
  }
  sink.buffer.Flush();
  EXPECT_EQ(sink.Joined(), expected);
  // 20,000 rounds of 9 bytes make 180,000; divided by 65,536 that is 2, and the remainder sent by
  // the final Flush makes 3 pieces.
  ASSERT_EQ(sink.pieces.size(), expected.size() / WriteBuffer::kSize + 1);
  for (std::size_t i = 0; i + 1 < sink.pieces.size(); ++i) {
    // Full but for the piece that would not fit.
    EXPECT_GT(sink.pieces[i].size(), WriteBuffer::kSize - 9) << i;
    EXPECT_LE(sink.pieces[i].size(), WriteBuffer::kSize) << i;
  }
}

TEST(WriteBuffer, LargePieceGoesOutAtOnceAfterWhatCameBefore) {
  Sink sink;
  sink.buffer.Write("head");
  const std::string large(WriteBuffer::kSize, 'x');
  sink.buffer.Write(large);
  EXPECT_EQ(sink.pieces, (std::vector<std::string>{"head", large}));
  sink.buffer.Flush();  // nothing left: no empty write
  EXPECT_EQ(sink.pieces.size(), 2u);
}

// An empty piece, even one with no bytes behind it (a null view), adds nothing
// and copies nothing; the buffer goes on as before.
TEST(WriteBuffer, EmptyPiecesAddNothing) {
  Sink sink;
  sink.buffer.Write(std::string_view());
  sink.buffer.Write("");
  sink.buffer.Flush();
  EXPECT_TRUE(sink.pieces.empty());
  sink.buffer.Write("row");
  sink.buffer.Write(std::string_view());
  sink.buffer.Flush();
  EXPECT_EQ(sink.pieces, (std::vector<std::string>{"row"}));
}

}  // namespace
}  // namespace podium
