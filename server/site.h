// The page's site served from its folder: only regular files inside it, by their own path (no
// "..", no encoded slash, no hidden file, no symbolic link that leads out), with their types,
// the page's content security policy, and caching that keeps the page's offline copy fresh:
// every answer revalidated by its ETag.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <httplib.h>

namespace gobix::scores {

class Site {
  public:
    // Throws std::runtime_error when `folder` is not a folder.
    explicit Site(const std::filesystem::path& folder);

    // The page's own policy, as its index.html states it.
    const std::string& policy() const { return policy_; }

    // Answers a GET or HEAD of anything outside the API.
    void serve(const httplib::Request& request, httplib::Response& response) const;

  private:
    std::optional<std::filesystem::path> file_of(const std::string& target) const;

    std::filesystem::path folder_;
    std::string policy_;
};

// The part of a request's target that names a file: its path before any query, checked and
// still percent-encoded; none when it tries to leave the folder or hides its slashes.
std::optional<std::string> site_path(const std::string& target);

}  // namespace gobix::scores
