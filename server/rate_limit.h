// How many games one address may send: a bucket of `burst` tokens per address that refills at
// `per_minute` a minute. Only this server's counts: several servers each count their own.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gobix::scores {

class RateLimit {
  public:
    using Clock = std::chrono::steady_clock;

    // per_minute 0: no limit. No more than `most_addresses` are remembered at once: past that,
    // the full buckets are forgotten, and a new address waits while none is.
    RateLimit(double per_minute, double burst, std::size_t most_addresses = 100'000);

    // Whether `address` may send one now; when not, `retry_after` is the wait in whole seconds.
    bool take(const std::string& address, Clock::time_point now, int& retry_after);

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point at;
    };
    double refilled(const Bucket& bucket, Clock::time_point now) const;
    void forget_full(Clock::time_point now);

    double per_second_;
    double burst_;
    std::size_t most_addresses_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace gobix::scores
