#include "tools/perft.h"
#include "support.h"

TEST(Perft, StartPosition) {
    TestBoard b;
    const uint64_t expected[] = {1, 20, 400, 8902, 197281};
    for (int depth = 0; depth <= 4; depth++) EXPECT_EQ(perft(*b, depth), expected[depth]) << depth;
    Board before;
    before.copyFrom(*b);
    perft(*b, 3);
    EXPECT_TRUE(samePosition(before, *b));
}
