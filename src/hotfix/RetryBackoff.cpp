/*
 * Returns the stored wait, then doubles it up to the cap: 0.5, 1, 2, 4, 8, 16, 30.
 */
#include "hotfix/RetryBackoff.h"

#include <algorithm>

namespace brindle {

double RetryBackoff::Next() {
    double wait = next_;
    next_ = std::min(cap_, next_ * 2);
    return wait;
}

}  // namespace brindle
