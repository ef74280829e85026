#include "ui/common/HintManager.h"

#include <algorithm>

HintManager::HintManager()
    : alive (std::make_shared<std::atomic<bool>> (true))
{
}

HintManager::~HintManager()
{
    alive->exchange (false);
    alive.reset();
}

HintSubscription HintManager::addHint (const juce::String& keys, const juce::String& text, int priority)
{
    const auto id = nextId++;
    entries.push_back ({ id, priority, { keys, text } });

    // Stable: among equal priorities the earliest added stays on top, so a newer hover hint
    // does not displace one that is still held.
    std::stable_sort (entries.begin(), entries.end(),
                      [] (const Entry& a, const Entry& b) { return a.priority > b.priority; });

    notify();
    return HintSubscription (this, id, alive);
}

void HintManager::setCallback (Callback newCallback)
{
    callback = std::move (newCallback);
    notify();
}

void HintManager::setDefaults (const juce::String& keys, const juce::String& text)
{
    defaults = { keys, text };
}

const HintManager::HintContent& HintManager::getTopContent() const noexcept
{
    return entries.empty() ? defaults : entries.front().content;
}

void HintManager::withdraw (int id)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [id] (const Entry& e) { return e.id == id; }),
                   entries.end());
    notify();
}

void HintManager::notify() const
{
    // A copy, so that a listener which posts or withdraws a hint from its callback never reads an
    // entry that has just moved or gone.
    if (callback)
        callback (HintContent (getTopContent()));
}

//==============================================================================
HintSubscription::HintSubscription (HintManager* owner, int entryId, std::shared_ptr<std::atomic<bool>> aliveFlag) noexcept
    : manager (owner), id (entryId), alive (std::move (aliveFlag))
{
}

HintSubscription::~HintSubscription()
{
    reset();
}

HintSubscription::HintSubscription (HintSubscription&& other) noexcept
    : manager (std::exchange (other.manager, nullptr)),
      id (other.id),
      alive (std::move (other.alive))
{
}

HintSubscription& HintSubscription::operator= (HintSubscription&& other) noexcept
{
    if (this != &other)
    {
        reset();
        manager = std::exchange (other.manager, nullptr);
        id = other.id;
        alive = std::move (other.alive);
    }

    return *this;
}

void HintSubscription::reset()
{
    if (manager == nullptr)
        return;

    if (alive != nullptr && alive->load())
        manager->withdraw (id);

    manager = nullptr;
    alive.reset();
}
