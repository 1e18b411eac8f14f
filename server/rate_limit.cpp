/*
 * Counts requests per address in token buckets that are topped up by arithmetic when next looked
 * at, so no timer runs; take holds the mutex while the two helpers read or prune the shared map.
 */
#include "server/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace gobix::scores {

RateLimit::RateLimit(double per_minute, double burst, std::size_t most_addresses)
    : per_second_(per_minute / 60.0),
      burst_(std::max(burst, 1.0)),
      most_addresses_(most_addresses) {}

double RateLimit::refilled(const Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.at).count();
    return std::min(burst_, bucket.tokens + std::max(seconds, 0.0) * per_second_);
}

void RateLimit::forget_full(Clock::time_point now) {
    // A full bucket acts just like a new one, so dropping it loses nothing.
    std::erase_if(buckets_, [&](const auto& kept) { return refilled(kept.second, now) >= burst_; });
}

bool RateLimit::take(const std::string& address, Clock::time_point now, int& retry_after) {
    if (per_second_ <= 0) {
        return true;
    }
    const std::lock_guard lock(mutex_);
    auto found = buckets_.find(address);
    if (found == buckets_.end()) {
        if (buckets_.size() >= most_addresses_) {
            forget_full(now);
        }
        if (buckets_.size() >= most_addresses_) {
            retry_after = static_cast<int>(std::ceil(1 / per_second_));
            return false;
        }
        found = buckets_.emplace(address, Bucket{burst_, now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = refilled(bucket, now);
    bucket.at = now;
    if (bucket.tokens < 1) {
        // At 30 a minute, 0.5 a second, a bucket holding 0.25 lacks 0.75: 0.75 / 0.5 = 1.5,
        // rounded up to 2.
        retry_after = static_cast<int>(std::ceil((1 - bucket.tokens) / per_second_));
        return false;
    }
    bucket.tokens -= 1;
    return true;
}

}  // namespace gobix::scores
