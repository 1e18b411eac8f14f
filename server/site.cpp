/*
 * Answers requests for static files from one folder. serve first has site_path check the target's
 * text and answers 400 when it is refused; file_of then resolves it on disk, and what does not end
 * in a regular file inside the folder is a 404. Size and modification time make the ETag, so a
 * request that already has this copy gets its 304 before the file is read. The folder and the
 * policy are set in the constructor and only read afterwards.
 */
#include "server/site.h"

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace gobix::scores {

namespace {

// No file of the site is larger (the program's WebAssembly is a few megabytes).
constexpr std::uintmax_t kLargestFile = std::uintmax_t{64} << 20;

// Stands in when index.html cannot be read or states no policy: it lets a page load nothing.
constexpr std::string_view kStrictPolicy = "default-src 'none'";

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},
    {".wav", "audio/wav"},
    {".mid", "audio/midi"},
    {".txt", "text/plain; charset=utf-8"},
    {".data", "application/octet-stream"},
}};

// The comparison minds case: ".PNG" matches no row and gets the general type at the end.
std::string_view type_of(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    for (const auto& [known, type] : kTypes) {
        if (extension == known) {
            return type;
        }
    }
    return "application/octet-stream";
}

std::string policy_of(const std::filesystem::path& index) {
    std::ifstream in(index, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Matches only http-equiv directly followed by content, both in double quotes; a tag written
    // another way counts as no policy.
    static const std::regex kMeta(
        R"re(http-equiv="Content-Security-Policy"\s+content="([^"]*)")re");
    std::smatch found;
    const std::string html = text.str();
    return std::regex_search(html, found, kMeta) ? found[1].str() : std::string(kStrictPolicy);
}

bool is_inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    // Compares whole path components, so /srv/site2 is not inside /srv/site, as a comparison of
    // text prefixes would have it. Both paths must be canonical already, since ".." is not
    // resolved here.
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return end == folder.end();
}

void refuse(httplib::Response& response, int status) {
    response.status = status;
    response.set_content(status == 404 ? "Not found\n" : "Refused\n", "text/plain; charset=utf-8");
}

}  // namespace

std::optional<std::string> site_path(const std::string& target) {
    std::string path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path.front() != '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    // An encoded slash, backslash, dot or percent would hide a segment from the checks below.
    static const std::regex kHidden("%(2f|5c|2e|25|00)", std::regex::icase);
    if (std::regex_search(path, kHidden)) {
        return std::nullopt;
    }
    // Comes before the split below, which would refuse the empty segment after a final slash.
    if (path.back() == '/') {
        path += "index.html";
    }
    // For "/a/b.js", start 1 gives "a", start 3 gives "b.js", and start 8 is past the size 7 and
    // ends the loop.
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment(path.data() + start, end - start);
        if (segment.empty() || segment.front() == '.') {
            return std::nullopt;  // "//", ".", "..", and hidden files alike
        }
        start = end + 1;
    }
    return path;
}

Site::Site(const std::filesystem::path& folder) : folder_(std::filesystem::canonical(folder)) {
    if (!std::filesystem::is_directory(folder_)) {
        throw std::runtime_error(folder.string() + " is not a folder");
    }
    policy_ = policy_of(folder_ / "index.html");
}

std::optional<std::filesystem::path> Site::file_of(const std::string& target) const {
    const auto path = site_path(target);
    if (!path) {
        return std::nullopt;
    }
    // With an error code, a path that does not exist is reported here instead of thrown by
    // canonical.
    std::error_code error;
    // Every symbolic link followed: what the path names in the end must lie inside the folder.
    const std::filesystem::path file = std::filesystem::canonical(
        folder_ / httplib::detail::decode_url(path->substr(1), false), error);
    if (error || !is_inside(file, folder_) || !std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    return file;
}

void Site::serve(const httplib::Request& request, httplib::Response& response) const {
    // Checked here as well as in file_of, to tell a malformed target (400) from a file that is not
    // there (404).
    if (!site_path(request.target)) {
        refuse(response, 400);
        return;
    }
    const auto file = file_of(request.target);
    struct stat status {};
    if (!file || ::stat(file->c_str(), &status) != 0 ||
        static_cast<std::uintmax_t>(status.st_size) > kLargestFile) {
        refuse(response, 404);
        return;
    }
    // A file of 1200 bytes changed at second 90 and 5 nanoseconds gets "1200-90.5", the quotes
    // being part of the tag.
    const std::string tag = "\"" + std::to_string(status.st_size) + "-" +
                            std::to_string(status.st_mtim.tv_sec) + "." +
                            std::to_string(status.st_mtim.tv_nsec) + "\"";
    // Both headers are set before the comparison, so that a 304 carries them too.
    response.set_header("Cache-Control", "no-cache");
    response.set_header("ETag", tag);
    if (request.get_header_value("If-None-Match") == tag) {
        response.status = 304;
        return;
    }
    std::ifstream in(*file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    // A file that shrank since stat cannot fill the buffer, and is refused rather than sent padded
    // with zeros.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        refuse(response, 404);
        return;
    }
    response.status = 200;
    response.set_content(bytes, std::string(type_of(*file)).c_str());
}

}  // namespace gobix::scores
