#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

class HintSubscription;

/** The editor's hint service: every bar, view and panel posts what the control under the mouse
    does, and toasts outrank hover hints by priority. The hint bar shows the entry of the highest
    priority (the earliest added among equals), or the defaults when there is none. Each poster
    keeps the HintSubscription it got; dropping or resetting it withdraws the entry.

    Message thread only. */
class HintManager
{
public:
    /** One hint: the key or mouse legend ("CLICK", "KEY E") and the hint text. */
    struct HintContent
    {
        juce::String keys;
        juce::String text;
    };

    using Callback = std::function<void (const HintContent&)>;

    /** Priority of every hover hint. */
    static constexpr int hoverPriority = 20;
    /** Priority of toasts, which outrank hover hints while they are held. */
    static constexpr int toastPriority = 30;

    HintManager();
    ~HintManager();

    /** Adds an entry and returns the handle that owns it; notifies the callback with the top. */
    [[nodiscard]] HintSubscription addHint (const juce::String& keys, const juce::String& text, int priority);

    /** Replaces the callback and calls it at once with the current top content. */
    void setCallback (Callback newCallback);

    /** The content shown when no entry exists. Does not notify. */
    void setDefaults (const juce::String& keys, const juce::String& text);

    /** The content of the highest-priority entry, or the defaults. */
    const HintContent& getTopContent() const noexcept;

    int getNumEntries() const noexcept { return (int) entries.size(); }

private:
    friend class HintSubscription;

    struct Entry
    {
        int id = 0;
        int priority = 0;
        HintContent content;
    };

    void withdraw (int id);
    void notify() const;

    std::vector<Entry> entries;
    HintContent defaults;
    Callback callback;
    int nextId = 0;
    std::shared_ptr<std::atomic<bool>> alive;

    JUCE_DECLARE_NON_COPYABLE (HintManager)
};

/** Move-only handle of one hint entry: its reset or destruction withdraws the entry. A handle
    that outlives its manager finds the manager's alive flag cleared and touches nothing else.

    Message thread only. */
class HintSubscription
{
public:
    HintSubscription() = default;
    ~HintSubscription();

    HintSubscription (HintSubscription&& other) noexcept;
    /** Withdraws this handle's own entry first, then takes over the other's. */
    HintSubscription& operator= (HintSubscription&& other) noexcept;

    HintSubscription (const HintSubscription&) = delete;
    HintSubscription& operator= (const HintSubscription&) = delete;

    /** Withdraws the entry (while the manager lives) and empties the handle. */
    void reset();

    bool isEmpty() const noexcept { return manager == nullptr; }
    int getId() const noexcept { return id; }

private:
    friend class HintManager;
    HintSubscription (HintManager* owner, int entryId, std::shared_ptr<std::atomic<bool>> aliveFlag) noexcept;

    HintManager* manager = nullptr;
    int id = -1;
    std::shared_ptr<std::atomic<bool>> alive;
};
