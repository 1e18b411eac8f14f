#include <gtest/gtest.h>

#include <cstdio>

#include "playback/json_lines.h"

namespace gobix::replay {
namespace {

TEST(JsonLines, EscapesWhatJsonForbidsAndKeepsUtf8) {
    std::string text;
    {
        playback::JsonLines out([&text](std::string_view piece) { text += piece; });
        out.begin(7, "send")
            .field("text", std::string_view("a\\b\"c\r\n\t\x01\x1f é"))
            .field("n", std::int64_t{-12})
            .flag("f", false)
            .strings("g", std::vector<std::string>{"01", "\""})
            .end();
        EXPECT_EQ(text, "") << "nothing is written before a flush";
    }
    EXPECT_EQ(text,
              "{\"t\":7,\"ev\":\"send\",\"text\":\"a\\\\b\\\"c\\r\\n\\t\\u0001\\u001f é\","
              "\"n\":-12,\"f\":false,\"g\":[\"01\",\"\\\"\"]}\n");
}

TEST(JsonLines, HandsOverLongOutputInLargePiecesInOrder) {
    std::vector<std::string> pieces;
    {
        playback::JsonLines out([&pieces](std::string_view piece) { pieces.emplace_back(piece); });
        for (int i = 0; i < 10000; ++i) {
            out.begin(i, "tick").field("timer", "Timer1").end();
        }
    }
    ASSERT_GT(pieces.size(), 1u);
    ASSERT_LT(pieces.size(), 20u);
    std::string all;
    for (const std::string& p : pieces) {
        all += p;
    }
    EXPECT_EQ(all.rfind("{\"t\":0,", 0), 0u);
    EXPECT_TRUE(all.ends_with("{\"t\":9999,\"ev\":\"tick\",\"timer\":\"Timer1\"}\n"));
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 10000);
}

// A stream that failed earlier keeps its error flag though later writes fit in its buffer and
// seem to succeed: what goes to it is lost, and that is a failure too.
TEST(JsonLines, AStreamThatFailedEarlierIsNotWrittenToAsIfAllWereWell) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(std::setvbuf(full, nullptr, _IOFBF, 1 << 16), 0);
    std::fputs("{}\n", full);
    ASSERT_NE(std::fflush(full), 0);
    ASSERT_TRUE(std::ferror(full));
    EXPECT_THROW(playback::flush_stream(full, "the trace"),
                 playback::WriteError);  // nothing left to flush
    EXPECT_THROW(playback::to_stream(full, "the trace")("{}\n"),
                 playback::WriteError);  // it fits in the buffer
    std::fclose(full);
}

}  // namespace
}  // namespace gobix::replay
