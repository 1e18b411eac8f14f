// The keys the docs name are the list's (frontend/key_list.h): the README's two tables, the
// manual page and the page's hints; --help prints the list itself.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "frontend/key_list.h"

namespace gobix::frontend {
namespace {

std::string read(const std::string& relative) {
    std::ifstream in(std::string(GOBIX_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in.good()) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What lies in `text` from the line `start` to the next line that begins with `end`.
std::string section(const std::string& text, const std::string& start, const std::string& end) {
    const std::size_t from = text.find(start);
    EXPECT_NE(from, std::string::npos) << start;
    if (from == std::string::npos) {
        return {};
    }
    const std::size_t to = text.find("\n" + end, from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The first cells of a Markdown table's rows, past its head.
std::set<std::string> first_cells(const std::string& table) {
    std::set<std::string> keys;
    std::size_t at = 0;
    int row = 0;
    while ((at = table.find("\n| ", at)) != std::string::npos) {
        const std::size_t end = table.find(" |", at + 3);
        if (row++ > 0) {  // the head; the separator row starts with "|-"
            keys.insert(table.substr(at + 3, end - at - 3));
        }
        at = end;
    }
    return keys;
}

template <typename List>
std::set<std::string> names(const List& list) {
    std::set<std::string> keys;
    for (const KeyHelp& k : list) {
        keys.insert(std::string(k.keys));
    }
    return keys;
}

TEST(KeyDocs, TheReadmesTablesNameTheListsKeys) {
    const std::string readme = section(read("README.md"), "## Keys", "## ");
    EXPECT_EQ(first_cells(section(readme, "In the desktop's windows:", "On the page:")),
              names(kDesktopKeys));
    EXPECT_EQ(first_cells(section(readme, "On the page:", "A key pressed")), names(kPageKeys));
}

// Each entry under KEYS starts ".TP", then ".B KEY" or ".BR KEY ", " KEY".
TEST(KeyDocs, TheManualPageNamesTheDesktopsKeys) {
    const std::string keys = section(read("packaging/gobix.6.in"), ".SH KEYS", ".SH ");
    std::set<std::string> named;
    std::size_t at = 0;
    while ((at = keys.find(".TP\n", at)) != std::string::npos) {
        at += 4;
        std::string line = keys.substr(at, keys.find('\n', at) - at);
        line = line.substr(line.find(' ') + 1);
        for (std::size_t q; (q = line.find("\" ")) != std::string::npos ||
                            (q = line.find(" \"")) != std::string::npos;) {
            line.erase(q, 2);
        }
        for (std::size_t q; (q = line.find('"')) != std::string::npos;) {
            line.erase(q, 1);
        }
        named.insert(line);
    }
    EXPECT_EQ(named, names(kDesktopKeys));
}

// "Flèches&#160;: diriger · Espace&#160;: s’arrêter · ...": the names before each colon.
TEST(KeyDocs, ThePagesHintsNameThePagesKeys) {
    const std::string html = read("web/page/index.html");
    const std::string marker = "class=\"hint on-title keys\">";
    const std::size_t from = html.find(marker) + marker.size();
    const std::string hints = html.substr(from, html.find("</p>", from) - from);
    std::set<std::string> named;
    const std::string colon = "&#160;:";
    for (std::size_t at = 0, c; (c = hints.find(colon, at)) != std::string::npos;) {
        named.insert(hints.substr(at, c - at));
        const std::size_t dot = hints.find(" · ", c);
        at = dot == std::string::npos ? hints.size() : dot + std::string(" · ").size();
    }
    std::set<std::string> expected;
    for (const KeyHelp& k : kPageKeys) {
        if (!k.french.empty()) {
            expected.insert(std::string(k.french));
        }
    }
    EXPECT_EQ(named, expected);
}

}  // namespace
}  // namespace gobix::frontend
