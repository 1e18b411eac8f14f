// Reading a named input of any kind (a file, a pipe, a FIFO, a device) as a stream, a chunk at a
// time as it comes, with read(2): a pipe gives its bytes as a file does, and a read that fails is
// told apart from the input's end. How much of it is read is the reader's bound.
#pragma once

#include <array>
#include <streambuf>
#include <string>

#include "files/owned_fd.h"

namespace gobix {

class InputStream : public std::streambuf {
  public:
    // Opens `path`; opened() is false, and error() says why, when it cannot be.
    explicit InputStream(const std::string& path);

    bool opened() const { return fd_.get() >= 0; }
    // The errno of the open or read that failed; 0 while none has.
    int error() const { return error_; }

  protected:
    int_type underflow() override;

  private:
    int error_ = 0;
    OwnedFd fd_;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace gobix
