// What the server checks of a request before anything trusts it: the name rule, the body, the
// rate per address, the bounded turn to replay and the site's paths.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "server/entry_request.h"
#include "server/name_rule.h"
#include "server/rate_limit.h"
#include "server/replay_gate.h"
#include "server/site.h"

namespace {

using namespace gobix::scores;

struct NameCase {
    const char* name;
    bool kept;
};

// Length is counted in characters, not bytes. Some literals are cut in two because a hex escape
// takes in every hex digit after it: a b or an a straight after the escape would become part of
// it.
TEST(NameRule, KeepsLettersDigitsAndFivePunctuations) {
    const NameCase cases[] = {
        {"Zoé", true},
        {"ZOE-2_b.c'd e", true},
        {"日本語の名前", true},
        {"Ελένη", true},
        {"नमस्ते", true},              // letters with the marks their script writes after them
        {"abcdefghijklmnop", true},  // 16
        {"éééééééééééééééé", true},  // 16 characters, 32 bytes
        {"", false},
        {"abcdefghijklmnopq", false},  // 17
        {" lead", false},
        {"trail ", false},
        {"e\xcc\x81", false},  // e and a combining acute: not NFC
        // NOLINTNEXTLINE(misc-misleading-bidirectional): a right-to-left override, refused
        {"a\xe2\x80\xae"
         "b",
         false},
        {"a\xe2\x80\x8f"
         "b",
         false},  // a right-to-left mark
        {"a\xe2\x80\x8b"
         "b",
         false},  // a zero-width space
        {"a\tb", false},
        {"a\x7f", false},
        {"<b>x</b>", false},
        {"x'); DROP TABLE entries;--", false},
        {"a;b", false},
        {"a\xff"
         "b",
         false},                  // not UTF-8
        {"\xed\xa0\x80", false},  // a surrogate in UTF-8
        {"\xcc\x81"
         "a",
         false},                               // a mark before any letter
        {"a\xcc\x81\xcc\x81\xcc\x81", false},  // three marks stacked on one letter
        {"😀", false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(!name_fault(c.name).has_value(), c.kept) << c.name;
    }
    // The length is given because a C string would end at the NUL and leave just the valid name
    // "a"; the table's const char* cannot hold this case.
    EXPECT_TRUE(name_fault(std::string("a\0b", 3)).has_value()) << "a NUL inside";
}

struct BodyCase {
    std::string body;
    int status;  // 0: read
    const char* error;
};

TEST(EntryRequest, ReadsOnlyAnObjectWithTwoStrings) {
    const BodyCase cases[] = {
        {R"({"link": "1.abc", "name": "Zoé"})", 0, ""},
        {R"({"link": "1.abc", "name": "Zoé", "score": 999999})", 0, ""},
        {R"({"link": "1.abc"})", 400, "bad_request"},
        {R"({"name": "Zoé"})", 400, "bad_request"},
        {R"({"link": 12, "name": "Zoé"})", 400, "bad_request"},
        {R"({"link": "1.abc", "name": ["Zoé"]})", 400, "bad_request"},
        {R"(["1.abc", "Zoé"])", 400, "bad_request"},
        {R"({"link": "1.abc", "name": "Zoé")", 400, "bad_request"},
        {R"({"link": "1.abc", "name": "\ud800"})", 400, "bad_request"},
        {"", 400, "bad_request"},
        {std::string(70'000, '['), 400, "bad_request"},
        {R"({"link": "1.abc", "name": "<script>"})", 422, "name_refused"},
        {R"({"link": "1.abc", "name": "a\u202eb"})", 422, "name_refused"},  // a bidi override
        {R"({"link": "1.abc", "name": "a\u0000b"})", 422, "name_refused"},
        {std::string(kLongestBody + 1, ' '), 413, "too_large"},
    };
    // Messages show just the first 80 bytes, since some bodies run to tens of thousands.
    for (const BodyCase& c : cases) {
        const auto read = read_entry_request(c.body);
        if (c.status == 0) {
            EXPECT_TRUE(std::holds_alternative<EntryRequest>(read)) << c.body.substr(0, 80);
        } else {
            // This must stop the test on failure, because std::get would throw if the body had
            // been read.
            ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << c.body.substr(0, 80);
            EXPECT_EQ(std::get<Refusal>(read).status, c.status) << c.body.substr(0, 80);
            EXPECT_EQ(std::get<Refusal>(read).error, c.error) << c.body.substr(0, 80);
        }
    }
}

TEST(RateLimit, LetsTheBurstThroughThenOnePerRefill) {
    RateLimit rate(10, 10);  // ten a minute: one every six seconds
    // Every call is given its time, so the test moves the clock by adding seconds and never
    // sleeps.
    const auto start = RateLimit::Clock::now();
    int retry_after = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(rate.take("198.51.100.7", start, retry_after)) << i;
    }
    EXPECT_FALSE(rate.take("198.51.100.7", start, retry_after));
    EXPECT_EQ(retry_after, 6);
    EXPECT_TRUE(rate.take("198.51.100.8", start, retry_after)) << "another address counts apart";
    EXPECT_TRUE(rate.take("198.51.100.7", start + std::chrono::seconds(6), retry_after));
    // Six seconds give back one request, not the whole burst: the call before took it, so this one
    // is refused at the same moment.
    EXPECT_FALSE(rate.take("198.51.100.7", start + std::chrono::seconds(6), retry_after));
}

// The third argument is the number of addresses remembered. After one request each, a and b are
// one short of their ten; six seconds later both are full again, and forgetting them loses
// nothing, which makes room for c.
TEST(RateLimit, RemembersABoundedNumberOfAddresses) {
    RateLimit rate(10, 10, 2);
    const auto start = RateLimit::Clock::now();
    int retry_after = 0;
    EXPECT_TRUE(rate.take("a", start, retry_after));
    EXPECT_TRUE(rate.take("b", start, retry_after));
    EXPECT_FALSE(rate.take("c", start, retry_after)) << "no room while a and b are counted";
    EXPECT_TRUE(rate.take("c", start + std::chrono::seconds(6), retry_after))
        << "a and b full again, forgotten";
}

// A zero rate with a zero burst lets everything through, rather than refusing everything as an
// empty allowance would.
TEST(RateLimit, ZeroMeansNoLimit) {
    RateLimit rate(0, 0);
    int retry_after = 0;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(rate.take("a", RateLimit::Clock::now(), retry_after));
    }
}

// One turn may run and one may wait. The main thread holds the first, a second thread waits for it
// and a third must be turned away. The 60-second wait is long enough that the second should get
// its turn from the first's end, not run out of time.
TEST(ReplayGate, BusyPastTheRunningAndTheWaiting) {
    ReplayGate gate(1, 1, std::chrono::milliseconds(60'000));
    // Held by pointer so that the test can end the turn at a chosen moment with reset().
    auto first = std::make_unique<ReplayGate::Turn>(gate);
    EXPECT_TRUE(*first);
    // A plain bool is enough, as it is read only after join(); the third's answer is polled while
    // its thread runs and so has to be atomic.
    bool second_had_a_turn = false;
    std::thread waiting([&] {
        const ReplayGate::Turn second(gate);  // waits for the first to end
        second_had_a_turn = static_cast<bool>(second);
    });
    // Once the second waits, the third finds one running and one waiting: busy at once,
    // whatever the wait allowed.
    for (int tries = 0; tries < 1'000'000 && gate.waiting() == 0; ++tries) {
        std::this_thread::yield();
    }
    // The loop above gives up after a million tries, so this check tells a second thread that is
    // waiting from one that never got there.
    ASSERT_EQ(gate.waiting(), 1);
    std::atomic<int> third_had_a_turn{-1};
    std::thread third([&] {
        const ReplayGate::Turn turn(gate);
        third_had_a_turn = turn ? 1 : 0;
    });
    // Until the third is answered, or waits beside the second (which it must not).
    while (third_had_a_turn == -1 && gate.waiting() < 2) {
        std::this_thread::yield();
    }
    EXPECT_EQ(third_had_a_turn, 0) << "the third waited past the bound on waiting";
    // The first turn ends only after the third has its answer; ended sooner, it could free a place
    // and let the third in.
    first.reset();
    waiting.join();
    third.join();
    EXPECT_TRUE(second_had_a_turn);
}

// Four may wait, so the second is not refused for lack of room: it waits 1 ms and fails. Nothing
// can free the gate meanwhile, since the same thread holds the first turn.
TEST(ReplayGate, AWaitEndsAtItsBound) {
    ReplayGate gate(1, 4, std::chrono::milliseconds(1));
    const ReplayGate::Turn first(gate);
    const ReplayGate::Turn second(gate);
    EXPECT_FALSE(second);
}

struct PathCase {
    const char* target;
    const char* path;  // nullptr: refused
};

// A bare slash becomes the index page and a query is dropped, but an accepted path keeps its
// percent escapes. Refusals must hold for the decoded form too: %2e is a dot, %2f a slash, %5c a
// backslash, and %252e turns into %2e after one decoding. Names starting with a dot, empty
// segments, a NUL and a missing leading slash are refused as well.
TEST(SitePath, RefusesWhatCouldLeaveTheFolder) {
    const PathCase cases[] = {
        {"/", "/index.html"},
        {"/index.html?x=1", "/index.html"},
        {"/icons/icon-192.png", "/icons/icon-192.png"},
        {"/caf%C3%A9.txt", "/caf%C3%A9.txt"},
        {"/../etc/passwd", nullptr},
        {"/a/../../etc/passwd", nullptr},
        {"/%2e%2e/etc/passwd", nullptr},
        {"/%2E%2E%2Fetc%2Fpasswd", nullptr},
        {"/..%2fetc", nullptr},
        {"/a%5c..%5cb", nullptr},
        {"/a%252e%252e", nullptr},
        {"/a\\..\\b", nullptr},
        {"/.git/config", nullptr},
        {"//etc/passwd", nullptr},
        {"/./index.html", nullptr},
        {"/index.html%00.png", nullptr},
        {"index.html", nullptr},
        {"", nullptr},
    };
    for (const PathCase& c : cases) {
        const auto path = site_path(c.target);
        if (c.path == nullptr) {
            EXPECT_FALSE(path.has_value()) << c.target;
        } else {
            // value_or() makes a wrongly refused target fail with a readable text instead of
            // reading an empty optional.
            EXPECT_EQ(path.value_or("(refused)"), c.path) << c.target;
        }
    }
}

}  // namespace
