#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/** One of the oscilloscope's trace buffers: a value per trace position, kept as a ring whose
    first position may lie anywhere in the storage. A rotation only moves that start, so an
    Alt drag of the start offset costs nothing per frame however long the window is.

    Positions are 0 .. size() - 1 as seen by the readers; where they lie in memory is private.
    Message thread only. */
class ScopeTrace
{
public:
    size_t size() const noexcept { return values.size(); }
    bool empty() const noexcept { return values.empty(); }

    float operator[] (size_t p) const noexcept { return values[index (p)]; }
    float& operator[] (size_t p) noexcept { return values[index (p)]; }

    /** New positions get value; the existing ones keep theirs. */
    void resize (size_t n, float value)
    {
        unrotate();
        values.resize (n, value);
    }

    /** Position p now holds what p + g held (0 <= g < size()). */
    void rotateLeft (size_t g) noexcept
    {
        if (! values.empty())
            start = (start + g) % values.size();
    }

    void fill (size_t from, size_t to, float value) noexcept
    {
        forEachPiece (from, to, [&] (float* p, size_t n) { std::fill (p, p + n, value); });
    }

    /** The smallest and largest value of the positions [from, to) (from < to). */
    juce::Range<float> findMinAndMax (size_t from, size_t to) const noexcept
    {
        bool first = true;
        juce::Range<float> r;
        forEachPiece (from, to, [&] (const float* p, size_t n)
        {
            const auto piece = juce::FloatVectorOperations::findMinAndMax (p, (int) n);
            r = first ? piece : r.getUnionWith (piece);
            first = false;
        });
        return r;
    }

    friend bool operator== (const ScopeTrace& a, const ScopeTrace& b) noexcept
    {
        if (a.size() != b.size())
            return false;
        for (size_t p = 0; p < a.size(); ++p)
            if (a[p] != b[p])
                return false;
        return true;
    }
    friend bool operator!= (const ScopeTrace& a, const ScopeTrace& b) noexcept { return ! (a == b); }

private:
    size_t index (size_t p) const noexcept
    {
        const size_t i = start + p;
        return i >= values.size() ? i - values.size() : i;
    }

    /** Calls f (pointer, count) for the one or two stretches of memory that hold [from, to). */
    template <typename Fn>
    void forEachPiece (size_t from, size_t to, Fn&& f) const
    {
        if (to <= from)
            return;
        const size_t a = index (from), n = to - from;
        const size_t firstPart = std::min (n, values.size() - a);
        f (values.data() + a, firstPart);
        if (firstPart < n)
            f (values.data(), n - firstPart);
    }

    template <typename Fn>
    void forEachPiece (size_t from, size_t to, Fn&& f)
    {
        std::as_const (*this).forEachPiece (from, to, [&] (const float* p, size_t n) { f (const_cast<float*> (p), n); });
    }

    void unrotate()
    {
        std::rotate (values.begin(), values.begin() + (std::ptrdiff_t) start, values.end());
        start = 0;
    }

    std::vector<float> values;
    size_t start = 0;  // where position 0 lies in values
};
