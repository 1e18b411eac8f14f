/*
 * Builds JSON objects, one to a line, in a buffer and passes the text to a sink in large pieces. A
 * line is begin(), then any fields and flags, then end(); begin() writes the first two members, so
 * each later one can start with a comma. to_stream() makes a sink that writes to a C stream, and
 * flush_stream() pushes out what that stream still holds.
 */
#include "playback/json_lines.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace gobix::playback {

namespace {
// Looked at only in end(), so a flush made there passes on whole lines.
constexpr std::size_t kFlushAt = 1 << 16;
}

JsonLines::JsonLines(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {
    buffer_.reserve(kFlushAt + 4096);
}

// A WriteError goes no further than this, so an owner that needs to know of a failure has to call
// flush() itself beforehand.
JsonLines::~JsonLines() {
    try {
        flush();
    } catch (const WriteError&) {  // NOLINT(bugprone-empty-catch): the owner flushed already
    }
}

JsonLines& JsonLines::begin(std::int64_t t, std::string_view event) {
    buffer_ += "{\"t\":";
    // Enough for any 64-bit value, at most 20 characters with its sign. to_chars() writes no
    // terminator, so the end pointer marks the length.
    char digits[24];
    buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, t).ptr);
    buffer_ += ",\"ev\":";
    quoted(event);
    return *this;
}

void JsonLines::key(std::string_view name) {
    buffer_ += ',';
    quoted(name);
    buffer_ += ':';
}

JsonLines& JsonLines::field(std::string_view name, std::int64_t value) {
    key(name);
    char digits[24];
    buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
}

JsonLines& JsonLines::field(std::string_view name, std::string_view text) {
    key(name);
    quoted(text);
    return *this;
}

JsonLines& JsonLines::flag(std::string_view name, bool value) {
    key(name);
    buffer_ += value ? "true" : "false";
    return *this;
}

// The texts are UTF-8 and pass through as they are; only what JSON forbids is escaped.
void JsonLines::quoted(std::string_view text) {
    buffer_ += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                buffer_ += "\\\"";
                break;
            case '\\':
                buffer_ += "\\\\";
                break;
            case '\n':
                buffer_ += "\\n";
                break;
            case '\r':
                buffer_ += "\\r";
                break;
            case '\t':
                buffer_ += "\\t";
                break;
            default:
                // Without the cast, bytes of UTF-8 from 0x80 up would be negative where char is
                // signed, and would be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    buffer_ += escape;
                } else {
                    buffer_ += c;
                }
        }
    }
    buffer_ += '"';
}

void JsonLines::end() {
    buffer_ += "}\n";
    if (buffer_.size() >= kFlushAt) {
        flush();
    }
}

// The buffer is cleared only after the sink returns, so text whose sink threw is offered again at
// the next flush.
void JsonLines::flush() {
    if (!buffer_.empty()) {
        sink_(buffer_);
        buffer_.clear();
    }
}

namespace {

[[noreturn]] void cannot_write(const std::string& name) {
    throw WriteError("cannot write " + name + ": " + std::strerror(errno));
}

}  // namespace

// The stream is not owned: it must stay open as long as the returned function is used.
std::function<void(std::string_view)> to_stream(std::FILE* out, std::string name) {
    return [out, name = std::move(name)](std::string_view text) {
        // Cleared so that the message does not report an error left by some earlier call.
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::ferror(out)) {
            cannot_write(name);
        }
    };
}

// fwrite() may only have filled the stream's own buffer, so a full disk can first show here. It
// belongs after JsonLines::flush(), which hands over the last lines.
void flush_stream(std::FILE* out, const std::string& name) {
    errno = 0;
    if (std::fflush(out) != 0 || std::ferror(out)) {
        cannot_write(name);
    }
}

}  // namespace gobix::playback
