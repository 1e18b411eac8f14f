/*
 * Replays short input scripts through the game and compares the resulting trace, line by line,
 * with the exact JSON text expected. Small helpers build those expected lines, and a filter on
 * event kinds keeps a trace down to what one test is about. Most checks look at a run of
 * consecutive lines, so they pin order as well as content. Times are game milliseconds, so each
 * expected value can be worked out from the timer intervals and the tune lengths.
 */
#include <gtest/gtest.h>

#include "game/about.h"
#include "replay_run.h"

namespace gobix::replay {
namespace {

using testing::D;
using testing::lines_from;
using testing::replay;

Settings only(const char* kinds) {
    // The parse result is dereferenced unchecked, so the list must be one that parse accepts.
    Settings settings;
    settings.shown = *EventKinds::parse(kinds);
    return settings;
}

// The rest begins with the quoted event name, since it lands right after "ev":, and the closing
// brace is added here. Lines are compared as plain text, so field order matters.
std::string at(playback::Millis t, const std::string& rest) {
    return "{\"t\":" + std::to_string(t) + ",\"ev\":" + rest + "}";
}

std::string send(playback::Millis t, const std::string& text) {
    return at(t, "\"send\",\"text\":\"" + text + "\"");
}

std::string tick(playback::Millis t, int timer) {
    return at(t, "\"tick\",\"timer\":\"Timer" + std::to_string(timer) + "\"");
}

const std::string S = "\\\\gobixone\\\\";  // the separators as JSON writes them

TEST(Trace, ALevelStartIsTheHeadSpeedsTheLivesTheBoardAndItsTuneAllAtZero) {
    const testing::Run run = replay("0 end\n");
    // Three intervals, three lives, 13 rows of 15 board cells and one tune: 202 lines.
    ASSERT_EQ(run.lines.size(), 3u + 3u + 195u + 1u);
    EXPECT_EQ(run.lines[0], at(0, R"("interval","timer":"Timer2","ms":250)"));
    EXPECT_EQ(run.lines[2], at(0, R"("interval","timer":"Timer4","ms":225)"));
    EXPECT_EQ(run.lines[3], at(0, R"("paint","pic":"image_gobix","x":48,"y":0)"));
    EXPECT_EQ(run.lines[5], at(0, R"("paint","pic":"image_gobix","x":112,"y":0)"));
    EXPECT_EQ(run.lines[6], at(0, R"("paint","pic":"Image_Mur","x":32,"y":32)"));
    EXPECT_EQ(run.lines[6 + 15 + 8], at(0, R"("paint","pic":"image_gobix","x":288,"y":64)"));
    EXPECT_EQ(run.lines[6 + 7 * 15 + 6], at(0, R"("paint","pic":"Image_tete1","x":224,"y":256)"));
    EXPECT_EQ(run.lines[6 + 9 * 15 + 7], at(0, R"("paint","pic":"Image_bonus1","x":256,"y":320)"));
    EXPECT_EQ(run.lines.back(), send(0, "play " + D + S + "short34.wav "));
    EXPECT_EQ(run.outcome, Outcome::ended);
}

// Left alone at its start, the player is caught by head 3 at 5850 ms; the capture's tune holds
// everything up for its 2000 ms, then every late timer fires, earliest deadline first.
TEST(Trace, ACaptureWaitsForItsTuneThenTheLateTimersFire) {
    const testing::Run run = replay("8100 end\n", only("send,tick,text"));
    const std::vector<std::string> expected = {
        tick(5850, 4),
        send(5850, "stop " + D + S + "short34.wav"),
        send(5850, "play " + D + S + "silly.wav wait"),
        send(7850, "play " + D + S + "short34.wav "),
        tick(7850, 1),  // due at 5900
        tick(7850, 2),  // 6000
        tick(7850, 3),  // 6000
        tick(7850, 4),  // 6075
        tick(7950, 1),  // one interval after now: 5900 + 100 had passed
        tick(8050, 1),
        tick(8050, 3),
        tick(8075, 4),
        tick(8100, 2),
    };
    // The count of 100 exceeds the 13 lines expected, so an extra event before the end would fail
    // the comparison too.
    EXPECT_EQ(lines_from(run, "\"t\":5850,", 100), expected);
}

TEST(Trace, TheFourthCaptureEndsTheGameAndANewOneStartsAfterItsTune) {
    const testing::Run run = replay("31725 end\n", only("send,interval"));
    // The fourth capture comes at 5850 + 3 * 7625 = 28725, and its tune holds the game 3000 ms, to
    // 31725. That is also the script's end, yet the new game's intervals are still set.
    EXPECT_EQ(lines_from(run, "Halleluj", 4),
              (std::vector<std::string>{
                  send(28725, "play " + D + S + "Halleluj.wav wait"),
                  at(31725, R"("interval","timer":"Timer2","ms":250)"),
                  at(31725, R"("interval","timer":"Timer3","ms":200)"),
                  at(31725, R"("interval","timer":"Timer4","ms":225)"),
              }));
    // The captures before it, each 2000 ms of tune and 5625 ms of play apart.
    for (playback::Millis t : {5850, 13475, 21100}) {
        // The first line at each capture is the stop of the level's tune, hence index 1.
        EXPECT_EQ(lines_from(run, "\"t\":" + std::to_string(t) + ",", 2)[1],
                  send(t, "play " + D + S + "silly.wav wait"));
    }
}

TEST(Trace, InputsHeldUpByATuneRunInScriptOrderBeforeAnyTimer) {
    // Both inputs fall inside the hold from 5850 to 7850. Sends are filtered out because the level
    // tune restarting at 7850 would otherwise come among these lines.
    const testing::Run run =
        replay("5900 key 65\n6000 click Command1\n8000 end\n", only("key,tick,msgbox"));
    const std::vector<std::string> expected = {
        at(7850, R"("key","code":65)"),
        at(7850,
           R"("msgbox","text":"         Programmé par :\r\n        ÉQUIPE Gobix\r\n Kilto-Club - Octobre 1996 - ","code":64,"title":"Un petit jeu sympa","help":"DEMO.HLP","topic":1000)"),
        tick(7850, 1),
    };
    EXPECT_EQ(lines_from(run, "\"t\":7850,", 3), expected);
}

TEST(Trace, NothingStartsAfterTheEndButAHandlerCarriedPastItFinishes) {
    const testing::Run run = replay("5900 key 37\n6000 end\n", only("send,key,tick"));
    // The key at 5900 precedes the end at 6000, but the hold has already carried the clock to
    // 7850. Ticks are shown as well, so this last line also proves that no late timer fired.
    EXPECT_EQ(run.lines.back(), send(7850, "play " + D + S + "short34.wav "));
    for (const std::string& line : run.lines) {
        EXPECT_EQ(line.find("\"key\""), std::string::npos) << line;
    }
}

TEST(Trace, TheAboutBoxIsAnsweredAtOnceAndChangesNothingInTheGame) {
    Settings settings = only("msgbox,tick");
    settings.state = true;
    const testing::Run clicked = replay("150 click Command1\n3000 end\n", settings);
    const testing::Run alone = replay("3000 end\n", settings);
    EXPECT_EQ(clicked.lines[1].rfind(R"({"t":150,"ev":"msgbox","text")", 0), 0u);
    EXPECT_EQ(clicked.lines[2], tick(200, 1));
    EXPECT_EQ(clicked.lines.size(), alone.lines.size() + 1);
    // The last line is the final state, so equal last lines mean both games ended alike.
    EXPECT_EQ(clicked.lines.back(), alone.lines.back());
}

TEST(Trace, EscapeClosesTheGameAndEndsTheRunAtOnce) {
    Settings settings = only("key,close,tick");
    settings.state = true;
    const testing::Run run = replay("300 key 27\n300 key 37\n9000 end\n", settings);
    ASSERT_GE(run.lines.size(), 3u);
    // The two lines before the closing state: nothing may come between the key and the close, and
    // the second key at 300 must leave no trace.
    const std::vector<std::string> last(run.lines.end() - 3, run.lines.end() - 1);
    EXPECT_EQ(last,
              (std::vector<std::string>{at(300, R"("key","code":27)"), at(300, R"("close")")}));
    EXPECT_EQ(run.lines.back().rfind(R"({"t":300,"ev":"state","gobix_x":9,)", 0), 0u);
    EXPECT_EQ(run.outcome, Outcome::closed);
}

TEST(Trace, AnArrowStartsThePlayersStepAndTheScoreBoxesWakeUp) {
    const testing::Run run = replay("0 key 37\n5000 end\n", only("text,enable,beep"));
    // The dot at (8, 2), eaten as the step starts.
    EXPECT_EQ(lines_from(run, "\"t\":100,", 2)[0], at(100, R"("text","box":"Text1","text":"10")"));
    EXPECT_EQ(lines_from(run, "\"t\":100,", 2)[1], at(100, R"("beep")"));
    EXPECT_EQ(lines_from(run, "enable", 3),
              (std::vector<std::string>{at(5000, R"("enable","box":"Text1")"),
                                        at(5000, R"("enable","box":"Text3")"),
                                        at(5000, R"("text","box":"Text3","text":"0")")}));
}

}  // namespace
}  // namespace gobix::replay
