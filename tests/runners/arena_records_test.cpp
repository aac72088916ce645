// The arena's own record text.
#include <gtest/gtest.h>

#include "records.h"

// Well-formed UTF-8 passes unchanged; each byte of anything else becomes U+FFFD.
TEST(ArenaRecords, TextThatIsNotUtf8IsReplacedByteByByte) {
    const std::string bad = "\xef\xbf\xbd";
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a\xff" "b", "a" + bad + "b"},
        {"\x80", bad},                                // a continuation byte alone
        {"\xc0\xaf", bad + bad},                      // overlong '/'
        {"\xe0\x80\xaf", bad + bad + bad},            // overlong in three bytes
        {"\xed\xa0\x80", bad + bad + bad},            // a surrogate
        {"\xf4\x90\x80\x80", bad + bad + bad + bad},  // past U+10FFFF
        {"\xe2\x82", bad + bad},                      // cut short at the end
        {"\xe2\x82x", bad + bad + "x"},               // cut short before ASCII
    };
    for (const auto& c : cases) EXPECT_EQ(validUtf8(c.in), c.out) << c.in;
}
