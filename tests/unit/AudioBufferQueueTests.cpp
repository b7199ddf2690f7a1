/*
 * Tests AudioBufferQueue<float>: a pop from an empty queue fails and leaves its destination
 * untouched, a queue holds four frames and keeps the first four pushed in order, and a push
 * shorter than a frame is padded with zeros.
 */
#include "core/AudioBufferQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
using Queue = AudioBufferQueue<float>;
using Frame = std::array<float, Queue::bufferSize>;

Frame filled (float v)
{
    Frame f;
    f.fill (v);
    return f;
}
} // namespace

TEST (AudioBufferQueueTest, EmptyQueuePopsNothing)
{
    auto q = std::make_unique<Queue>();
    auto out = filled (7.0f);
    EXPECT_EQ (q->getNumReady(), 0);
    // The failed pop must not write: out still holds its 7.0 fill.
    EXPECT_FALSE (q->pop (out.data()));
    EXPECT_EQ (out, filled (7.0f));
}

TEST (AudioBufferQueueTest, FullQueueKeepsTheFirstFourFramesInOrder)
{
    auto q = std::make_unique<Queue>();
    // Six pushes into four slots: the fifth and sixth are refused rather than overwriting older
    // frames.
    for (int i = 1; i <= 6; ++i)
        q->push (filled ((float) i).data(), Queue::bufferSize);
    EXPECT_EQ (q->getNumReady(), 4);

    Frame out {};
    for (int i = 1; i <= 4; ++i)
    {
        ASSERT_TRUE (q->pop (out.data()));
        EXPECT_EQ (out, filled ((float) i));
    }
    EXPECT_FALSE (q->pop (out.data()));

    // The indices wrap: the queue keeps working after many cycles.
    for (int i = 0; i < 23; ++i)
    {
        q->push (filled (100.0f + (float) i).data(), Queue::bufferSize);
        ASSERT_TRUE (q->pop (out.data()));
        EXPECT_EQ (out[511], 100.0f + (float) i);
    }
}

TEST (AudioBufferQueueTest, ShortFrameIsPaddedWithZeros)
{
    auto q = std::make_unique<Queue>();
    // This frame fills out with 1.0, so the zeros checked below can only come from padding.
    q->push (filled (1.0f).data(), Queue::bufferSize);
    Frame out {};
    q->pop (out.data());

    const float part[3] = { 0.5f, -0.5f, 0.25f };
    q->push (part, 3);
    ASSERT_TRUE (q->pop (out.data()));
    EXPECT_EQ (out[0], 0.5f);
    EXPECT_EQ (out[2], 0.25f);
    EXPECT_EQ (out[3], 0.0f);
    EXPECT_EQ (out[511], 0.0f);
}
