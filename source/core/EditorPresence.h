#pragma once

#include <atomic>

// Tells the audio thread, without a lock, whether an editor is open: every editor holds a
// ScopedEditorPresence for its lifetime. A count, so that a host which opens the new editor
// before it deletes the old one still reads the truth.
class EditorPresence
{
public:
    bool isOpen() const noexcept { return count.load (std::memory_order_acquire) > 0; }

private:
    friend class ScopedEditorPresence;
    std::atomic<int> count { 0 };
};

class ScopedEditorPresence
{
public:
    explicit ScopedEditorPresence (EditorPresence& p) noexcept : presence (p) { presence.count.fetch_add (1, std::memory_order_acq_rel); }
    ~ScopedEditorPresence() { presence.count.fetch_sub (1, std::memory_order_acq_rel); }

    ScopedEditorPresence (const ScopedEditorPresence&) = delete;
    ScopedEditorPresence& operator= (const ScopedEditorPresence&) = delete;

private:
    EditorPresence& presence;
};
