/* Included ahead of every source of the monkey test's bundle (VoZorve3Checked): a failed
   framework assertion is counted by where it failed (AssertionCounts.cpp) for the host to
   read, instead of only written to the log. Nothing here is in a normal build. */
#pragma once

#ifdef __cplusplus
extern "C"
#endif
    void
    vo_note_assertion (const char* file, int line);

#define JUCE_LOG_CURRENT_ASSERTION vo_note_assertion (__FILE__, __LINE__);
