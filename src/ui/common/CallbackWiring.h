#pragma once

#include <functional>
#include <vector>

/** The function objects an owner gives to the callback members of objects it does not own,
    remembered as they are assigned so that one call empties them all again: no callback outlives
    what it captures, and no list of the members to clear is kept by hand beside the assignments.
    The members must outlive the wiring's unwire (or its destruction). Message thread only. */
class CallbackWiring
{
public:
    CallbackWiring() = default;
    ~CallbackWiring() { unwire(); }

    /** slot = callback, and slot emptied again on unwire. */
    template <typename Signature, typename Callback>
    void assign (std::function<Signature>& slot, Callback&& callback)
    {
        slot = std::forward<Callback> (callback);
        remember (slot);
    }

    /** A slot filled elsewhere (a constructor argument, say) that unwire empties too. */
    template <typename Signature>
    void remember (std::function<Signature>& slot)
    {
        clearers.push_back ([&slot] { slot = nullptr; });
    }

    /** Empties every slot assigned or remembered, the last first. */
    void unwire()
    {
        for (auto it = clearers.rbegin(); it != clearers.rend(); ++it)
            (*it)();
        clearers.clear();
    }

    bool isEmpty() const noexcept { return clearers.empty(); }

private:
    std::vector<std::function<void()>> clearers;

    CallbackWiring (const CallbackWiring&) = delete;
    CallbackWiring& operator= (const CallbackWiring&) = delete;
};
