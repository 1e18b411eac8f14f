// Sharing a desktop game: the link's text on the clipboard and the game in a file, both read back
// to the same script; a name already taken keeps its file; a folder that cannot be written is
// said, the link still copied.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <sstream>

#include "playback/link.h"
#include "playback/script.h"
#include "shell/share.h"

namespace gobix::testing {
namespace {

playback::Script a_game() {
    using Kind = playback::Input::Kind;
    // Input times rise and the end, 1500, lies after the last of them at 900. Each call builds an
    // equal script, so a test may call it again to get the expected value.
    return {{{120, Kind::key, 0x25}, {480, Kind::key, 0x26}, {900, Kind::click, 0}}, 1500};
}

playback::Script read_file(const QString& path) {
    QFile file(path);
    // EXPECT, since gtest's ASSERT macros cannot return from a function with a result; after a
    // failed open the parser gets empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::istringstream in(file.readAll().toStdString());
    return playback::parse_script(in);
}

void expect_same(const playback::Script& a, const playback::Script& b) {
    // Inputs and end are compared apart, so that a failure tells which of them was lost on the
    // way.
    EXPECT_EQ(a.inputs, b.inputs);
    EXPECT_EQ(a.end, b.end);
}

TEST(Share, CopiesTheLinkAndSavesTheSameGameUnderANameNotYetTaken) {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Documents"));  // made when missing
    const playback::Script game = a_game();

    const QString first = share_game(game, 870, folder);
    const QString path = QDir(folder).filePath(QStringLiteral("gobix-partie-870.txt"));
    EXPECT_EQ(first, QStringLiteral("Lien copié ; partie enregistrée dans ") + path);
    expect_same(read_file(path), game);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied, playback::link_fragment(game));
    // Parsing the link back catches a loss that the comparison above would miss, as both of its
    // sides come from the same encoder.
    expect_same(playback::script_of_link(copied), game);

    const QString second = share_game(game, 870, folder);
    EXPECT_TRUE(second.endsWith(QStringLiteral("gobix-partie-870-2.txt"))) << second.toStdString();
    expect_same(read_file(path), game);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("gobix-partie-870-2.txt"))));
}

TEST(Share, AFolderThatCannotBeWrittenIsSaidAndTheLinkStillCopied) {
    QTemporaryDir home;
    // A regular file stands where a parent folder is needed, so nothing can be made below it, even
    // by root, whom permission bits would not stop.
    const QString blocked = home.filePath(QStringLiteral("a-file"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The clipboard outlives a test: the link of the same game, left by an earlier one, would
    // satisfy the last check even if nothing were copied here.
    QGuiApplication::clipboard()->clear();
    const QString line = share_game(a_game(), 0, blocked + QStringLiteral("/Documents"));
    EXPECT_TRUE(
        line.startsWith(QStringLiteral("Lien copié ; la partie n'a pas pu être enregistrée")))
        << line.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              playback::link_fragment(a_game()));
}

TEST(Share, AGameTooLongForALinkIsSaidAndNothingSaved) {
    QTemporaryDir home;
    playback::Script game = a_game();
    // One past the limit, with the inputs unchanged and a folder that exists, so only the length
    // can cause the refusal.
    game.end = playback::kLongestSharedGame + 1;
    EXPECT_EQ(share_game(game, 10, home.path()),
              QStringLiteral("Cette partie est trop longue pour être partagée."));
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace gobix::testing
