// A request the server refuses: its status, the code a program reads and a sentence for people.
#pragma once

#include <string>

namespace gobix::scores {

struct Refusal {
    int status = 400;
    std::string error;
    std::string message;
};

}  // namespace gobix::scores
