/*
 * Calls Command1_Click three times and expects three recorded events, each the same message box;
 * the count shows that a call records nothing besides its box.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "game/about.h"

namespace gobix::testing {
namespace {

TEST(AboutBox, ShowsTheThreeCreditLinesAndChangesNothing) {
    Partie p;
    p.charger();
    // UTF-8 bytes with CR LF between the lines, compared exactly, leading spaces included.
    const std::string expected =
        "         Programm\xC3\xA9 par :\r\n"
        "        \xC3\x89QUIPE Gobix\r\n"
        " Kilto-Club - Octobre 1996 - ";
    for (int i = 0; i < 3; ++i) {
        Command1_Click(p.fenetre);
    }
    ASSERT_EQ(p.fenetre.events.size(), 3u);
    for (const Recorded& e : p.fenetre.events) {
        EXPECT_EQ(e.kind, Recorded::Kind::msgbox);
        EXPECT_EQ(e.text, expected);
        EXPECT_EQ(e.code, 64);
        EXPECT_EQ(e.title, "Un petit jeu sympa");
        EXPECT_EQ(e.help, "DEMO.HLP");
        EXPECT_EQ(e.topic, 1000);
    }
}

}  // namespace
}  // namespace gobix::testing
