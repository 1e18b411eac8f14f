#include "sound_files/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace gobix {
namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string system_error(std::string_view what) {
    return std::string(what) + ": " + std::strerror(errno);
}

std::uint32_t big_endian_32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::uint16_t big_endian_16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

bool has_tag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    return b.size() >= at + tag.size() && std::equal(tag.begin(), tag.end(), b.begin() + at);
}

}  // namespace

FileRead read_sound_file(const std::string& path) {
    // O_NONBLOCK keeps open() from waiting for a writer when the name is a FIFO.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return {{}, system_error("cannot open " + path)};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return {{}, system_error("cannot examine " + path)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {{}, path + " is not a regular file"};
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxSoundFileBytes) {
        return {{}, path + " is too large for a sound"};
    }
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {{}, system_error("cannot read " + path)};
        }
        if (got == 0) {
            break;  // the file shrank while we read it
        }
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    if (bytes.empty()) {
        return {{}, path + " is empty"};
    }
    return {std::move(bytes), {}};
}

SoundFormat detect_format(std::span<const std::uint8_t> bytes) {
    if (has_tag(bytes, 0, "RIFF") && has_tag(bytes, 8, "WAVE")) {
        return SoundFormat::Wave;
    }
    if (has_tag(bytes, 0, "MThd")) {
        return SoundFormat::Midi;
    }
    return SoundFormat::Unknown;
}

bool is_complete_midi(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kChunkHeader = 8;
    if (!has_tag(bytes, 0, "MThd") || bytes.size() < kChunkHeader + 6) {
        return false;
    }
    const std::uint32_t header_length = big_endian_32(bytes, 4);
    const std::uint16_t format = big_endian_16(bytes, 8);
    const std::uint16_t declared_tracks = big_endian_16(bytes, 10);
    const std::uint16_t division = big_endian_16(bytes, 12);
    if (header_length < 6 || header_length > bytes.size() - kChunkHeader || format > 2 ||
        declared_tracks == 0 || division == 0) {
        return false;
    }
    std::size_t at = kChunkHeader + header_length;
    int complete_tracks = 0;
    while (complete_tracks < declared_tracks) {
        if (bytes.size() - at < kChunkHeader) {
            return false;
        }
        const std::uint32_t length = big_endian_32(bytes, at + 4);
        const std::size_t body = at + kChunkHeader;
        if (length > bytes.size() - body) {
            return false;
        }
        if (has_tag(bytes, at, "MTrk")) {
            constexpr std::uint8_t end_of_track[] = {0xFF, 0x2F, 0x00};
            if (length < 3 || !std::equal(std::begin(end_of_track), std::end(end_of_track),
                                          bytes.begin() + body + length - 3)) {
                return false;
            }
            ++complete_tracks;
        }
        at = body + length;
    }
    return true;
}

}  // namespace gobix
