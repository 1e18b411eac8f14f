// A buffered writer of JSON Lines: one object per line, fields in the order they are added.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gobix::playback {

class JsonLines {
  public:
    // `sink` receives the text in large pieces, and what is left at flush(); it may throw.
    explicit JsonLines(std::function<void(std::string_view)> sink);
    // Hands the sink what is left; a failure then goes untold, so flush() first.
    ~JsonLines();
    JsonLines(const JsonLines&) = delete;
    JsonLines& operator=(const JsonLines&) = delete;

    // Starts an object with its "t" and "ev" fields.
    JsonLines& begin(std::int64_t t, std::string_view event);
    JsonLines& field(std::string_view name, std::int64_t value);
    JsonLines& field(std::string_view name, std::string_view text);
    JsonLines& field(std::string_view name, const char* text) {
        return field(name, std::string_view(text));
    }
    JsonLines& flag(std::string_view name, bool value);
    // An array of strings.
    template <typename Range>
    JsonLines& strings(std::string_view name, const Range& texts) {
        key(name);
        buffer_ += '[';
        bool first = true;
        for (const auto& text : texts) {
            if (!first) {
                buffer_ += ',';
            }
            first = false;
            quoted(text);
        }
        buffer_ += ']';
        return *this;
    }
    void end();
    void flush();

  private:
    void key(std::string_view name);
    void quoted(std::string_view text);

    std::function<void(std::string_view)> sink_;
    std::string buffer_;
};

// Text that could not be written, said in one line.
class WriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes to a C stream named `name` in messages; throws WriteError as soon as a write fails, so
// that a full disk or a closed pipe ends the run instead of losing the rest of it.
std::function<void(std::string_view)> to_stream(std::FILE* out, std::string name);

// Flushes a C stream, throwing WriteError when what it still held cannot be written.
void flush_stream(std::FILE* out, const std::string& name);

}  // namespace gobix::playback
