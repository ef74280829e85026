/*
 * Splits each sample pair by channel mode into two finite traces; only the transient/tonal mode
 * carries anything from one call to the next, in the caller's followers.
 */
#include "ui/views/scope/ChannelTransform.h"

#include <algorithm>
#include <cmath>

namespace ChannelTransform
{
void split (Followers& followers, int channelMode, float left, float right, float& out1, float& out2) noexcept
{
    const float l = std::isfinite (left) ? left : 0.0f;
    const float r = std::isfinite (right) ? right : 0.0f;

    // Halved before they are added: two samples near the float limit would overflow the sum.
    const float halfL = l * 0.5f;
    const float halfR = r * 0.5f;

    switch (channelMode)
    {
        case 1:
            out1 = l;
            out2 = r;
            return;

        case 2:
        {
            const float mid = halfL + halfR;
            const float e = std::abs (mid);
            // Starting from zero with mid at 1, fast becomes 0.02 and slow 0.0003, so share is
            // 0.985 and nearly the whole sample goes to out1.
            followers.fast += (e - followers.fast) * 0.02f;
            followers.slow += (e - followers.slow) * 0.0003f;
            // While a sound decays, slow can exceed fast; the clamp then gives 0 and all of mid
            // goes to out2. The threshold avoids dividing by a follower near zero.
            const float share = followers.fast > 1.0e-6f
                                  ? std::clamp ((followers.fast - followers.slow) / followers.fast, 0.0f, 1.0f)
                                  : 0.0f;
            out1 = share * mid;
            out2 = (1.0f - share) * mid;
            return;
        }

        case 3:
            out1 = out2 = halfL + halfR;
            return;

        default:
            out1 = halfL + halfR;
            out2 = halfL - halfR;
            return;
    }
}
} // namespace ChannelTransform
