/*
 * Reads the modulation rack's state. Order texts become id lists, and a parameter id is routed to
 * one record of one source kind. Order re-reads are also debounced: updateModOrder publishes the
 * new order at once and (re)starts timer 0. Timer 0 raises the rebuild flags only once
 * chainDelayMs have passed since the last re-read, then wakes resting polls so the polls serving
 * those flags tick at their normal interval again. Timer 1 re-reads the order through
 * updateModOrder.
 */
#include "RackData.h"
#include "PollClock.h"

#include <utility>

void vo::parseOrderText (const juce::String& text, int prefixLength, OrderList& out)
{
    std::array<int, (size_t) OrderList::maxItems()> ids {};
    int count = 0;

    if (text.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens (text.substring (prefixLength), " \n\r\t", "");

        for (const auto& token : tokens)
        {
            // Tokens past capacity are dropped rather than written past ids: a text of more ids
            // than maxItems() publishes only its first maxItems().
            if (count == OrderList::maxItems())
                break;
            ids[(size_t) count++] = token.getIntValue();
        }
    }

    // Written even when count is 0, so an empty text publishes an empty list.
    out.write (ids.data(), count);
}

//==============================================================================
FxData::FxData (int lane, juce::UndoManager* um)
    : undoManager (um), laneIndex (lane)
{
}

//==============================================================================
namespace
{
template <typename Record, size_t... I>
std::array<Record, sizeof...(I)> makeRecords (ModSrcData& rack, std::index_sequence<I...>)
{
    return { ((void) I, Record (rack))... };
}

template <typename Record, size_t N>
std::array<Record, N> makeRecords (ModSrcData& rack)
{
    return makeRecords<Record> (rack, std::make_index_sequence<N>());
}

// Index of the record that `id` addresses, or -1 when its fourth character names none.
int recordIndex (const juce::String& id, int count)
{
    const int index = juce::String::charToString (id[3]).getIntValue();
    return index < count ? index : -1;
}

template <typename Array>
void forward (Array& records, const juce::String& id, float value)
{
    // An index at or past the array's size, such as 9 for eight LFOs, reaches no record.
    if (const int i = recordIndex (id, (int) records.size()); i >= 0)
        records[(size_t) i].setParamVal (id, value);
}
} // namespace

ModSrcData::ModSrcData (juce::UndoManager* um)
    : undoManager (um),
      lfoData (makeRecords<LfoData, numLfo> (*this)),
      rndData (makeRecords<RndData, numRnd> (*this)),
      stepSeqData (makeRecords<StepSeqData, numStepSeq> (*this)),
      shaperData (makeRecords<ShaperData, numShaper> (*this))
{
}

ModSrcData::~ModSrcData()
{
    // Both countdowns stop before the records and flags their callback touches are destroyed.
    stopTimer (chainTimerId);
    stopTimer (reorderTimerId);
}

void ModSrcData::setParamVal (const juce::String& id, float value)
{
    if (id.length() < 4)
        return;

    switch (id[2])
    {
        case 'A': forward (lfoData, id, value); break;
        case 'B': forward (twodLfoData, id, value); break;
        case 'C': forward (rndData, id, value); break;
        case 'D': forward (envfData, id, value); break;
        case 'E': forward (xyData, id, value); break;
        case 'F': forward (stepSeqData, id, value); break;
        case 'G': forward (gateSeqData, id, value); break;
        case 'H': forward (shaperData, id, value); break;
        case 'I': forward (spareData, id, value); break;
        default: break;
    }
}

void ModSrcData::updateModOrder()
{
    // Prefix length 4 skips a "MOD:" prefix. The read time is stored before timer 0 restarts, so
    // its callback measures the delay from this read.
    vo::parseOrderText (getMasterTree().getProperty ("Z_b").toString(), 4, modOrder);
    lastOrderReadMs = juce::Time::getMillisecondCounter();
    startTimer (chainTimerId, chainDelayMs);
}

void ModSrcData::timerCallback (int timerID)
{
    if (timerID == chainTimerId)
    {
        // The framework's timer thread may not restart a running countdown of the same
        // interval, so the delay since the last re-read is checked here and the timer
        // re-armed for the rest of it.
        const auto sinceLastRead = juce::Time::getMillisecondCounter() - lastOrderReadMs.load();
        // The unsigned subtraction stays right across the counter's wrap. Example: a re-read at
        // 1000 ms and a fire at 1060 ms give 60, so the timer is re-armed for 40 ms.
        if (sinceLastRead < (juce::uint32) chainDelayMs)
        {
            startTimer (chainTimerId, chainDelayMs - (int) sinceLastRead);
            return;
        }

        stopTimer (chainTimerId);
        modChainChanged = true;
        modOrderChanged = true;
        // Called after both flags are raised, so a woken poll finds them set.
        VoPollTimer::wakeRestingPolls();
    }
    else if (timerID == reorderTimerId)
    {
        // Stopped first, so timer 1 fires once per start; updateModOrder restarts only timer 0.
        stopTimer (reorderTimerId);
        updateModOrder();
    }
}
