/*
 * Turns comma-separated text into checked lists of ints and back. readOrder builds on
 * readIdsInRange, which passes each piece to readAtoiToken and drops what is unreadable or out of
 * range; only then are count and repeats checked, and a failure rejects the whole list.
 */
#include "ui/views/StoredIdList.h"

#include <algorithm>
#include <limits>

namespace StoredIdList
{
bool readAtoiToken (const juce::String& token, int& value) noexcept
{
    auto p = token.getCharPointer();

    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';

    // Counted up to one past INT_MAX, so that the most negative int still fits.
    long long v = 0;
    constexpr long long limit = (long long) std::numeric_limits<int>::max() + 1;
    bool fits = true;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        // Once the number is too large the remaining digits are skipped without adding, so v
        // itself cannot overflow however long the token is.
        if (fits)
        {
            v = v * 10 + (int) (*p - '0');
            fits = v <= limit;
        }
    }

    // 2147483648 is accepted only with a minus sign, as the lowest int.
    if (! fits || (! negative && v == limit))
        return false;

    value = (int) (negative ? -v : v);
    return true;
}

std::vector<int> readIdsInRange (const juce::String& text, int lowest, int highest)
{
    juce::StringArray tokens;
    // No quote characters, and empty pieces are kept: "1,2," has a third token that reads 0.
    tokens.addTokens (text, ",", "");

    std::vector<int> ids;
    for (const auto& token : tokens)
    {
        int id = 0;
        if (readAtoiToken (token, id) && id >= lowest && id <= highest)
            ids.push_back (id);
    }
    return ids;
}

bool hasRepeats (const std::vector<int>& ids)
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (std::find (ids.begin() + (long) i + 1, ids.end(), ids[i]) != ids.end())
            return true;
    return false;
}

std::vector<int> readOrder (const juce::String& text, int lowest, int highest, size_t count)
{
    auto ids = readIdsInRange (text, lowest, highest);
    // Dropped tokens do not count: "2,x,3" with range 1 to 3 and count 2 gives 2, 3, because x
    // reads as 0.
    if (ids.size() != count || hasRepeats (ids))
        return {};
    return ids;
}

juce::String joinIds (const std::vector<int>& ids)
{
    juce::StringArray parts;
    for (const int id : ids)
        parts.add (juce::String (id));
    return parts.joinIntoString (",");
}
} // namespace StoredIdList
