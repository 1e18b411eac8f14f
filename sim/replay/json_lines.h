// A buffered writer of JSON Lines: one object per line, fields in the order they are added.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace gobix::replay {

class JsonLines {
  public:
    // `sink` receives the text in large pieces, and what is left at flush().
    explicit JsonLines(std::function<void(std::string_view)> sink);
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

// Writes to a C stream.
std::function<void(std::string_view)> to_stream(std::FILE* out);

}  // namespace gobix::replay
